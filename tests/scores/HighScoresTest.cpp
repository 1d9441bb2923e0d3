/*
 * Tests the 345-byte score record and how a score table is opened, shown, sorted and saved. The
 * file tests mostly put a Highscore.dat into a temporary folder, open it through HighScores, set
 * the points and the typed name, and call RecordHighScore. The table lives in the shared state, so
 * they compare the bytes on disk and the encoded table in memory with the same expected record.
 * Opening comes before recording, since it loads or blanks the table that the new result is
 * measured against.
 */
#include "scores/HighScores.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "Fakes.h"
#include "ScoreFileFixture.h"
#include "scores/ScoreCodec.h"

namespace {

// The record holds fifteen names of 15 bytes, then fifteen points from byte 225 and fifteen line
// counts from byte 285, both as signed 32-bit numbers with the low byte first.
TEST(ScoreCodec, ReadsAndWritesHandMadeRecord) {
    Bytes bytes(345, 0);
    std::fill(bytes.begin(), bytes.begin() + 225, ' ');
    std::copy_n("Anna", 4, bytes.begin());
    bytes[210] = 0xE9;  // first byte of name 15
    const Bytes points1 = {0x04, 0x03, 0x02, 0x01}, lines1 = {0xFE, 0xFF, 0xFF, 0xFF};
    // The largest and the smallest 32-bit values, so a lost sign or a swapped byte order shows.
    const Bytes points15 = {0xFF, 0xFF, 0xFF, 0x7F}, lines15 = {0x00, 0x00, 0x00, 0x80};
    std::copy(points1.begin(), points1.end(), bytes.begin() + 225);
    std::copy(lines1.begin(), lines1.end(), bytes.begin() + 285);
    // The last entry has index 14, so its points start at 225 + 14 * 4 = 281 and its lines at 285
    // + 14 * 4 = 341, which ends exactly at byte 345.
    std::copy(points15.begin(), points15.end(), bytes.begin() + 281);
    std::copy(lines15.begin(), lines15.end(), bytes.begin() + 341);

    const ScoreTable table =
        DecodeScoreTable(std::span<const unsigned char, 345>(bytes.data(), 345));
    EXPECT_EQ(table.EntryNames[0], "Anna           ");
    EXPECT_EQ(table.EntryNames[14], "\xE9              ");
    EXPECT_EQ(table.EntryNames[1], std::string(15, ' '));
    EXPECT_EQ(table.EntryPoints[0], 0x01020304);
    EXPECT_EQ(table.EntryLines[0], -2);
    EXPECT_EQ(table.EntryPoints[14], 2147483647);
    EXPECT_EQ(table.EntryLines[14], INT32_MIN);
    EXPECT_EQ(table.EntryPoints[1], 0);
    // Encoding must give back the very bytes that were read, padding included.
    EXPECT_EQ(Encoded(table), bytes);
}

// A name that kept its own length would shift all the fields after it, so twenty characters are
// cut to fifteen and two are padded with spaces.
TEST(ScoreCodec, FitsNamesOfWrongLengthToTheirField) {
    ScoreTable table;
    table.EntryNames[0] = "ABCDEFGHIJKLMNOPQRST";
    table.EntryNames[1] = "Al";
    EXPECT_EQ(Encoded(table), FileBytes({{"ABCDEFGHIJKLMNO"}, {"Al"}}));
}

class ScoreFileTest : public TempFolder {
  protected:
    SharedState state;
    FakeDialogs dialogs;

    // Opens the folder's file in a new run, as the next start of the program would.
    bool OpenInNewRun() {
        // The object is gone when this returns, while `state` outlives it; a test that must prove
        // a reload clears state.Scores first.
        HighScores next(state, dialogs);
        return next.OpenScoreFile(folder_);
    }
};

// A file of any length but 345 bytes gets a blank table, is cut to 345 bytes, and keeps the
// results entered afterwards through the next start.
class ScoreFileLength : public ScoreFileTest, public ::testing::WithParamInterface<long> {};

TEST_P(ScoreFileLength, IsResetOnceThenKeepsLaterResults) {
    const long length = GetParam();
    // A length of -1 writes nothing and stands for a missing file.
    if (length >= 0) WriteScoreFile(Bytes(static_cast<std::size_t>(length), 'x'));
    // A leftover value that must vanish, which shows that opening blanks the table in memory as
    // well as on disk.
    state.Scores.EntryPoints[0] = 99;
    {
        HighScores scores(state, dialogs);
        ASSERT_TRUE(scores.OpenScoreFile(folder_));
        EXPECT_EQ(ReadScoreFile(), FileBytes({}));
        EXPECT_EQ(Encoded(state.Scores), FileBytes({}));

        state.Points = 500;
        state.LineCount = 12;
        dialogs.inputAnswers = {"Kim"};
        scores.RecordHighScore();
    }
    // With the memory emptied, Kim's result can come back only from the file.
    state.Scores = ScoreTable{};
    ASSERT_TRUE(OpenInNewRun());
    EXPECT_EQ(ReadScoreFile(), FileBytes({{"Kim", 500, 12}}));
    EXPECT_EQ(Encoded(state.Scores), FileBytes({{"Kim", 500, 12}}));
}

// 344 and 346 miss the right length by one byte on either side.
INSTANTIATE_TEST_SUITE_P(Lengths, ScoreFileLength, ::testing::Values(-1, 0, 344, 346, 1 << 20),
                         [](const auto& info) {
                             // Test names may not contain a minus sign, so -1 needs a word of its
                             // own.
                             return info.param < 0 ? std::string("Missing")
                                                   : "Bytes" + std::to_string(info.param);
                         });

TEST_F(ScoreFileTest, LoadsAnyRecordOf345BytesAsItIs) {
    // No real table looks like this, yet the length alone decides: four 0xFF bytes read as -1 and
    // the names stay as they are.
    Bytes bytes(345, 0xFF);
    WriteScoreFile(bytes);
    HighScores scores(state, dialogs);
    ASSERT_TRUE(scores.OpenScoreFile(folder_));
    EXPECT_EQ(state.Scores.EntryNames[7], std::string(15, '\xFF'));
    EXPECT_EQ(state.Scores.EntryPoints[14], -1);
    EXPECT_EQ(state.Scores.EntryLines[0], -1);
    EXPECT_EQ(ReadScoreFile(), bytes);
}

TEST_F(ScoreFileTest, KeepsNamesAndNumbersAcrossRuns) {
    // Bo's -5 stands above the zeros of the blank entries, so a sort on opening would change the
    // order and be noticed. The \xFC is a single byte in the file, which leaves nine spaces after
    // the six characters of that name.
    const Bytes stored = FileBytes({{"J\xFCrgen", 4000, 40}, {"  Ann", 300, 3}, {"Bo", -5, 0}});
    WriteScoreFile(stored);
    ASSERT_TRUE(OpenInNewRun());
    EXPECT_EQ(state.Scores.EntryNames[0], "J\xFCrgen         ");
    EXPECT_EQ(state.Scores.EntryNames[1], "  Ann          ");
    // The second opening shows that the first left the file as it was.
    ASSERT_TRUE(OpenInNewRun());
    EXPECT_EQ(Encoded(state.Scores), stored);
    EXPECT_EQ(ReadScoreFile(), stored);
}

// Places where Highscore.dat cannot be opened as a file. They hold even for root, whom file
// permissions do not stop.
struct OpenFailure {
    const char* name;
    // Sets up the obstacle inside `folder` and returns the path to open, which may differ from
    // `folder`.
    std::function<std::filesystem::path(const std::filesystem::path& folder)> prepare;
    // The system's wording for the failure, expected inside the message box.
    const char* error;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const OpenFailure& c, std::ostream* os) { *os << c.name; }

class ScoreFileOpenFailure : public ScoreFileTest,
                             public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(ScoreFileOpenFailure, LeavesABlankTableThatStillTakesResultsAndSaysTheyAreNotSaved) {
    const std::filesystem::path target = GetParam().prepare(folder_);
    state.Scores.EntryPoints[0] = 99;
    HighScores scores(state, dialogs);
    EXPECT_FALSE(scores.OpenScoreFile(target));
    EXPECT_EQ(Encoded(state.Scores), FileBytes({}));

    state.Points = 70;
    state.LineCount = 7;
    dialogs.inputAnswers = {"Max"};
    scores.RecordHighScore();
    EXPECT_EQ(Encoded(state.Scores), FileBytes({{"Max", 70, 7}}));
    // The list also covers the opening, so the failed open shows no box itself; the message comes
    // after the name has been asked for.
    EXPECT_EQ(dialogs.shown,
              (std::vector<std::string>{kPrompt,
                                        NotSavedBox(target / "Highscore.dat", GetParam().error)}));
}

// The four obstacles are a directory in the file's place, a file in the folder's place, a folder
// that does not exist, and a named pipe, which has the right name but is not a regular file.
INSTANTIATE_TEST_SUITE_P(
    Places, ScoreFileOpenFailure,
    ::testing::Values(OpenFailure{"DirectoryOfThatName",
                                  [](const std::filesystem::path& folder) {
                                      std::filesystem::create_directory(folder / "Highscore.dat");
                                      return folder;
                                  },
                                  "Is a directory"},
                      OpenFailure{"FolderIsARegularFile",
                                  [](const std::filesystem::path& folder) {
                                      std::ofstream(folder / "plain") << "x";
                                      return folder / "plain";
                                  },
                                  "Not a directory"},
                      OpenFailure{
                          "FolderMissing",
                          [](const std::filesystem::path& folder) { return folder / "gone"; },
                          "No such file or directory"},
                      OpenFailure{"NotARegularFile",
                                  [](const std::filesystem::path& folder) {
                                      ::mkfifo((folder / "Highscore.dat").c_str(), 0644);
                                      return folder;
                                  },
                                  "Invalid argument"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreFileTest, FailedOpenLeavesTheDirectoryOfThatNameAlone) {
    std::filesystem::create_directory(ScoreFile());
    HighScores scores(state, dialogs);
    EXPECT_FALSE(scores.OpenScoreFile(folder_));
    // Five points beat a blank table, so there is a result to save and a reason to touch the path.
    state.Points = 5;
    scores.RecordHighScore();
    EXPECT_TRUE(std::filesystem::is_directory(ScoreFile()));
    // Still a directory and still empty: it was neither replaced by a file nor used as a place to
    // put one.
    EXPECT_TRUE(std::filesystem::is_empty(ScoreFile()));
}

// Entry 2 stands above entry 1, so a test can tell whether the table was sorted and written.
std::vector<Entry> UnsortedTable() {
    std::vector<Entry> entries;
    for (int k = 1; k <= 14; ++k) {
        // Appended, as "E" + std::to_string(k) makes GCC 12 warn falsely (-Wrestrict) in Release.
        std::string name = "E";
        name += std::to_string(k);
        // Entry k has k lines, so entries with the same 20 points can still be told apart after
        // sorting.
        entries.push_back({name, k == 2 ? 70 : 20, k});
    }
    entries.push_back({"E15", 10, 15});
    return entries;
}

// Swapping the first two entries is all the sorting the table needs. `last` must have no more than
// 20 points, or it would not belong at the end.
std::vector<Entry> SortedWithLast(Entry last) {
    std::vector<Entry> entries = UnsortedTable();
    std::swap(entries[0], entries[1]);
    entries[14] = last;
    return entries;
}

struct ComparisonCase {
    const char* name;
    std::vector<Entry> before;
    int32_t points;
    // The boxes expected, in order; empty when the player must not be asked.
    std::vector<std::string> boxes;
    std::vector<Entry> after;
};

void PrintTo(const ComparisonCase& c, std::ostream* os) { *os << c.name; }

class RecordComparison : public ScoreFileTest,
                         public ::testing::WithParamInterface<ComparisonCase> {};

TEST_P(RecordComparison, EntersSortsAndWritesAsTheResultDeserves) {
    const ComparisonCase& c = GetParam();
    WriteScoreFile(FileBytes(c.before));
    HighScores scores(state, dialogs);
    ASSERT_TRUE(scores.OpenScoreFile(folder_));

    state.Points = c.points;
    state.LineCount = 3;
    // Offered in all cases, so a result that should be refused would show up as Neo in the file.
    dialogs.inputAnswers = {"Neo"};
    scores.RecordHighScore();
    EXPECT_EQ(dialogs.shown, c.boxes);
    EXPECT_EQ(ReadScoreFile(), FileBytes(c.after));
    EXPECT_EQ(Encoded(state.Scores), FileBytes(c.after));
}

// The last entry has 10 points. A result of 9 leaves even the wrong order alone, 10 asks nothing
// but sorts, and 11 replaces E15 and stays last. With 100, Neo also pushes E15 out, then rises
// above E2 while the entries with 20 points keep their order.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordComparison,
    ::testing::Values(
        ComparisonCase{
            "BelowLastIsNeitherSortedNorWritten", UnsortedTable(), 9, {}, UnsortedTable()},
        ComparisonCase{"AboveLastTakesItsPlace",
                       UnsortedTable(),
                       11,
                       {kPrompt},
                       SortedWithLast({"Neo", 11, 3})},
        ComparisonCase{"EqualToLastEntersNothingButSorts",
                       UnsortedTable(),
                       10,
                       {},
                       SortedWithLast({"E15", 10, 15})},
        ComparisonCase{"BestRisesToTheTop",
                       UnsortedTable(),
                       100,
                       {kPrompt},
                       {{"Neo", 100, 3},
                        {"E2", 70, 2},
                        {"E1", 20, 1},
                        {"E3", 20, 3},
                        {"E4", 20, 4},
                        {"E5", 20, 5},
                        {"E6", 20, 6},
                        {"E7", 20, 7},
                        {"E8", 20, 8},
                        {"E9", 20, 9},
                        {"E10", 20, 10},
                        {"E11", 20, 11},
                        {"E12", 20, 12},
                        {"E13", 20, 13},
                        {"E14", 20, 14}}},
        ComparisonCase{"ZeroOnABlankTableAsksNothing", {}, 0, {}, {}},
        ComparisonCase{"NegativeOnABlankTableChangesNothing", {}, -1, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sorting must keep the order of equal entries: the new 80 takes the last place first, and has to
// end up below C, D and E.
TEST_F(ScoreFileTest, EqualPointsKeepTheOlderResultsAbove) {
    std::vector<Entry> before = {{"A", 100}, {"B", 90}, {"C", 80}, {"D", 80}, {"E", 80},
                                 {"F", 70},  {"G", 60}, {"H", 50}, {"I", 40}, {"J", 30},
                                 {"K", 20},  {"L", 15}, {"M", 12}, {"N", 11}, {"Last", 10}};
    WriteScoreFile(FileBytes(before));
    HighScores scores(state, dialogs);
    ASSERT_TRUE(scores.OpenScoreFile(folder_));

    state.Points = 80;
    state.LineCount = 8;
    dialogs.inputAnswers = {"New"};
    scores.RecordHighScore();

    std::vector<Entry> after(before.begin(), before.begin() + 5);
    after.push_back({"New", 80, 8});
    // F to N move down one place; index 14, the entry with 10 points, drops out.
    after.insert(after.end(), before.begin() + 5, before.begin() + 14);
    EXPECT_EQ(ReadScoreFile(), FileBytes(after));
}

struct NameCase {
    const char* name;
    std::optional<std::string> typed;  // nullopt: the preset confirmed unchanged
    // The full field as bytes of the file's code page, padded to fifteen, since it is also
    // compared with the name in memory.
    std::string stored;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class RecordName : public ScoreFileTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(RecordName, IsStoredAsFifteenCharactersOfTheFilesCodePage) {
    HighScores scores(state, dialogs);
    ASSERT_TRUE(scores.OpenScoreFile(folder_));
    // One point is enough to beat the zeros of a blank table; the line count stays 0.
    state.Points = 1;
    dialogs.inputAnswers = {GetParam().typed};
    scores.RecordHighScore();
    EXPECT_EQ(ReadScoreFile(), FileBytes({{GetParam().stored, 1, 0}}));
    EXPECT_EQ(state.Scores.EntryNames[0], GetParam().stored);
}

// Typed names are UTF-8, stored ones take one byte per character. The euro sign shrinks from three
// bytes to \x80, and the two Japanese characters become one question mark apiece. Sixteen accented
// letters take 32 bytes as typed; cutting those to 15 bytes before converting would leave seven
// and a half letters, so the cut has to come after.
INSTANTIATE_TEST_SUITE_P(
    Names, RecordName,
    ::testing::Values(NameCase{"PresetKept", std::nullopt, "Top Ten        "},
                      NameCase{"Cancelled", "", std::string(15, ' ')},
                      NameCase{"Short", "Bo", "Bo             "},
                      NameCase{"ExactlyFifteen", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
                      NameCase{"TwentyCharacters", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
                      NameCase{"LeadingSpaces", "   Lee", "   Lee         "},
                      NameCase{"LatinLetters", "Zo\xC3\xAB \xE2\x82\xAC", "Zo\xEB \x80          "},
                      NameCase{"CountedAfterConversion",
                               "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                               "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                               std::string(15, '\xE9')},
                      NameCase{"NonLatinBecomesQuestionMarks", "\xE6\x97\xA5\xE6\x9C\xAC",
                               "??             "}),
    [](const auto& info) { return std::string(info.param.name); });

// A Highscore.dat the player may read but not write (another user's install, a read-only disk)
// still shows its results, takes new ones in memory and is never written. Root ignores file
// permissions, so a root run opens the file as an unprivileged user in a child process.
TEST_F(ScoreFileTest, ReadOnlyFileStillShowsItsTable) {
    using std::filesystem::perms;
    const Bytes stored = FileBytes({{"Ada", 900, 9}});
    WriteScoreFile(stored);
    std::filesystem::permissions(ScoreFile(),
                                 perms::owner_read | perms::group_read | perms::others_read);
    // The folder loses its write permission too, so the file cannot be replaced by a new one of
    // the same name. The execute bits stay, as without them the file could not be reached.
    std::filesystem::permissions(folder_, perms::owner_read | perms::owner_exec |
                                              perms::group_read | perms::group_exec |
                                              perms::others_read | perms::others_exec);
    // Giving up root cannot be undone, so it happens in a child and the test process keeps its
    // rights. A failed expectation in the child would not reach the parent, so the outcome travels
    // in the exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group has to change first, because after setuid the process may no longer change it.
        // Status 2 tells a failed switch of user from a failed check, which gives 1.
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
        SharedState childState;
        FakeDialogs childDialogs;
        childDialogs.inputAnswers = {"Eve"};
        HighScores scores(childState, childDialogs);
        // Expected to be false although the table loads: the return value says whether results can
        // be saved, not whether they can be shown.
        const bool opened = scores.OpenScoreFile(folder_);
        const bool loaded = Encoded(childState.Scores) == stored;
        childState.Points = 1000;
        scores.RecordHighScore();
        const bool entered =
            Encoded(childState.Scores) == FileBytes({{"Eve", 1000, 0}, {"Ada", 900, 9}});
        ::_exit(!opened && loaded && entered ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The parent reads the file again, since the child's checks cover only its own memory.
    EXPECT_EQ(ReadScoreFile(), stored);
}

}  // namespace
