// A program killed at any moment leaves both files whole: plkconfig.ini holds either the old or
// the new settings, and Highscore.dat holds every result whose recording had returned.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "Fakes.h"
#include "HardeningFixture.h"
#include "scores/HighScores.h"
#include "settings/SettingsFile.h"

namespace {

constexpr int kRounds = 200;

// A child process that runs `work` with the write end of a pipe and never returns into the
// test; the parent reads the child's markers from `markers`.
struct Child {
    pid_t pid = -1;
    int markers = -1;
};

template <typename Work>
Child Spawn(Work work) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        work(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

bool WaitForMarker(const Child& child) {
    char marker;
    return ::read(child.markers, &marker, 1) == 1;
}

// Kills the child and tells whether it was still running when the signal came.
bool Kill(const Child& child) {
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ::close(child.markers);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void Mark(int fd) {
    if (::write(fd, "+", 1) != 1) ::_exit(2);
}

using SuddenDeath = TwoFolders;

TEST_F(SuddenDeath, SettingsFileIsAlwaysTheOldOrTheNewSettings) {
    const Settings both[2] = {FirstSettings(), SecondSettings()};
    SharedState state;
    FakeDialogs dialogs;
    SettingsFile file(state, program_, dialogs);

    // The pauses before a kill spread over about two saves, so the signal meets every step of
    // a save: the temporary file, its flush, the rename and the folder's flush.
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < 10; ++n) {
        ApplySettings(both[n % 2], state);
        ASSERT_TRUE(file.SaveSettings());
    }
    const auto saveTime = (std::chrono::steady_clock::now() - start) / 10;
    ApplySettings(both[0], state);
    ASSERT_TRUE(file.SaveSettings());
    std::mt19937 random(20240601);
    std::uniform_int_distribution<long> pause(0, 2 * saveTime.count());

    int oldOnes = 0, newOnes = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Child child = Spawn([&](int markers) {
            for (int n = 1;; ++n) {
                ApplySettings(both[n % 2], state);
                if (!file.SaveSettings()) ::_exit(1);
                Mark(markers);
            }
        });
        ASSERT_GT(child.pid, 0);
        // The file holds both[0] before the first save ends and alternates from then on.
        std::this_thread::sleep_for(std::chrono::steady_clock::duration(pause(random)));
        ASSERT_TRUE(Kill(child)) << "the saving child ended by itself";

        SharedState loaded;
        ASSERT_TRUE(SettingsFile(loaded, program_, dialogs).LoadSettings());
        const Settings found = SettingsOf(loaded);
        ASSERT_TRUE(SameSettings(found, both[0]) || SameSettings(found, both[1]));
        (SameSettings(found, both[0]) ? oldOnes : newOnes)++;
        // The next child starts from the first settings again.
        ApplySettings(both[0], state);
        ASSERT_TRUE(file.SaveSettings());
    }
    EXPECT_GT(oldOnes, 0);
    EXPECT_GT(newOnes, 0);
    EXPECT_TRUE(dialogs.shown.empty());

    // The new file has no name until just before the rename, so only a kill in that instant
    // (or on a file system without unnamed files) can leave a temporary behind; nothing else
    // is ever written.
    for (const std::string& name : ProgramFolderNames()) {
        EXPECT_TRUE(name == "plkconfig.ini" || name.starts_with("plkconfig.ini.")) << name;
    }
}

TEST_F(SuddenDeath, RecordedResultSurvivesAKillRightAfterRecording) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string name = "Run " + std::to_string(round);
        const Child child = Spawn([&](int markers) {
            SharedState state;
            FakeDialogs dialogs;
            dialogs.inputAnswers = {name};
            HighScores scores(state, dialogs);
            if (!scores.OpenScoreFile(program_)) ::_exit(1);
            state.Points = 1000 + round;
            state.LineCount = static_cast<int16_t>(round);
            scores.RecordHighScore();
            Mark(markers);
            // Results equal to the last entry make the table be written again unchanged, so
            // the kill also lands in the middle of writes.
            state.Points = state.Scores.EntryPoints[ScoreTable::kEntries - 1];
            for (;;) scores.RecordHighScore();
        });
        ASSERT_GT(child.pid, 0);
        const bool marked = WaitForMarker(child);
        ASSERT_TRUE(Kill(child) && marked) << "the recording child ended by itself";

        // Each result beats every earlier one, so the latest fifteen stand in the table, newest
        // first.
        SharedState state;
        FakeDialogs dialogs;
        HighScores scores(state, dialogs);
        ASSERT_TRUE(scores.OpenScoreFile(program_));
        for (int k = 0; k < ScoreTable::kEntries && k <= round; ++k) {
            std::string expected = "Run " + std::to_string(round - k);
            expected.resize(ScoreTable::kNameLength, ' ');
            ASSERT_EQ(state.Scores.EntryNames[k], expected);
            ASSERT_EQ(state.Scores.EntryPoints[k], 1000 + round - k);
            ASSERT_EQ(state.Scores.EntryLines[k], round - k);
        }
    }
    EXPECT_EQ(ProgramFolderNames(), std::vector<std::string>{"Highscore.dat"});
}

}  // namespace
