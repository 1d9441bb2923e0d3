/*
 * Checks the text rows that ScoreListLines makes from a table, then the window that prints them on
 * its list. The fixture's window and both button callbacks write to one log, so a test can compare
 * the order of showing, hiding and leaving. The list is filled when the window first loads, by
 * Show or by PrintScoreList, and after that only PrintScoreList prints it again.
 */
#include "scores/ScoreList.h"

#include <gtest/gtest.h>

#include "Fakes.h"
#include "scores/HighScoreWindow.h"

namespace {

std::vector<std::string> PrintedText(const Surface& surface) {
    std::vector<std::string> text;
    for (const PrintedLine& line : surface.Lines()) text.push_back(line.text);
    return text;
}

// A row is 35 characters: 15 of name, then points and lines, each right-aligned in 10. The rows
// start at index 2, after the header and an empty line.
TEST(ScoreList, BlankTableGivesFifteenRowsOfSpacesAndZeros) {
    std::vector<std::string> expected{"    Name           Points       Lines", ""};
    for (int k = 0; k < 15; ++k) expected.push_back(std::string(15, ' ') + "         0         0");
    EXPECT_EQ(ScoreListLines(ScoreTable{}, kShortHeader), expected);
    EXPECT_EQ(expected[2].size(), 35u);
}

// Ten digits fill a field and leave no gap before the next. The 11 characters of -2147483648 are
// printed whole and push the lines column one place right. The name byte EB comes out as the two
// UTF-8 bytes C3 AB.
TEST(ScoreList, NumbersFillTheirFieldsOrOverflowWhole) {
    ScoreTable table;
    table.EntryNames[0] = "ABCDEFGHIJKLMNO";
    table.EntryPoints[0] = 1234567890;
    table.EntryLines[0] = 2147483647;
    table.EntryNames[1] = "Zo\xEB           ";
    // Written as a subtraction because 2147483648 does not fit in an int literal.
    table.EntryPoints[1] = -2147483647 - 1;
    table.EntryLines[1] = 42;
    const auto lines = ScoreListLines(table, kLongHeader);
    EXPECT_EQ(lines[0], "    Name           Points          Lines");
    EXPECT_EQ(lines[2], "ABCDEFGHIJKLMNO12345678902147483647");
    EXPECT_EQ(lines[3], "Zo\xC3\xAB           -2147483648        42");
}

class HighScoreWindowTest : public ::testing::Test {
  protected:
    // The order of these members matters: the window is given the log's address, and the logic is
    // built from the state and the window.
    EventLog log;
    SharedState state;
    FakeWindow window{"frmHighScore", &log};
    HighScoreWindow logic{
        state, window, {[this] { log.push_back("quit"); }, [this] { log.push_back("menu"); }}};
};

TEST_F(HighScoreWindowTest, FirstPrintingLoadsWithTheLongHeaderBeforeItsOwn) {
    std::vector<std::string> headers;
    logic.List().SetChangeHandler([&] {
        // With exactly one line on the list, that line is the header just printed, so each
        // printing is noted once.
        if (logic.List().Lines().size() == 1) headers.push_back(logic.List().Lines()[0].text);
    });
    logic.PrintScoreList(kShortHeader);
    logic.PrintScoreList(kShortHeader);
    EXPECT_EQ(headers,
              (std::vector<std::string>{std::string(kLongHeader), std::string(kShortHeader),
                                        std::string(kShortHeader)}));
    // Header, empty line and 15 rows: each printing replaces the one before.
    EXPECT_EQ(logic.List().Lines().size(), 17u);
    EXPECT_EQ(logic.ButtonCaption(), "&Main Menu");
    EXPECT_TRUE(log.empty());
}

TEST_F(HighScoreWindowTest, ListShowsTheTableInCourierOnLightBlue) {
    logic.PrintScoreList(kShortHeader);
    EXPECT_EQ(logic.List().BackColor(), 0xFF8080);
    EXPECT_EQ(logic.List().Point(5, 5), 0xFF8080);
    EXPECT_EQ(logic.List().Font().family, "Courier");
    EXPECT_EQ(logic.List().Font().pointSize, 12);
    EXPECT_EQ(PrintedText(logic.List()), ScoreListLines(state.Scores, kShortHeader));
}

TEST_F(HighScoreWindowTest, CaptionAtLoadFollowsGameHalted) {
    // Each case needs a new window, since the caption is chosen only at the first load.
    for (const bool halted : {false, true}) {
        SharedState s;
        s.GameHalted = halted;
        FakeWindow w("frmHighScore");
        HighScoreWindow view(s, w, {});
        view.Show();
        EXPECT_TRUE(w.visible);
        EXPECT_EQ(view.ButtonCaption(), halted ? "&End" : "&Main Menu");
        EXPECT_EQ(PrintedText(view.List()), ScoreListLines(s.Scores, kLongHeader));
    }
}

TEST_F(HighScoreWindowTest, ShowingAgainKeepsTheListAsPrinted) {
    logic.PrintScoreList(kShortHeader);
    logic.Show();
    logic.ClickMain();
    state.Scores.EntryPoints[0] = 800;
    state.GameHalted = true;
    logic.Show();
    EXPECT_EQ(PrintedText(logic.List())[2], std::string(15, ' ') + "         0         0");
    EXPECT_EQ(logic.ButtonCaption(), "&Main Menu");
}

TEST_F(HighScoreWindowTest, CaptionSetBeforeLoadIsNotOverwrittenByTheLoad) {
    logic.SetButtonCaption("&End");
    logic.Show();
    EXPECT_EQ(logic.ButtonCaption(), "&End");
    EXPECT_EQ(PrintedText(logic.List())[0], kLongHeader);
}

TEST_F(HighScoreWindowTest, ButtonGoesBackToTheMenuUntilAGameIsHalted) {
    logic.Show();
    logic.ClickMain();
    EXPECT_EQ(log, (EventLog{"frmHighScore show", "frmHighScore hide", "menu"}));

    // The caption still reads "&Main Menu" from the first visit; the button ends the program
    // all the same.
    log.clear();
    state.GameHalted = true;
    logic.Show();
    logic.ClickMain();
    // Quitting does not hide the window first, unlike the way back to the menu.
    EXPECT_EQ(log, (EventLog{"frmHighScore show", "quit"}));
    EXPECT_EQ(logic.ButtonCaption(), "&Main Menu");
}

}  // namespace
