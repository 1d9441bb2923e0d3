// Two copies of the program started from one folder, each with its own table in memory, record
// their results in Highscore.dat: none loses the other's.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Fakes.h"
#include "ScoreFileFixture.h"
#include "scores/HighScores.h"
#include "scores/ScoreCodec.h"

namespace {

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
    SharedState state;
    PromptDialogs dialogs;
    HighScores scores{state, dialogs};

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
            Copy self;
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
