// Highscore.dat that cannot be written, or that other programs replace, delete or link while the
// game runs: every result ends in the file at the path, or is said not to, and kept until it is.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "FileCalls.h"
#include "ScoreFileFixture.h"
#include "UnprivilegedUser.h"
#include "scores/HighScores.h"
#include "scores/ScoreCodec.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class ScoreFileFaults : public TempFolder {
  protected:
    void Record(const std::string& name, int32_t points) {
        state.Points = points;
        state.LineCount = points / 100;
        dialogs.inputAnswers = {name};
        scores.RecordHighScore();
    }

    SharedState state;
    FakeDialogs dialogs;
    HighScores scores{state, dialogs};
};

// The folder lies on a disk with no room left: a small memory disk filled up where the test may
// mount one (as root, which CI is), or else one where every write to a file fails as on a full
// disk. The filler of the memory disk is the only file the tests do not make themselves.
class FullDisk : public ScoreFileFaults {
  protected:
    void SetUp() override {
        ScoreFileFaults::SetUp();
        mounted_ = ::geteuid() == 0 &&
                   ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    void TearDown() override {
        MakeRoom();
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
        ScoreFileFaults::TearDown();
    }

    void Fill() {
        if (!mounted_) {
            FailWritesToFiles(ENOSPC);
            return;
        }
        const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }

    void MakeRoom() {
        FailWritesToFiles(0);
        std::error_code ignored;
        fs::remove(Filler(), ignored);
    }

    std::vector<std::string> OwnNames() const {
        std::vector<std::string> names = NamesIn(folder_);
        std::erase(names, "filler");
        return names;
    }

  private:
    fs::path Filler() const { return folder_ / "filler"; }
    bool mounted_ = false;
};

TEST_F(FullDisk, FirstRunSaysTheResultIsNotSavedAndSavesItOnceThereIsRoom) {
    Fill();
    EXPECT_FALSE(scores.OpenScoreFile(folder_));
    EXPECT_EQ(OwnNames(), std::vector<std::string>{}) << "a file was left half-written";

    Record("Ann", 500);
    const std::vector<std::string> told = {kPrompt,
                                           NotSavedBox(ScoreFile(), "No space left on device")};
    EXPECT_EQ(dialogs.shown, told);
    EXPECT_EQ(Encoded(state.Scores), FileBytes({{"Ann", 500, 5}}));
    EXPECT_EQ(OwnNames(), std::vector<std::string>{});

    MakeRoom();
    Record("Bo", 300);
    EXPECT_EQ(dialogs.shown.size(), told.size() + 1) << "only the prompt is new";
    EXPECT_EQ(ReadScoreFile(), FileBytes({{"Ann", 500, 5}, {"Bo", 300, 3}}));
}

// Each failed write says so once; a game that enters nothing still tries again to save the
// result that waits.
TEST_F(FullDisk, TableStaysAsItWasUntilThereIsRoomForTheResult) {
    const Bytes stored = FileBytes({{"Zed", 900, 9}});
    WriteScoreFile(stored);
    ASSERT_TRUE(scores.OpenScoreFile(folder_));
    Fill();

    Record("Ann", 500);
    Record("Nobody", 0);
    const std::string notSaved = NotSavedBox(ScoreFile(), "No space left on device");
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{kPrompt, notSaved, notSaved}));
    EXPECT_EQ(ReadScoreFile(), stored);
    EXPECT_EQ(Encoded(state.Scores), FileBytes({{"Zed", 900, 9}, {"Ann", 500, 5}}));
    EXPECT_EQ(OwnNames(), std::vector<std::string>{"Highscore.dat"});

    MakeRoom();
    Record("Nobody", 0);
    EXPECT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(ReadScoreFile(), FileBytes({{"Zed", 900, 9}, {"Ann", 500, 5}}));
}

// A full table whose last place holds `last` points: E1 to E15, each 100 points above the next.
std::vector<Entry> FullTable(int32_t last) {
    std::vector<Entry> entries;
    for (int k = 1; k <= ScoreTable::kEntries; ++k) {
        std::string name = "E";
        name += std::to_string(k);
        entries.push_back({name, last + 100 * (ScoreTable::kEntries - k), k});
    }
    return entries;
}

// The table with `entry` put in before place `index` (from 0) and its last entry dropped.
std::vector<Entry> Entered(std::vector<Entry> table, std::size_t index, Entry entry) {
    table.insert(table.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
    table.pop_back();
    return table;
}

// A result that could not be written waits for the next game, which enters nothing itself:
// the waiting result is entered on the table as the file holds it then, which another copy may
// have changed meanwhile, as a new result of its points would be.
struct WaitingCase {
    const char* name;
    // The table another copy writes while the result waits; empty for none.
    std::vector<Entry> meanwhile;
    std::vector<Entry> after;
};

void PrintTo(const WaitingCase& c, std::ostream* os) { *os << c.name; }

class WaitingResult : public FullDisk, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingResult, IsEnteredAtTheNextGameAsAResultOfItsPointsWouldBe) {
    WriteScoreFile(FileBytes(FullTable(100)));
    ASSERT_TRUE(scores.OpenScoreFile(folder_));
    Fill();
    Record("Ann", 550);
    ASSERT_EQ(dialogs.shown.size(), 2u) << "the result was saved";
    MakeRoom();
    if (!GetParam().meanwhile.empty()) WriteScoreFile(FileBytes(GetParam().meanwhile));

    Record("Low", 50);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(ReadScoreFile(), FileBytes(GetParam().after));
    EXPECT_EQ(Encoded(state.Scores), FileBytes(GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitingResult,
    ::testing::Values(
        // The game below the last place is not one that returns at once.
        WaitingCase{
            "SavedByAGameBelowTheLastPlace", {}, Entered(FullTable(100), 10, {"Ann", 550, 5})},
        WaitingCase{"EqualToTheLastPlaceNowEntersNothing", FullTable(550), FullTable(550)},
        WaitingCase{"AboveTheLastPlaceNowEnters", FullTable(549),
                    Entered(FullTable(549), 14, {"Ann", 550, 5})}),
    [](const auto& info) { return std::string(info.param.name); });

// What another program does to Highscore.dat while the game runs. The file the run started with
// is kept under a second name first, so the test sees whether anything was written through it.
struct Change {
    const char* name;
    std::function<void(const fs::path& file)> make;
    std::vector<Entry> after;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class ChangedWhileRunning : public ScoreFileFaults, public ::testing::WithParamInterface<Change> {};

TEST_P(ChangedWhileRunning, ResultGoesToTheFileAtThePathOnly) {
    const Bytes started = FileBytes({{"Zed", 900, 9}});
    WriteScoreFile(started);
    ASSERT_TRUE(scores.OpenScoreFile(folder_));
    const fs::path kept = folder_ / "backup" / "Highscore.dat";
    fs::create_directory(kept.parent_path());
    fs::create_hard_link(ScoreFile(), kept);
    GetParam().make(ScoreFile());

    Record("Ann", 500);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{kPrompt});
    EXPECT_EQ(ReadScoreFile(), FileBytes(GetParam().after));
    EXPECT_EQ(Encoded(state.Scores), FileBytes(GetParam().after));
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), started);
    EXPECT_EQ(NamesIn(folder_), (std::vector<std::string>{"Highscore.dat", "backup"}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedWhileRunning,
    ::testing::Values(
        // As sync and restore tools do: a new file written beside it, then renamed over it.
        Change{"ReplacedByRename",
               [](const fs::path& file) {
                   const fs::path incoming = file.string() + ".sync";
                   const Bytes bytes = FileBytes({{"Sync", 800, 8}});
                   std::ofstream(incoming, std::ios::binary)
                       .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                   fs::rename(incoming, file);
               },
               {{"Sync", 800, 8}, {"Ann", 500, 5}}},
        // A deleted file holds no table, as at a first run.
        Change{"Deleted", [](const fs::path& file) { fs::remove(file); }, {{"Ann", 500, 5}}},
        // As a backup made with cp -al leaves it: the second name alone.
        Change{"HardLinked", [](const fs::path&) {}, {{"Zed", 900, 9}, {"Ann", 500, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The score folder was moved away and a plain file put at its name: there is no table there,
// as after a deletion, and the result cannot be written there.
TEST_F(ScoreFileFaults, FolderThatBecameAFileHoldsNoTable) {
    const fs::path scoreFolder = folder_ / "scores";
    fs::create_directory(scoreFolder);
    const Bytes stored = FileBytes({{"Zed", 900, 9}});
    std::ofstream(scoreFolder / "Highscore.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(stored.data()), stored.size());
    ASSERT_TRUE(scores.OpenScoreFile(scoreFolder));
    fs::rename(scoreFolder, folder_ / "moved");
    std::ofstream(scoreFolder) << "plain";

    Record("Ann", 500);
    EXPECT_EQ(dialogs.shown,
              (std::vector<std::string>{
                  kPrompt, NotSavedBox(scoreFolder / "Highscore.dat", "Not a directory")}));
    EXPECT_EQ(Encoded(state.Scores), FileBytes({{"Ann", 500, 5}}));
}

// Another program cuts the file between the look at its length and the read of its bytes.
TEST_F(ScoreFileFaults, FileCutWhileReadIsNoTable) {
    WriteScoreFile(FileBytes({{"Zed", 900, 9}}));
    BeforeNextRead([this] { ::truncate(ScoreFile().c_str(), 100); });
    EXPECT_FALSE(scores.OpenScoreFile(folder_));
    EXPECT_EQ(Encoded(state.Scores), FileBytes({}));
}

// On NFS, or under a quota, a write error may be told only when the new file is closed.
TEST_F(ScoreFileFaults, ErrorToldAtCloseFailsTheSaveAndKeepsTheOldFile) {
    const Bytes stored = FileBytes({{"Zed", 900, 9}});
    WriteScoreFile(stored);
    ASSERT_TRUE(scores.OpenScoreFile(folder_));
    FailClosesOfWrittenFiles(EIO);
    Record("Ann", 500);
    FailClosesOfWrittenFiles(0);
    EXPECT_EQ(dialogs.shown,
              (std::vector<std::string>{kPrompt, NotSavedBox(ScoreFile(), "Input/output error")}));
    EXPECT_EQ(ReadScoreFile(), stored);
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"Highscore.dat"});

    Record("Nobody", 0);
    EXPECT_EQ(ReadScoreFile(), FileBytes({{"Zed", 900, 9}, {"Ann", 500, 5}}));
}

TEST_F(ScoreFileFaults, UnwritableFolderSaysEachResultIsNotSavedAndKeepsTheFile) {
    const Bytes stored = FileBytes({{"Zed", 900, 9}});
    WriteScoreFile(stored);
    fs::permissions(ScoreFile(), fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
    const auto skipped = RunAsUnprivilegedUser({folder_}, [&] {
        EXPECT_FALSE(scores.OpenScoreFile(folder_));
        EXPECT_EQ(Encoded(state.Scores), stored);
        Record("Ann", 500);
        Record("Bo", 400);
        const std::string notSaved = NotSavedBox(ScoreFile(), "Permission denied");
        EXPECT_EQ(dialogs.shown, (std::vector<std::string>{kPrompt, notSaved, kPrompt, notSaved}));
        EXPECT_EQ(Encoded(state.Scores),
                  FileBytes({{"Zed", 900, 9}, {"Ann", 500, 5}, {"Bo", 400, 4}}));
    });
    if (skipped) GTEST_SKIP() << *skipped;
    EXPECT_EQ(ReadScoreFile(), stored);
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"Highscore.dat"});
}

// A file the player may still write but no longer read (its mode changed since the start) is no
// blank table: the next result goes on the table last read, and nothing replaces the file.
TEST_F(ScoreFileFaults, FileThatTurnsUnreadableKeepsTheTableLastRead) {
    const Bytes stored = FileBytes({{"Zed", 900, 9}});
    WriteScoreFile(stored);
    fs::permissions(ScoreFile(), fs::perms::all);
    fs::permissions(folder_, fs::perms::all);
    const auto skipped = RunAsUnprivilegedUser({folder_}, [&] {
        ASSERT_TRUE(scores.OpenScoreFile(folder_));
        // Made again by the player, so that the player may take its own read permission away.
        fs::remove(ScoreFile());
        WriteScoreFile(stored);
        fs::permissions(ScoreFile(), fs::perms::owner_write);
        Record("Ann", 500);
        EXPECT_EQ(dialogs.shown, (std::vector<std::string>{
                                     kPrompt, NotSavedBox(ScoreFile(), "Permission denied")}));
        EXPECT_EQ(Encoded(state.Scores), FileBytes({{"Zed", 900, 9}, {"Ann", 500, 5}}));
    });
    if (skipped) GTEST_SKIP() << *skipped;
    EXPECT_EQ(ReadScoreFile(), stored);
}

}  // namespace
