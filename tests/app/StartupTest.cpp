// The main menu's load against real files in a fresh folder: the score file, the settings file
// and the recovery, with fakes for the sound device and the message boxes.
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <ostream>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Fakes.h"
#include "FileCalls.h"
#include "ScopedEnv.h"
#include "UnprivilegedUser.h"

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

// The box that says a folder cannot be written, as the fake dialogs record it: title, then text.
std::string CannotWriteMessage(const fs::path& folder) {
    return "Plokka: Plokka cannot write to " + folder.string() +
           ", so your settings and high scores will not be kept after you quit Plokka.\n\n"
           "Make that folder writable, or install Plokka in a folder of your own, to keep them.";
}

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

    // The load of a program in `folder` (the test's folder unless given), with the program's
    // own folder check unless one is given, and no variables naming per-user folders unless
    // given.
    Startup::Outcome Run(FolderCheck check = FolderIsWritable) { return RunIn(folder_, check); }

    Startup::Outcome RunIn(const fs::path& folder, FolderCheck check = FolderIsWritable,
                           const UserFolderVariables& variables = {}) {
        FileLocations locations = FileLocations::Choose(folder, variables, std::move(check));
        HighScores highScores(state_, dialogs_);
        SettingsFile settings(state_, locations.ConfigFolder(), dialogs_);
        Sound sound(state_, music_, wave_, dialogs_);
        return Startup(state_, highScores, settings, sound, dialogs_, std::move(locations)).Run();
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

// An installed copy in a folder the player may not write, with no per-user folder to turn to
// (no HOME): the files are read as in any other folder, nothing else changes, and the player
// is told once, after the load, that neither settings nor scores will be kept.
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
    expected.push_back(CannotWriteMessage(folder_));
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
    EXPECT_EQ(dialogs_.shown, std::vector<std::string>{CannotWriteMessage(notAFolder)});
    EXPECT_EQ(ReadAll(notAFolder), "program");
}

TEST_F(StartupTest, FolderIsWritableOnlyForAFolderThatExists) {
    WriteAll(folder_ / "file", "x");
    EXPECT_TRUE(FolderIsWritable(folder_));
    EXPECT_FALSE(FolderIsWritable(folder_ / "file"));
    EXPECT_FALSE(FolderIsWritable(folder_ / "missing"));
}

// Where the two files go, against real folders below the test's folder: the program's folder
// "program" and HOME "home", with the variables set in the environment as the program reads
// them. The check is the program's own, except that it also refuses the folders a case makes
// read-only: root, which runs the tests in CI, passes every permission check, so a folder's
// mode alone would not stop it. A path starting with '/' stands below the test's folder.
struct LocationCase {
    const char* name;
    bool programFolderWritable;
    bool filesBeside;  // a good plkconfig.ini and a one-result Highscore.dat beside the program
    const char* configHome;  // XDG_CONFIG_HOME, nullptr for unset
    const char* dataHome;    // XDG_DATA_HOME, nullptr for unset
    const char* readOnly;    // a folder the check refuses, or ""
    const char* aFile;       // a file made where a folder is expected, or ""
    const char* configAt;    // the folder plkconfig.ini ends up in, "" for none
    const char* scoresAt;    // the folder Highscore.dat ends up in, "" for none
    const char* failed;      // the folder the message names, "" for no message
};

void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class StartupFileLocationTest : public StartupTest,
                                public ::testing::WithParamInterface<LocationCase> {
  protected:
    fs::path Below(const std::string& path) const {
        return path.starts_with('/') ? fs::path(folder_.string() + path) : fs::path(path);
    }

    // Every path below the test's folder of the given kind.
    std::set<fs::path> Found(fs::file_type type) const {
        std::set<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            if (entry.symlink_status().type() == type) found.insert(entry.path());
        }
        return found;
    }

    // A variable below the test's folder, or unset.
    std::optional<std::string> BelowOrUnset(const char* path) const {
        if (!path) return std::nullopt;
        return Below(path).string();
    }
};

TEST_P(StartupFileLocationTest, PutsEachFileInItsPlace) {
    const LocationCase& c = GetParam();
    const fs::path program = Below("/program");
    fs::create_directories(program);
    fs::create_directories(Below("/home"));
    if (c.filesBeside) {
        WriteAll(program / "plkconfig.ini", kGoodConfig);
        WriteAll(program / "Highscore.dat", OneResultScoreFile());
    }
    if (*c.readOnly) fs::create_directories(Below(c.readOnly));
    if (*c.aFile) {
        fs::create_directories(Below(c.aFile).parent_path());
        WriteAll(Below(c.aFile), "not a folder");
    }
    const ScopedEnv home("HOME", Below("/home").string());
    const ScopedEnv configHome("XDG_CONFIG_HOME", BelowOrUnset(c.configHome));
    const ScopedEnv dataHome("XDG_DATA_HOME", BelowOrUnset(c.dataHome));
    const std::set<fs::path> foldersBefore = Found(fs::file_type::directory);
    const auto check = [&](const fs::path& folder) {
        const fs::path normal = folder.lexically_normal();
        if (normal == program) return c.programFolderWritable;
        if (*c.readOnly && normal == Below(c.readOnly)) return false;
        return FolderIsWritable(folder);
    };

    RunIn(program, check, ReadUserFolderVariables());

    std::set<fs::path> expectedFiles;
    if (c.filesBeside) expectedFiles = {program / "plkconfig.ini", program / "Highscore.dat"};
    if (*c.aFile) expectedFiles.insert(Below(c.aFile));
    const bool configSeeded = c.filesBeside && *c.configAt;
    if (*c.configAt) {
        const fs::path config = Below(c.configAt) / "plkconfig.ini";
        expectedFiles.insert(config);
        if (configSeeded) {
            EXPECT_EQ(ReadAll(config), kGoodConfig);
        } else {
            ExpectDefaultTail(ReadAll(config));
        }
    }
    const bool scoresSeeded = c.filesBeside && *c.scoresAt;
    if (*c.scoresAt) {
        const fs::path scores = Below(c.scoresAt) / "Highscore.dat";
        expectedFiles.insert(scores);
        EXPECT_EQ(ReadAll(scores), scoresSeeded ? OneResultScoreFile() : kBlankScoreFile);
    }
    EXPECT_EQ(Found(fs::file_type::regular), expectedFiles);
    if (c.filesBeside) {
        EXPECT_EQ(ReadAll(program / "plkconfig.ini"), kGoodConfig);
        EXPECT_EQ(ReadAll(program / "Highscore.dat"), OneResultScoreFile());
    }

    EXPECT_EQ(state_.RotateKeys[0], configSeeded ? 65 : 90);
    EXPECT_EQ(state_.Scores.EntryPoints[0], scoresSeeded ? 500 : 0);
    std::vector<std::string> expectedMessages;
    if (*c.failed) expectedMessages.push_back(CannotWriteMessage(Below(c.failed)));
    EXPECT_EQ(dialogs_.shown, expectedMessages);

    for (const fs::path& folder : Found(fs::file_type::directory)) {
        if (foldersBefore.contains(folder)) continue;
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all)
            << folder;
    }
    // A relative variable names nothing, not a folder below the working directory.
    if (c.configHome && !fs::path(c.configHome).is_absolute()) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(c.configHome)));
    }
}

constexpr const char* kConfigDefault = "/home/.config/plokka";
constexpr const char* kDataDefault = "/home/.local/share/plokka";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFileLocationTest,
    ::testing::Values(
        // Beside a program whose folder takes files they stay, whatever the variables say.
        LocationCase{"WritableProgramFolder", true, false, "/cfg", "/data", "", "", "/program",
                     "/program", ""},
        LocationCase{"WritableProgramFolderWithFiles", true, true, nullptr, nullptr, "", "",
                     "/program", "/program", ""},
        LocationCase{"ReadOnlyProgramFolder", false, false, nullptr, nullptr, "", "",
                     kConfigDefault, kDataDefault, ""},
        // The files beside the program are the starting content, copied byte for byte.
        LocationCase{"ReadOnlyProgramFolderWithFiles", false, true, nullptr, nullptr, "", "",
                     kConfigDefault, kDataDefault, ""},
        LocationCase{"XdgVariables", false, true, "/cfg", "/data", "", "", "/cfg/plokka",
                     "/data/plokka", ""},
        LocationCase{"EmptyXdgVariables", false, false, "", "", "", "", kConfigDefault,
                     kDataDefault, ""},
        LocationCase{"RelativeXdgVariables", false, true, "relative-config", "relative-data", "",
                     "", kConfigDefault, kDataDefault, ""},
        // One place that cannot be written is named; the other file is kept as usual.
        LocationCase{"UnwritableConfigHome", false, true, "/locked", nullptr, "/locked", "", "",
                     kDataDefault, "/locked/plokka"},
        LocationCase{"UnwritableDataHome", false, true, nullptr, "/locked", "/locked", "",
                     kConfigDefault, "", "/locked/plokka"},
        LocationCase{"PerUserFolderIsAFile", false, false, nullptr, nullptr, "", kDataDefault,
                     kConfigDefault, "", kDataDefault},
        LocationCase{"ReadOnlyHome", false, true, nullptr, nullptr, "/home", "", "", "",
                     kConfigDefault}),
    [](const auto& info) { return std::string(info.param.name); });

// A file already in the per-user folder is the player's own: the one beside the program is
// only a starting point and never replaces it.
TEST_F(StartupTest, APerUserFileIsNotReplacedByTheOneBesideTheProgram) {
    const fs::path program = folder_ / "program";
    const fs::path perUser = folder_ / "data" / "plokka";
    fs::create_directories(program);
    fs::create_directories(perUser);
    WriteAll(program / "Highscore.dat", kBlankScoreFile);
    WriteAll(perUser / "Highscore.dat", OneResultScoreFile());

    RunIn(program, [&](const fs::path& folder) { return folder != program; },
          {"", (folder_ / "config").string(), (folder_ / "data").string()});

    EXPECT_EQ(ReadAll(perUser / "Highscore.dat"), OneResultScoreFile());
    EXPECT_EQ(state_.Scores.EntryPoints[0], 500);
    EXPECT_TRUE(dialogs_.shown.empty());
}

// A disk that fills during the copy of a starting file leaves no file of that name: a part of
// one would be the player's for good, as a file that exists is never copied again. The next
// start copies it whole.
TEST_F(StartupTest, AStartingFileCopiedInPartGetsNoNameAndIsCopiedAtTheNextStart) {
    const fs::path program = folder_ / "program";
    const fs::path perUser = folder_ / "config" / "plokka";
    fs::create_directories(program);
    // More than the copy writes at once, so that it fails after a part is written.
    const std::string starting(100000, 'x');
    WriteAll(program / "plkconfig.ini", starting);
    const FileLocations locations = FileLocations::Choose(
        program, {"", (folder_ / "config").string(), (folder_ / "data").string()},
        [&](const fs::path& folder) { return folder != program; });

    FailWritesToFiles(ENOSPC, 1);
    const std::optional<fs::path> unwritable = locations.Prepare();
    FailWritesToFiles(0);

    EXPECT_EQ(unwritable, std::nullopt);
    EXPECT_TRUE(fs::is_empty(perUser));
    EXPECT_EQ(locations.Prepare(), std::nullopt);
    const std::string copied = ReadAll(perUser / "plkconfig.ini");
    EXPECT_EQ(copied.size(), starting.size());
    EXPECT_TRUE(copied == starting);
}

// The check as the player makes it, with the same rights for owner, group and others: making
// and renaming files needs both write and search permission on the folder.
TEST(FolderIsWritableTest, NeedsWriteAndSearchPermission) {
    struct ModeCase {
        const char* name;
        fs::perms mode;
        bool writable;
    };
    const ModeCase cases[] = {
        {"everything", fs::perms::all, true},
        {"read and write, no search",
         fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
         false},
        {"read and search, no write",
         fs::perms::all &
             ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
         false},
    };
    const SharedScratchFolder shared;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = shared.Path() / "program";
        fs::create_directory(folder);
        fs::permissions(folder, c.mode);
        const auto skipped = RunAsUnprivilegedUser(
            {shared.Path()}, [&] { EXPECT_EQ(FolderIsWritable(folder), c.writable); });
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove(folder);
        if (skipped) GTEST_SKIP() << *skipped;
    }
}

}  // namespace
