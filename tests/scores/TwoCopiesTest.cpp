// Two copies of the program started from one folder, each with its own table in memory, record
// their results in Highscore.dat: none loses the other's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Fakes.h"
#include "ScoreFileFixture.h"
#include "scores/HighScores.h"
#include "scores/ScoreCodec.h"
#include "scores/StoredTable.h"

namespace {

using namespace std::chrono_literals;

// Boxes whose name prompt can let something happen while it waits for the player.
class PromptDialogs : public FakeDialogs {
  public:
    std::string InputBox(std::string_view prompt, std::string_view title,
                         std::string_view preset) override {
        if (whilePrompting) whilePrompting();
        return FakeDialogs::InputBox(prompt, title, preset);
    }
    std::function<void()> whilePrompting;
};

// One running copy: its own state, boxes and table.
struct Copy {
    explicit Copy(LockWait lockWait = {}) : scores(state, dialogs, std::move(lockWait)) {}

    SharedState state;
    PromptDialogs dialogs;
    HighScores scores;

    void Record(const std::string& name, int32_t points) {
        state.Points = points;
        state.LineCount = points / 10;
        dialogs.inputAnswers = {name};
        scores.RecordHighScore();
    }
};

ScoreTable TableIn(const Bytes& bytes) {
    if (bytes.size() != kScoreFileSize) return {};
    return DecodeScoreTable(std::span<const unsigned char, kScoreFileSize>(bytes.data(), 345));
}

bool Holds(const ScoreTable& table, const std::string& name, int32_t points) {
    std::string stored = name;
    stored.resize(ScoreTable::kNameLength, ' ');
    for (int k = 0; k < ScoreTable::kEntries; ++k) {
        if (table.EntryNames[k] == stored && table.EntryPoints[k] == points) return true;
    }
    return false;
}

using TwoCopies = TempFolder;

// Both copies start before either game ends, as two players would start them.
TEST_F(TwoCopies, EachRecordsOnTheOthersResults) {
    Copy a, b;
    ASSERT_TRUE(a.scores.OpenScoreFile(folder_));
    ASSERT_TRUE(b.scores.OpenScoreFile(folder_));

    a.Record("Alice", 300);
    b.Record("Bob", 200);
    EXPECT_EQ(ReadScoreFile(), FileBytes({{"Alice", 300, 30}, {"Bob", 200, 20}}));
    // Each table in memory follows the file as it stood at its copy's last result.
    EXPECT_TRUE(Holds(b.state.Scores, "Alice", 300));

    a.Record("Ann", 100);
    EXPECT_EQ(ReadScoreFile(), FileBytes({{"Alice", 300, 30}, {"Bob", 200, 20}, {"Ann", 100, 10}}));
    EXPECT_TRUE(Holds(a.state.Scores, "Bob", 200));
    EXPECT_EQ(a.dialogs.shown.size(), 2u);
    EXPECT_EQ(b.dialogs.shown.size(), 1u);
}

// The other copy finishes a game while this one waits for the player's name.
TEST_F(TwoCopies, ResultRecordedWhileTheNamePromptWaitsIsKept) {
    Copy a, b;
    ASSERT_TRUE(a.scores.OpenScoreFile(folder_));
    ASSERT_TRUE(b.scores.OpenScoreFile(folder_));
    a.dialogs.whilePrompting = [&b] { b.Record("Bob", 200); };

    a.Record("Alice", 300);
    EXPECT_EQ(ReadScoreFile(), FileBytes({{"Alice", 300, 30}, {"Bob", 200, 20}}));
    EXPECT_EQ(Encoded(a.state.Scores), ReadScoreFile());
}

// A game that enters nothing (here 0 points, equal to the blank entry 15) leaves the file as it
// stands, even when another copy has written it since this copy last read it.
TEST_F(TwoCopies, GameThatEntersNothingLeavesTheFileAlone) {
    Copy a, b;
    ASSERT_TRUE(a.scores.OpenScoreFile(folder_));
    ASSERT_TRUE(b.scores.OpenScoreFile(folder_));
    a.Record("Alice", 300);
    struct stat before {};
    ASSERT_EQ(::stat(ScoreFile().c_str(), &before), 0);

    b.Record("Nobody", 0);
    EXPECT_EQ(ReadScoreFile(), FileBytes({{"Alice", 300, 30}}));
    struct stat after {};
    ASSERT_EQ(::stat(ScoreFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
    EXPECT_TRUE(b.dialogs.shown.empty());
    EXPECT_TRUE(Holds(b.state.Scores, "Alice", 300));
}

// A clock that moves only while a copy waits for the lock, a millisecond after each try, so the
// test measures the wait without a real clock. The wait gives up by itself after a minute of
// this time, so a copy that never stops waiting fails the test instead of hanging it.
class WaitClock {
  public:
    LockWait Wait() {
        return {[this](const std::function<bool()>& keepWaiting) {
                    while (keepWaiting() && waited_ < 1min) {
                        if (betweenTries) betweenTries();
                        waited_ += 1ms;
                    }
                },
                [this] { return std::chrono::steady_clock::time_point(waited_); }};
    }
    std::chrono::milliseconds Waited() const { return waited_; }

    std::function<void()> betweenTries;

  private:
    std::chrono::milliseconds waited_{0};
};

// The folder's lock as another copy takes it, on an open file description of its own.
class OtherCopysLock {
  public:
    explicit OtherCopysLock(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~OtherCopysLock() {
        Release();
        if (guard_.joinable()) guard_.join();
        ::close(fd_);
    }
    OtherCopysLock(const OtherCopysLock&) = delete;
    OtherCopysLock& operator=(const OtherCopysLock&) = delete;

    // The error of a try to take the lock at once, shared or exclusive; 0 when it was taken.
    int TryToTake(int kind) { return ::flock(fd_, kind | LOCK_NB) == 0 ? 0 : errno; }

    // Takes the lock until Release, but for a minute at most, so that a copy of this process
    // that waits for it without limit fails the test instead of hanging it.
    bool Hold() {
        if (TryToTake(LOCK_EX) != 0) return false;
        guard_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, 1min, [this] { return done_; });
            ::flock(fd_, LOCK_UN);
        });
        return true;
    }

    void Release() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_one();
        ::flock(fd_, LOCK_UN);
    }

  private:
    int fd_;
    std::thread guard_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
};

// While the file is written, from before the new bytes go out until the rename, no other copy
// can take the lock, not even to share it; afterwards it is free again.
TEST_F(TwoCopies, LockIsExclusiveWhileTheFileIsWritten) {
    Copy a;
    ASSERT_TRUE(a.scores.OpenScoreFile(folder_));
    OtherCopysLock other(folder_);
    std::vector<std::string> tries;
    a.scores.ObserveWrites([&](ReplaceStep step) {
        if (step != ReplaceStep::kWritten && step != ReplaceStep::kRenamed) return;
        const int error = other.TryToTake(LOCK_SH);
        tries.push_back(error == 0 ? "taken" : std::strerror(error));
        other.Release();
    });

    a.Record("Ann", 500);
    const std::string busy = std::strerror(EWOULDBLOCK);
    EXPECT_EQ(tries, (std::vector<std::string>{busy, busy}));
    EXPECT_EQ(other.TryToTake(LOCK_EX), 0) << "the lock was kept after the write";
    EXPECT_EQ(ReadScoreFile(), FileBytes({{"Ann", 500, 50}}));
}

// The copy that holds the lock writes its result and lets go while this copy waits for it: this
// copy reads the table again once it has the lock, so that result is kept.
TEST_F(TwoCopies, ResultWrittenWhileThisCopyWaitsForTheLockIsKept) {
    WaitClock clock;
    Copy a(clock.Wait()), b;
    ASSERT_TRUE(a.scores.OpenScoreFile(folder_));
    ASSERT_TRUE(b.scores.OpenScoreFile(folder_));
    OtherCopysLock bSaving(folder_);
    ASSERT_TRUE(bSaving.Hold());
    bool bSaved = false;
    clock.betweenTries = [&] {
        if (std::exchange(bSaved, true)) return;
        bSaving.Release();
        b.Record("Bob", 200);
    };

    a.Record("Ann", 500);
    EXPECT_EQ(a.dialogs.shown, std::vector<std::string>{kPrompt});
    EXPECT_EQ(ReadScoreFile(), FileBytes({{"Ann", 500, 50}, {"Bob", 200, 20}}));
    EXPECT_EQ(clock.Waited(), 1ms);
}

// A copy stopped inside its save (Ctrl+Z, a debugger, an fsync on a stalled disk) holds the lock
// for as long as it stays stopped; here it stops in its first start's write of the blank table.
// A copy started meanwhile waits half a second for the lock at its start and again at its
// result, says the result is not saved, keeps it, and saves it with its next game once the
// other has gone on.
TEST_F(TwoCopies, CopyStoppedInItsSaveHoldsTheOtherBackHalfASecondAtATime) {
    int stopped[2], goOn[2];
    ASSERT_EQ(::pipe(stopped), 0);
    ASSERT_EQ(::pipe(goOn), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Copy b;
        bool first = true;
        b.scores.ObserveWrites([&](ReplaceStep step) {
            if (step != ReplaceStep::kWritten || !std::exchange(first, false)) return;
            if (::write(stopped[1], "+", 1) != 1) ::_exit(1);
            // A minute's guard: a copy that waits for the lock without limit is let through.
            pollfd told{goOn[0], POLLIN, 0};
            ::poll(&told, 1, 60'000);
        });
        if (!b.scores.OpenScoreFile(folder_)) ::_exit(2);
        b.Record("Bob", 200);
        ::_exit(b.dialogs.shown.size() == 1 ? 0 : 3);
    }
    ::close(stopped[1]);
    char token;
    ASSERT_EQ(::read(stopped[0], &token, 1), 1);

    WaitClock clock;
    Copy a(clock.Wait());
    EXPECT_FALSE(a.scores.OpenScoreFile(folder_));
    EXPECT_EQ(clock.Waited(), 500ms);
    a.Record("Ann", 500);
    EXPECT_EQ(clock.Waited(), 1000ms);
    EXPECT_EQ(
        a.dialogs.shown,
        (std::vector<std::string>{
            kPrompt, NotSavedBox(ScoreFile(), "another copy of Plokka is still saving to it")}));
    EXPECT_EQ(Encoded(a.state.Scores), FileBytes({{"Ann", 500, 50}}));
    EXPECT_FALSE(std::filesystem::exists(ScoreFile()));

    EXPECT_EQ(::write(goOn[1], "+", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int fd : {stopped[0], goOn[0], goOn[1]}) ::close(fd);
    EXPECT_EQ(ReadScoreFile(), FileBytes({{"Bob", 200, 20}}));

    a.Record("Nobody", 0);
    EXPECT_EQ(a.dialogs.shown.size(), 2u);
    EXPECT_EQ(ReadScoreFile(), FileBytes({{"Ann", 500, 50}, {"Bob", 200, 20}}));
    EXPECT_EQ(clock.Waited(), 1000ms) << "a free lock was waited for";
}

// Two real processes, each started on the file as it was before either recorded anything,
// record seven results each: in strict turns, which loses every result of one copy to a copy
// that writes its own table; and both at once, as fast as they can, many times over.
struct Schedule {
    const char* name;
    bool inTurns;
    int rounds;
};

void PrintTo(const Schedule& s, std::ostream* os) { *os << s.name; }

class TwoProcesses : public TempFolder, public ::testing::WithParamInterface<Schedule> {};

constexpr int kResultsEach = 7;

std::string NameOf(int copy, int game) {
    return std::string(1, static_cast<char>('A' + copy)) + std::to_string(game);
}

int32_t PointsOf(int copy, int game) { return 100 + 2 * game + copy; }

TEST_P(TwoProcesses, KeepEveryResultOfBoth) {
    for (int round = 0; round < GetParam().rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove(ScoreFile());
        // turn[c] is read by copy c before each of its results; in turns, each copy passes the
        // turn on to the other after its result, otherwise the start alone is given.
        int turn[2][2], opened[2];
        ASSERT_EQ(::pipe(turn[0]), 0);
        ASSERT_EQ(::pipe(turn[1]), 0);
        ASSERT_EQ(::pipe(opened), 0);
        pid_t children[2];
        for (int copy = 0; copy < 2; ++copy) {
            children[copy] = ::fork();
            ASSERT_GE(children[copy], 0);
            if (children[copy] != 0) continue;
            // A clock that stands still: a copy waits for the other's lock as long as it takes, as
            // a loaded disk may make a flush outlast the patience, which other tests try.
            Copy self(LockWait{LockWait::SleepBetweenTries,
                               [] { return std::chrono::steady_clock::time_point(); }});
            if (!self.scores.OpenScoreFile(folder_) || ::write(opened[1], "+", 1) != 1) ::_exit(1);
            char token;
            if (!GetParam().inTurns && ::read(turn[copy][0], &token, 1) != 1) ::_exit(2);
            for (int game = 0; game < kResultsEach; ++game) {
                if (GetParam().inTurns && ::read(turn[copy][0], &token, 1) != 1) ::_exit(2);
                self.Record(NameOf(copy, game), PointsOf(copy, game));
                if (GetParam().inTurns && ::write(turn[1 - copy][1], "+", 1) != 1) ::_exit(3);
            }
            ::_exit(self.dialogs.shown.size() == kResultsEach ? 0 : 4);
        }
        // Both copies have read the file before the first result.
        char token;
        for (int copy = 0; copy < 2; ++copy) EXPECT_EQ(::read(opened[0], &token, 1), 1);
        EXPECT_EQ(::write(turn[0][1], "+", 1), 1);
        if (!GetParam().inTurns) {
            EXPECT_EQ(::write(turn[1][1], "+", 1), 1);
        }
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        for (int* ends : {turn[0], turn[1], opened}) {
            ::close(ends[0]);
            ::close(ends[1]);
        }

        const ScoreTable table = TableIn(ReadScoreFile());
        for (int copy = 0; copy < 2; ++copy) {
            for (int game = 0; game < kResultsEach; ++game) {
                EXPECT_TRUE(Holds(table, NameOf(copy, game), PointsOf(copy, game)))
                    << NameOf(copy, game) << " is lost";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Schedules, TwoProcesses,
                         ::testing::Values(Schedule{"InTurns", true, 5},
                                           Schedule{"AtOnce", false, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
