// The main menu's load against real files in a fresh folder: the score file, the settings file
// and the recovery, with fakes for the sound device and the message boxes.
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <ostream>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Fakes.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A complete, valid settings file with sound on and keys A and S.
const std::string kGoodConfig =
    "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n"
    "\"m.mid\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"over.wav\"\r\n"
    "#TRUE#\r\n65\r\n83\r\n";

// A table with one result, Ann with 500 points and 7 lines, in the file's layout.
std::string OneResultScoreFile() {
    std::string bytes(225, ' ');
    bytes.replace(0, 3, "Ann");
    bytes += std::string(120, '\0');
    bytes[225] = static_cast<char>(500 & 0xFF);
    bytes[226] = static_cast<char>(500 >> 8);
    bytes[285] = 7;
    return bytes;
}

const std::string kBlankScoreFile = std::string(225, ' ') + std::string(120, '\0');

class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "plokka-startup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path Config() const { return folder_ / "plkconfig.ini"; }
    fs::path Scores() const { return folder_ / "Highscore.dat"; }

    // The load in `folder` (the test's folder unless given), with the program's own folder
    // check unless one is given.
    Startup::Outcome Run(FolderCheck check = FolderIsWritable) { return RunIn(folder_, check); }

    Startup::Outcome RunIn(const fs::path& folder, FolderCheck check = FolderIsWritable) {
        HighScores highScores(state_, dialogs_);
        SettingsFile settings(state_, folder, dialogs_);
        Sound sound(state_, music_, wave_, dialogs_);
        return Startup(state_, highScores, settings, sound, dialogs_, folder, std::move(check))
            .Run();
    }

    // Lines 9 to 17 of a file written with the defaults.
    static void ExpectDefaultTail(const std::string& config) {
        EXPECT_TRUE(config.ends_with(
            "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n#FALSE#\r\n90\r\n88\r\n"))
            << config;
    }

    void ExpectDefaultsInMemory() const {
        for (const std::string& file : state_.MusicFiles) EXPECT_EQ(file, "");
        EXPECT_FALSE(state_.SoundOn);
        EXPECT_EQ(state_.RotateKeys[0], 90);
        EXPECT_EQ(state_.RotateKeys[1], 88);
    }

    fs::path folder_;
    SharedState state_;
    FakeDialogs dialogs_;
    FakeMusicPlayer music_;
    FakeWavePlayer wave_;
};

TEST_F(StartupTest, FirstRunCreatesBothFilesWithoutTheSoundMessage) {
    wave_.deviceCount = 0;  // The recovery path skips the device check altogether.

    EXPECT_EQ(Run(), Startup::Outcome::DefaultsWritten);

    EXPECT_EQ(ReadAll(Scores()), kBlankScoreFile);
    const std::string config = ReadAll(Config());
    std::string colourLines;
    for (int32_t colour : state_.Colours) colourLines += std::to_string(colour) + "\r\n";
    EXPECT_EQ(config.substr(0, colourLines.size()), colourLines);
    ExpectDefaultTail(config);
    ExpectDefaultsInMemory();
    EXPECT_TRUE(dialogs_.shown.empty());
}

struct DamagedConfig {
    const char* name;
    std::string bytes;
};

void PrintTo(const DamagedConfig& c, std::ostream* os) { *os << c.name; }

class StartupDamagedConfigTest : public StartupTest,
                                 public ::testing::WithParamInterface<DamagedConfig> {};

// Whatever the settings file lacks, the defaults replace every setting, also those read before
// the fault, and the file is rewritten; the score file is read as usual.
TEST_P(StartupDamagedConfigTest, ReplacesTheConfigAndKeepsTheScores) {
    WriteAll(Config(), GetParam().bytes);
    WriteAll(Scores(), OneResultScoreFile());
    wave_.deviceCount = 0;

    EXPECT_EQ(Run(), Startup::Outcome::DefaultsWritten);

    const std::string config = ReadAll(Config());
    EXPECT_NE(config, GetParam().bytes);
    ExpectDefaultTail(config);
    ExpectDefaultsInMemory();
    EXPECT_EQ(state_.Scores.EntryNames[0], "Ann            ");
    EXPECT_EQ(state_.Scores.EntryPoints[0], 500);
    EXPECT_EQ(ReadAll(Scores()), OneResultScoreFile());
    EXPECT_TRUE(dialogs_.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Configs, StartupDamagedConfigTest,
    ::testing::Values(DamagedConfig{"Empty", ""},
                      DamagedConfig{"SixteenValues",
                                    kGoodConfig.substr(0, kGoodConfig.rfind("83"))},
                      DamagedConfig{"ColourOutOfRange", "99999999999\r\n" + kGoodConfig.substr(3)},
                      DamagedConfig{"KeyOutOfRange",
                                    kGoodConfig.substr(0, kGoodConfig.rfind("83")) + "70000\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamagedScores {
    const char* name;
    // Puts something unusable where Highscore.dat belongs.
    void (*make)(const fs::path& path);
};

void PrintTo(const DamagedScores& c, std::ostream* os) { *os << c.name; }

class StartupDamagedScoresTest : public StartupTest,
                                 public ::testing::WithParamInterface<DamagedScores> {};

// A score file that is short or cannot be opened at all is no reason to touch a good settings
// file: the settings are read, the device check runs, and the table is blank.
TEST_P(StartupDamagedScoresTest, KeepsAGoodConfig) {
    WriteAll(Config(), kGoodConfig);
    GetParam().make(Scores());

    EXPECT_EQ(Run(), Startup::Outcome::SettingsLoaded);

    EXPECT_EQ(ReadAll(Config()), kGoodConfig);
    EXPECT_EQ(state_.Colours[0], 1);
    EXPECT_EQ(state_.Colours[7], 8);
    EXPECT_EQ(state_.MusicFiles[5], "over.wav");
    EXPECT_TRUE(state_.SoundOn);
    EXPECT_EQ(state_.RotateKeys[0], 65);
    EXPECT_EQ(state_.RotateKeys[1], 83);
    EXPECT_EQ(state_.Scores.EntryNames[0], std::string(15, ' '));
    EXPECT_EQ(state_.Scores.EntryPoints[0], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartupDamagedScoresTest,
    ::testing::Values(DamagedScores{"ShortFile", [](const fs::path& path) { WriteAll(path, "x"); }},
                      // A folder of that name: even root cannot open it for writing.
                      DamagedScores{"Unopenable",
                                    [](const fs::path& path) { fs::create_directory(path); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, NoSoundDeviceSwitchesSoundOffOnceAndKeepsTheFile) {
    WriteAll(Config(), kGoodConfig);
    wave_.deviceCount = 0;

    Run();

    EXPECT_FALSE(state_.SoundOn);
    EXPECT_EQ(dialogs_.shown, std::vector<std::string>{"No: No Soung"});
    EXPECT_EQ(ReadAll(Config()), kGoodConfig);
}

TEST_F(StartupTest, WithASoundDeviceSoundStaysAsRead) {
    WriteAll(Config(), kGoodConfig);

    EXPECT_EQ(Run(), Startup::Outcome::SettingsLoaded);

    EXPECT_TRUE(state_.SoundOn);
    EXPECT_TRUE(dialogs_.shown.empty());
}

// When even the recovery cannot write the settings file, the run goes on with the defaults.
TEST_F(StartupTest, UnwritableConfigLeavesTheDefaultsInMemory) {
    fs::create_directory(Config());
    state_.RotateKeys = {65, 83};
    state_.SoundOn = true;

    EXPECT_EQ(Run(), Startup::Outcome::DefaultsInMemoryOnly);

    ExpectDefaultsInMemory();
    EXPECT_TRUE(fs::is_directory(Config()));
    EXPECT_EQ(ReadAll(Scores()), kBlankScoreFile);
    EXPECT_TRUE(dialogs_.shown.empty());
}

// An installed copy in a folder the player may not write: the files are read as in any other
// folder, nothing else changes, and the player is told once, after the load, that neither
// settings nor scores will be kept.
struct ReadOnlyFolderCase {
    const char* name;
    bool withConfig;
    bool soundDevice;
    Startup::Outcome outcome;
    std::vector<std::string> firstMessages;  // the boxes before the folder message
};

void PrintTo(const ReadOnlyFolderCase& c, std::ostream* os) { *os << c.name; }

class StartupReadOnlyFolderTest : public StartupTest,
                                  public ::testing::WithParamInterface<ReadOnlyFolderCase> {};

TEST_P(StartupReadOnlyFolderTest, LoadsAsUsualThenSaysSoOnce) {
    const ReadOnlyFolderCase& c = GetParam();
    if (c.withConfig) WriteAll(Config(), kGoodConfig);
    WriteAll(Scores(), OneResultScoreFile());
    wave_.deviceCount = c.soundDevice ? 1 : 0;
    std::vector<fs::path> checked;

    const Startup::Outcome outcome = Run([&](const fs::path& folder) {
        checked.push_back(folder);
        return false;
    });

    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(checked, std::vector<fs::path>{folder_});
    std::vector<std::string> expected = c.firstMessages;
    expected.push_back(std::string("Plokka: ") + Startup::FolderMessage(folder_));
    EXPECT_EQ(dialogs_.shown, expected);
    EXPECT_NE(dialogs_.shown.back().find(folder_.string()), std::string::npos);
    EXPECT_EQ(state_.Scores.EntryPoints[0], 500);
    if (c.withConfig) {
        EXPECT_EQ(ReadAll(Config()), kGoodConfig);
        EXPECT_EQ(state_.RotateKeys[0], 65);
    } else {
        ExpectDefaultsInMemory();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupReadOnlyFolderTest,
    ::testing::Values(
        ReadOnlyFolderCase{"GoodFiles", true, true, Startup::Outcome::SettingsLoaded, {}},
        ReadOnlyFolderCase{
            "AfterNoSoung", true, false, Startup::Outcome::SettingsLoaded, {"No: No Soung"}},
        ReadOnlyFolderCase{"NoConfig", false, false, Startup::Outcome::DefaultsWritten, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A program folder that is in truth a file: nothing can be opened or made in it, even by root.
// The run goes on with a blank table and the defaults in memory, and says why once.
TEST_F(StartupTest, FolderThatIsAFileRunsOnDefaultsAndSaysSo) {
    const fs::path notAFolder = folder_ / "plokka";
    WriteAll(notAFolder, "program");

    EXPECT_EQ(RunIn(notAFolder), Startup::Outcome::DefaultsInMemoryOnly);

    ExpectDefaultsInMemory();
    EXPECT_EQ(state_.Scores.EntryPoints[0], 0);
    EXPECT_EQ(dialogs_.shown,
              std::vector<std::string>{"Plokka: " + Startup::FolderMessage(notAFolder)});
    EXPECT_EQ(ReadAll(notAFolder), "program");
}

TEST_F(StartupTest, FolderIsWritableOnlyForAFolderThatExists) {
    WriteAll(folder_ / "file", "x");
    EXPECT_TRUE(FolderIsWritable(folder_));
    EXPECT_FALSE(FolderIsWritable(folder_ / "file"));
    EXPECT_FALSE(FolderIsWritable(folder_ / "missing"));
}

}  // namespace
