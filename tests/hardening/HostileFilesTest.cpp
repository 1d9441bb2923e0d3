// plkconfig.ini and Highscore.dat as something other than the program's own plain file: links,
// folders, unreadable, huge or odd bytes. The program keeps running, reads what it can, and
// never writes anywhere but its own folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Fakes.h"
#include "HardeningFixture.h"
#include "UnprivilegedUser.h"
#include "scores/HighScores.h"
#include "scores/ScoreCodec.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFormat.h"

namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;

constexpr off_t kOneGiB = off_t{1} << 30;

std::string Encoded(const ScoreTable& table) {
    const ScoreRecord record = EncodeScoreTable(table);
    return std::string(record.begin(), record.end());
}

ScoreTable TableWithAnn() {
    ScoreTable table;
    table.EntryNames[0] = "Ann            ";
    table.EntryPoints[0] = 900;
    table.EntryLines[0] = 9;
    return table;
}

// Grows the file to `size` without writing its bytes: the rest reads as zeros.
void MakeSparse(const fs::path& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// Where a link in the program folder may point. Only a regular file elsewhere holds data.
enum class Link { ToAFile, ToADamagedFile, Dangling, ToItself, ToAFolder };

struct LinkCase {
    const char* name;
    Link kind;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

const LinkCase kLinkCases[] = {{"ToAFile", Link::ToAFile},
                               {"ToADamagedFile", Link::ToADamagedFile},
                               {"Dangling", Link::Dangling},
                               {"ToItself", Link::ToItself},
                               {"ToAFolder", Link::ToAFolder}};

class LinkedFile : public TwoFolders, public ::testing::WithParamInterface<LinkCase> {
  protected:
    // Makes `link` point where the case says; a file it points to holds `bytes`.
    void MakeLink(const fs::path& link, const std::string& bytes) {
        const fs::path file = elsewhere_ / "kept";
        switch (GetParam().kind) {
            case Link::ToAFile:
                WriteBytes(file, bytes);
                fs::create_symlink(file, link);
                break;
            case Link::ToADamagedFile:
                WriteBytes(file, "not what the program wrote\n");
                fs::create_symlink(file, link);
                break;
            case Link::Dangling:
                fs::create_symlink(elsewhere_ / "missing", link);
                break;
            case Link::ToItself:
                fs::create_symlink(link, link);
                break;
            case Link::ToAFolder:
                fs::create_directory(elsewhere_ / "folder");
                fs::create_symlink(elsewhere_ / "folder", link);
                break;
        }
    }

    bool HoldsData() const { return GetParam().kind == Link::ToAFile; }

    SharedState state_;
    FakeDialogs dialogs_;
};

// The settings are read through the link, but a save replaces the link itself with the
// program's own file.
TEST_P(LinkedFile, SettingsAreReadThroughTheLinkAndSavedInTheProgramFolder) {
    const fs::path link = program_ / "plkconfig.ini";
    MakeLink(link, WriteSettings(FirstSettings()));
    const auto elsewhereBefore = ElsewhereNow();

    SettingsFile file(state_, program_, dialogs_);
    EXPECT_EQ(file.LoadSettings(), HoldsData());
    if (HoldsData()) {
        EXPECT_TRUE(SameSettings(SettingsOf(state_), FirstSettings()));
    }

    ApplySettings(SecondSettings(), state_);
    EXPECT_TRUE(file.SaveSettings());
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    EXPECT_EQ(ReadBytes(link), WriteSettings(SecondSettings()));
    EXPECT_EQ(ElsewhereNow(), elsewhereBefore);
    EXPECT_EQ(ProgramFolderNames(), Names{"plkconfig.ini"});
}

// The table is read through the link; the link is then replaced by the program's own file, so
// no result is ever written, and no file cut, outside the program folder.
TEST_P(LinkedFile, ScoresAreReadThroughTheLinkAndRecordedInTheProgramFolder) {
    const fs::path link = program_ / "Highscore.dat";
    MakeLink(link, Encoded(TableWithAnn()));
    const auto elsewhereBefore = ElsewhereNow();
    {
        HighScores scores(state_, dialogs_);
        ASSERT_TRUE(scores.OpenScoreFile(program_));
        EXPECT_EQ(Encoded(state_.Scores), Encoded(HoldsData() ? TableWithAnn() : ScoreTable{}));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link))) << "kept until a result";

        state_.Points = 500;
        state_.LineCount = 5;
        dialogs_.inputAnswers = {"Bo"};
        scores.RecordHighScore();
    }
    const std::string recorded = Encoded(state_.Scores);
    EXPECT_NE(recorded.find("Bo             "), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    EXPECT_EQ(ReadBytes(link), recorded);
    EXPECT_EQ(ElsewhereNow(), elsewhereBefore);
    EXPECT_EQ(ProgramFolderNames(), Names{"Highscore.dat"});

    SharedState next;
    HighScores reopened(next, dialogs_);
    ASSERT_TRUE(reopened.OpenScoreFile(program_));
    EXPECT_EQ(Encoded(next.Scores), recorded);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedFile, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

using HostileFile = TwoFolders;

TEST_F(HostileFile, SettingsFileThatIsAFolderIsLeftAloneAndTheFailureShown) {
    const fs::path folder = program_ / "plkconfig.ini";
    fs::create_directory(folder);
    WriteBytes(folder / "inside", "kept");
    SharedState state;
    FakeDialogs dialogs;
    SettingsFile file(state, program_, dialogs);

    EXPECT_FALSE(file.LoadSettings());
    EXPECT_FALSE(file.WriteDefaultSettings());
    EXPECT_FALSE(file.SaveSettings());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(ReadBytes(folder / "inside"), "kept");
    EXPECT_EQ(ProgramFolderNames(), Names{"plkconfig.ini"});
}

TEST_F(HostileFile, UnreadableFilesFailToLoadAndStayAsTheyWere) {
    const std::string settingsBytes = WriteSettings(FirstSettings());
    const std::string scoreBytes = Encoded(TableWithAnn());
    WriteBytes(program_ / "plkconfig.ini", settingsBytes);
    WriteBytes(program_ / "Highscore.dat", scoreBytes);
    fs::permissions(program_ / "plkconfig.ini", fs::perms::none);
    fs::permissions(program_ / "Highscore.dat", fs::perms::none);
    for (const fs::path& folder : {root_, program_}) {
        fs::permissions(folder, fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
    }

    const auto skipped = RunAsUnprivilegedUser({program_}, [&] {
        SharedState state;
        FakeDialogs dialogs;
        EXPECT_FALSE(SettingsFile(state, program_, dialogs).LoadSettings());
        HighScores scores(state, dialogs);
        EXPECT_FALSE(scores.OpenScoreFile(program_));
        EXPECT_EQ(Encoded(state.Scores), Encoded(ScoreTable{}));
    });
    if (skipped) GTEST_SKIP() << *skipped;

    fs::permissions(program_ / "plkconfig.ini", fs::perms::owner_read);
    fs::permissions(program_ / "Highscore.dat", fs::perms::owner_read);
    EXPECT_EQ(ReadBytes(program_ / "plkconfig.ini"), settingsBytes);
    EXPECT_EQ(ReadBytes(program_ / "Highscore.dat"), scoreBytes);
}

// A saved file keeps the old one's permissions, but its owner can always read it: a file the
// next start cannot read would throw the saved settings away every time.
TEST_F(HostileFile, SavedSettingsFileStaysReadableByItsOwner) {
    struct ModeCase {
        mode_t before, after;
    };
    for (const ModeCase c :
         {ModeCase{0000, 0400}, ModeCase{0200, 0600}, ModeCase{0640, 0640}, ModeCase{0444, 0444}}) {
        SCOPED_TRACE(testing::Message() << std::oct << "mode " << c.before);
        const fs::path path = program_ / "plkconfig.ini";
        WriteBytes(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
        SharedState state;
        FakeDialogs dialogs;
        EXPECT_TRUE(SettingsFile(state, program_, dialogs).SaveSettings());
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after);
    }
}

// A huge file is read only up to the settings' limit; valid settings at its start still load.
TEST_F(HostileFile, HugeSettingsFileLoadsFromItsStartOnly) {
    const fs::path path = program_ / "plkconfig.ini";
    for (const bool settingsFirst : {false, true}) {
        SCOPED_TRACE(settingsFirst ? "settings, then zeros" : "zeros only");
        WriteBytes(path, settingsFirst ? WriteSettings(FirstSettings()) : "");
        MakeSparse(path, kOneGiB);
        SharedState state;
        FakeDialogs dialogs;
        EXPECT_EQ(SettingsFile(state, program_, dialogs).LoadSettings(), settingsFirst);
        if (settingsFirst) {
            EXPECT_TRUE(SameSettings(SettingsOf(state), FirstSettings()));
        }
    }
}

// Any length but 345 bytes holds no table, even when a table stands at the start, so a huge
// file is cut to a blank table without being read.
TEST_F(HostileFile, HugeScoreFileIsCutToABlankTable) {
    const fs::path path = program_ / "Highscore.dat";
    WriteBytes(path, Encoded(TableWithAnn()));
    MakeSparse(path, kOneGiB);
    SharedState state;
    FakeDialogs dialogs;
    HighScores scores(state, dialogs);
    ASSERT_TRUE(scores.OpenScoreFile(program_));
    EXPECT_EQ(Encoded(state.Scores), Encoded(ScoreTable{}));
    EXPECT_EQ(fs::file_size(path), kScoreFileSize);
    EXPECT_EQ(ReadBytes(path), Encoded(ScoreTable{}));
}

TEST_F(HostileFile, NulBytesCountAsTextInNamesAndFailElsewhere) {
    const std::string head = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n";
    const std::string names = "\"a\0b\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"s;
    const std::string tail = "#TRUE#\r\n90\r\n88\r\n";
    struct NulCase {
        const char* name;
        std::string bytes;
        bool loads;
    };
    const NulCase cases[] = {
        {"inside a quoted name", head + names + tail, true},
        {"inside a colour", "1\0"s + head.substr(1) + names + tail, false},
        {"after the last item", head + names + tail + std::string(8, '\0'), true},
        {"only NUL bytes", std::string(4096, '\0'), false},
    };
    for (const NulCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(program_ / "plkconfig.ini", c.bytes);
        SharedState state;
        FakeDialogs dialogs;
        SettingsFile file(state, program_, dialogs);
        EXPECT_EQ(file.LoadSettings(), c.loads);
        if (c.loads) {
            EXPECT_EQ(state.MusicFiles[0], "a\0b"s);
        }
    }
}

// The file system's bytes go to the file and come back as they were, whether or not they are
// UTF-8.
TEST_F(HostileFile, SoundFileNamesThatAreNotUtf8AreKeptByteForByte) {
    const std::array<std::string, 6> names = {"/m/\xFF\xFE.mid",         "/s/\x80lone.wav",
                                              "/s/over\xC0\xAFlong.wav", "/s/cut\xE2\x82.wav",
                                              "/s/\xED\xA0\x80",         "/s/latin1 \xE9t\xE9.wav"};
    SharedState state;
    FakeDialogs dialogs;
    state.MusicFiles = names;
    ASSERT_TRUE(SettingsFile(state, program_, dialogs).SaveSettings());
    const std::string bytes = ReadBytes(program_ / "plkconfig.ini");
    for (const std::string& name : names) {
        EXPECT_NE(bytes.find("\"" + name + "\"\r\n"), std::string::npos);
    }

    SharedState next;
    ASSERT_TRUE(SettingsFile(next, program_, dialogs).LoadSettings());
    EXPECT_EQ(next.MusicFiles, names);
}

}  // namespace
