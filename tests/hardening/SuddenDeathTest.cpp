// A program killed at any moment leaves both files whole: plkconfig.ini holds either the old or
// the new settings, and Highscore.dat either the old table or the one with the new result. The
// child that saves tells each step of the save as it is done and is killed after step k, for
// every k, so every moment between two steps is tried on every run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "HardeningFixture.h"
#include "scores/HighScores.h"
#include "scores/ScoreCodec.h"
#include "settings/SettingsFile.h"

const char* StepName(ReplaceStep step) {
    constexpr const char* kNames[] = {"Created", "Written", "Flushed",
                                      "Named",   "Renamed", "FolderFlushed"};
    return kNames[static_cast<int>(step)];
}

void PrintTo(ReplaceStep step, std::ostream* os) { *os << StepName(step); }

namespace {

constexpr ReplaceStep kSteps[] = {ReplaceStep::kCreated, ReplaceStep::kWritten,
                                  ReplaceStep::kFlushed, ReplaceStep::kNamed,
                                  ReplaceStep::kRenamed, ReplaceStep::kFolderFlushed};

// Told once the save has returned.
constexpr char kReturned = 100;

// A child that runs `save` with an observer that tells each step through a pipe and stops for
// good at the first step at or after `stop`, or once the save has returned. The step where it
// stopped, after it was killed there; kReturned also when the observer never came that far.
char SaveAndKillAt(ReplaceStep stop,
                   const std::function<void(const ReplaceObserver& observer)>& save) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const auto tell = [&](char step) {
            if (::write(fds[1], &step, 1) != 1) ::_exit(2);
        };
        save([&](ReplaceStep step) {
            tell(static_cast<char>(step));
            if (step >= stop) {
                for (;;) ::pause();
            }
        });
        tell(kReturned);
        for (;;) ::pause();
    }
    ::close(fds[1]);
    char reached = -1;
    for (char told; ::read(fds[0], &told, 1) == 1;) {
        reached = told;
        if (told == kReturned || told >= static_cast<char>(stop)) break;
    }
    ::close(fds[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? reached : -1;
}

bool RenameDone(char reached) {
    return reached == kReturned || reached >= static_cast<char>(ReplaceStep::kRenamed);
}

// The names of files in the folder: the file itself, and after a kill between naming the new
// file and renaming it, that one temporary of the killed process.
void ExpectOnlyTheFile(const std::vector<std::string>& names, const std::string& file,
                       char reached) {
    const bool leftOver = reached == static_cast<char>(ReplaceStep::kNamed);
    ASSERT_EQ(names.size(), leftOver ? 2u : 1u);
    for (const std::string& name : names) {
        EXPECT_TRUE(name == file || (leftOver && name.starts_with(file + ".tmp"))) << name;
    }
}

class SuddenDeath : public TwoFolders, public ::testing::WithParamInterface<ReplaceStep> {
  protected:
    void RemoveLeftOvers(const std::string& file) const {
        for (const std::string& name : ProgramFolderNames()) {
            if (name != file) fs::remove(program_ / name);
        }
    }
};

TEST_P(SuddenDeath, SettingsFileIsTheOldSettingsBeforeTheRenameAndTheNewOnesAfter) {
    const Settings both[2] = {FirstSettings(), SecondSettings()};
    for (int from = 0; from < 2; ++from) {
        SCOPED_TRACE(from == 0 ? "first to second" : "second to first");
        SharedState state;
        FakeDialogs dialogs;
        SettingsFile file(state, program_, dialogs);
        ApplySettings(both[from], state);
        ASSERT_TRUE(file.SaveSettings());

        const char reached = SaveAndKillAt(GetParam(), [&](const ReplaceObserver& observer) {
            file.ObserveWrites(observer);
            ApplySettings(both[1 - from], state);
            if (!file.SaveSettings()) ::_exit(1);
        });
        ASSERT_GE(reached, 0) << "the saving child ended by itself";

        SharedState loaded;
        ASSERT_TRUE(SettingsFile(loaded, program_, dialogs).LoadSettings());
        EXPECT_TRUE(SameSettings(SettingsOf(loaded), both[RenameDone(reached) ? 1 - from : from]))
            << "killed after step " << int{reached};
        EXPECT_TRUE(dialogs.shown.empty());
        ExpectOnlyTheFile(ProgramFolderNames(), "plkconfig.ini", reached);
        RemoveLeftOvers("plkconfig.ini");
    }
}

TEST_P(SuddenDeath, ScoreFileIsTheOldTableBeforeTheRenameAndHoldsTheResultAfter) {
    SharedState state;
    FakeDialogs dialogs;
    {
        HighScores scores(state, dialogs);
        ASSERT_TRUE(scores.OpenScoreFile(program_));
        state.Points = 500;
        dialogs.inputAnswers = {"Old"};
        scores.RecordHighScore();
    }
    const std::string before = ReadBytes(program_ / "Highscore.dat");

    const char reached = SaveAndKillAt(GetParam(), [&](const ReplaceObserver& observer) {
        HighScores scores(state, dialogs);
        if (!scores.OpenScoreFile(program_)) ::_exit(1);
        scores.ObserveWrites(observer);
        state.Points = 900;
        state.LineCount = 9;
        dialogs.inputAnswers = {"New"};
        scores.RecordHighScore();
    });
    ASSERT_GE(reached, 0) << "the recording child ended by itself";

    SharedState next;
    HighScores reopened(next, dialogs);
    ASSERT_TRUE(reopened.OpenScoreFile(program_));
    if (RenameDone(reached)) {
        EXPECT_EQ(next.Scores.EntryNames[0], "New            ");
        EXPECT_EQ(next.Scores.EntryPoints[0], 900);
        EXPECT_EQ(next.Scores.EntryNames[1], "Old            ");
    } else {
        EXPECT_EQ(ReadBytes(program_ / "Highscore.dat"), before)
            << "killed after step " << int{reached};
    }
    ExpectOnlyTheFile(ProgramFolderNames(), "Highscore.dat", reached);
}

// A process killed between naming its new file and the rename leaves that name behind. A later
// process given the same pid (pids come round again, in a container soon) still saves.
using LeftOver = TwoFolders;

TEST_F(LeftOver, TemporaryOfAKilledProcessWithThisPidStopsNoSave) {
    WriteBytes(program_ / ("Highscore.dat.tmp" + std::to_string(::getpid())), "killed save");
    SharedState state;
    FakeDialogs dialogs;
    HighScores scores(state, dialogs);
    EXPECT_TRUE(scores.OpenScoreFile(program_));
    state.Points = 900;
    dialogs.inputAnswers = {"New"};
    scores.RecordHighScore();
    EXPECT_EQ(dialogs.shown.size(), 1u) << "only the name prompt";
    EXPECT_EQ(state.Scores.EntryNames[0], "New            ");
    const ScoreRecord recorded = EncodeScoreTable(state.Scores);
    EXPECT_EQ(ReadBytes(program_ / "Highscore.dat"), std::string(recorded.begin(), recorded.end()));
}

INSTANTIATE_TEST_SUITE_P(AfterEachStep, SuddenDeath, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return StepName(info.param); });

}  // namespace
