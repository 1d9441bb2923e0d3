/*
 * Checks loading, saving and writing defaults against real files in a temporary folder made for
 * each test. A test puts bytes into the settings file or values into the state, calls
 * SettingsFile, then compares the state, the bytes on disk and the dialogs recorded. Failures are
 * provoked with a missing folder, a directory in the file's place and a limit on file size. After
 * them the old contents must stand, no temporary may remain, and a failed save speaks up where
 * failed defaults stay silent.
 */
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Fakes.h"
#include "SettingsFixture.h"
#include "settings/SettingsFormat.h"

namespace fs = std::filesystem;

namespace {

// A fresh program folder for each test, removed afterwards.
class SettingsFileTest : public ::testing::Test {
  protected:
    // mkdtemp overwrites the X's in place, so it needs a writable string, and the folder's name is
    // known only after the call.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "plokka-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // The owner's rights are restored first, since a folder without them could not be emptied.
    // Errors are swallowed so that cleaning up never throws.
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }

    fs::path File() const { return folder_ / "plkconfig.ini"; }

    // The stream is a temporary that closes at the end of the statement, so the bytes are on file
    // before the code under test opens it. Binary mode keeps CR LF as given.
    void Put(const std::string& bytes) { std::ofstream(File(), std::ios::binary) << bytes; }

    // A file that cannot be opened reads as an empty string.
    std::string Read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Everything in the folder besides the settings file: a temporary left behind shows here.
    std::vector<std::string> Strays() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename() != "plkconfig.ini")
                names.push_back(entry.path().filename());
        }
        return names;
    }

    fs::path folder_;
    SharedState state_;
    FakeDialogs dialogs_;
};

TEST_F(SettingsFileTest, LoadsTheFileIntoTheSettings) {
    Put(kSampleFile);
    SettingsFile file(state_, folder_, dialogs_);
    ASSERT_TRUE(file.LoadSettings());
    EXPECT_TRUE(SettingsOf(state_) == SampleSettings());
}

TEST_F(SettingsFileTest, LoadFailsWithoutAReadableFile) {
    const Settings before = SettingsOf(state_);
    SettingsFile file(state_, folder_, dialogs_);
    EXPECT_FALSE(file.LoadSettings());
    // A directory is a different failure from a missing file: on Linux it can be opened for
    // reading, and only the read itself fails.
    fs::create_directory(File());
    EXPECT_FALSE(file.LoadSettings());
    EXPECT_TRUE(SettingsOf(state_) == before);
}

// The first file holds all its items at the front, so the surplus behind them does no harm. In the
// second, blanks fill the whole limit and push the items past it; blanks before an item are
// otherwise accepted, so the failure comes from the limit.
TEST_F(SettingsFileTest, LoadReadsNoFurtherThanItsLimit) {
    SettingsFile file(state_, folder_, dialogs_);
    Put(kSampleFile + std::string(3 * SettingsFile::kReadLimit, 'x'));
    EXPECT_TRUE(file.LoadSettings());
    Put(std::string(SettingsFile::kReadLimit, ' ') + kSampleFile);
    EXPECT_FALSE(file.LoadSettings());
}

TEST_F(SettingsFileTest, DefaultsAreWrittenFromTheRandomSource) {
    state_.Rnd.Seed(7);
    // A second generator with the same seed replays the draws. The defaults must take one number
    // for each colour, in slot order, with no other draw before or between them.
    Random same(7);
    Settings expected;
    for (int32_t& colour : expected.Colours) colour = same.Below(16777216);

    // Values unlike the defaults, so that a setting left unwritten would show.
    state_.MusicFiles[2] = "old.wav";
    state_.SoundOn = true;
    state_.RotateKeys = {65, 66};
    SettingsFile file(state_, folder_, dialogs_);
    ASSERT_TRUE(file.WriteDefaultSettings());
    EXPECT_TRUE(SettingsOf(state_) == expected);
    const std::string bytes = Read(File());
    EXPECT_EQ(bytes, WriteSettings(expected));
    // The literal text checks the layout independently: the comparison above would also pass if
    // WriteSettings were wrong, as both sides use it.
    EXPECT_NE(
        bytes.find("\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n#FALSE#\r\n90\r\n88\r\n"),
        std::string::npos);
    EXPECT_TRUE(dialogs_.shown.empty());
}

// The folder does not exist, so the write fails, yet the keys still become 90 and 88 in memory.
TEST_F(SettingsFileTest, DefaultsThatCannotBeWrittenStayInMemorySilently) {
    SettingsFile file(state_, folder_ / "missing", dialogs_);
    state_.RotateKeys = {65, 66};
    EXPECT_FALSE(file.WriteDefaultSettings());
    EXPECT_EQ(state_.RotateKeys, (std::array<int16_t, 2>{90, 88}));
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(SettingsFileTest, SaveThenLoadRestoresEverySetting) {
    ApplySettings(SampleSettings(), state_);
    ASSERT_TRUE(SettingsFile(state_, folder_, dialogs_).SaveSettings());
    EXPECT_EQ(Read(File()), kSampleFile);
    EXPECT_TRUE(dialogs_.shown.empty());

    SharedState next;
    SettingsFile nextFile(next, folder_, dialogs_);
    ASSERT_TRUE(nextFile.LoadSettings());
    EXPECT_TRUE(SettingsOf(next) == SampleSettings());
}

TEST_F(SettingsFileTest, SaveRefusesANameTheFileCannotHold) {
    Put("the old file");
    for (const char* bad : {"/tmp/say \"hi\".wav", "/tmp/two\nlines.wav", "/tmp/cr\r.wav"}) {
        ApplySettings(SampleSettings(), state_);
        state_.MusicFiles[3] = bad;
        // Cleared in each round, so that the count of one below belongs to this name alone.
        dialogs_.shown.clear();
        EXPECT_FALSE(SettingsFile(state_, folder_, dialogs_).SaveSettings());
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_NE(dialogs_.shown[0].find("\"Triple\" contains a double quote or a line break"),
                  std::string::npos)
            << dialogs_.shown[0];
        EXPECT_EQ(state_.MusicFiles[3], bad);
    }
    // The refusal has to come before the file is touched.
    EXPECT_EQ(Read(File()), "the old file");
}

// Writes past a few bytes fail as on a full disk, for as long as the object lives.
class FileSizeLimit {
  public:
    // Going past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
    // write fail with an error instead. The limit holds for every file the process writes, so the
    // object should live briefly. Only the soft limit is lowered, so it can be raised again
    // without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first, so the default signal action never meets the lowered limit.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(SettingsFileTest, FailedSaveLeavesTheOldFileAndSaysSo) {
    Put(kSampleFile);
    state_.Colours[0] = 1;
    SettingsFile file(state_, folder_, dialogs_);
    {
        FileSizeLimit full(16);
        EXPECT_FALSE(file.SaveSettings());
    }
    EXPECT_EQ(Read(File()), kSampleFile);
    EXPECT_TRUE(Strays().empty());
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(dialogs_.shown[0].rfind("Settings not saved: The settings could not be saved to " +
                                          File().string() + " (File too large)",
                                      0),
              0u)
        << dialogs_.shown[0];
    EXPECT_EQ(state_.Colours[0], 1);
}

TEST_F(SettingsFileTest, SaveThatCannotReplaceTheFileRemovesItsTemporary) {
    // A folder in the file's place, with something in it, cannot be renamed over.
    fs::create_directory(File());
    std::ofstream(File() / "keep") << "kept";
    SettingsFile file(state_, folder_, dialogs_);
    EXPECT_FALSE(file.SaveSettings());
    EXPECT_FALSE(file.WriteDefaultSettings());
    EXPECT_EQ(Read(File() / "keep"), "kept");
    EXPECT_TRUE(Strays().empty());
    // Two writes failed but only the save reports it.
    EXPECT_EQ(dialogs_.shown.size(), 1u);
}

TEST_F(SettingsFileTest, FileStaysInTheProgramFolderWhenTheWorkingDirectoryChanges) {
    const fs::path start = fs::current_path();
    fs::create_directory(folder_ / "program");
    fs::create_directory(folder_ / "elsewhere");
    fs::current_path(folder_);
    // The relative folder must be resolved here, while the working directory is still its parent;
    // resolved later, it would point into "elsewhere".
    SettingsFile file(state_, "program", dialogs_);
    fs::current_path(folder_ / "elsewhere");

    ApplySettings(SampleSettings(), state_);
    // EXPECT and not ASSERT: a failure must still reach the line that restores the working
    // directory, which later tests depend on.
    EXPECT_TRUE(file.SaveSettings());
    state_.RotateKeys = {1, 2};
    EXPECT_TRUE(file.LoadSettings());
    fs::current_path(start);

    EXPECT_EQ(Read(folder_ / "program" / "plkconfig.ini"), kSampleFile);
    EXPECT_FALSE(fs::exists(folder_ / "elsewhere" / "plkconfig.ini"));
    EXPECT_FALSE(fs::exists(folder_ / "elsewhere" / "program"));
    EXPECT_EQ(state_.RotateKeys, SampleSettings().RotateKeys);
}

}  // namespace
