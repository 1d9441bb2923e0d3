/*
 * Checks how a piece falls, lands and settles, and how the settle clears rows, scores, raises the
 * level and brings in the next piece. A test sets the state and paints the board, calls Drop, then
 * reads back the state, board, panels and event log. The board exists only as colours on pic1, so
 * whatever Drop should see must be painted before the call. Positions are in board units, ten to a
 * cell: x 30, y 100 is column 3, row 10.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CoreWorld.h"

namespace {

// What a counter panel shows for the value: a space before it and the caret after. Built by
// appending, as " " + std::to_string(...) makes GCC 12 warn falsely (-Wrestrict) in Release.
std::string PanelText(long long value) {
    // The '|' is the mark Text puts after each printed line, so a match also shows that the panel
    // holds exactly one line: 40 gives " 40|".
    std::string text = " ";
    text += std::to_string(value);
    text += '|';
    return text;
}

using Rows = std::vector<std::pair<int, std::string>>;

// Rows not named are expected to be pure background, so a comparison also catches stray cells
// anywhere on the 21 rows.
std::vector<std::string> BoardWith(const Rows& rows) {
    std::vector<std::string> board(21, "..........");
    for (const auto& [r, pattern] : rows) board[r] = pattern;
    return board;
}

// The expected picture comes from the same DrawNextPreview, so a match shows which kind was drawn,
// not that its shape is right.
std::string PreviewOf(int16_t kind) {
    CoreWorld world;
    world.state.NextKind = kind;
    world.playfield.DrawNextPreview();
    return world.Preview();
}

// Predicts the kind drawn by the first settle in a fresh CoreWorld, which seeds its generator with
// 12345. It holds only while nothing else draws a number before that.
int16_t FirstRandomKind(uint32_t seed) {
    Random random(seed);
    return static_cast<int16_t>(random.Below(7) + 1);
}

TEST(Drop, TickMovesThePieceDownOneRow) {
    CoreWorld world;
    world.Place(5, 1, 30, 0);
    world.playfield.DrawPiece();
    world.drop.Tick();
    EXPECT_EQ(world.state.PieceY, 10);
    // Row 0 must be blank again: the tick erases the old cells as well as drawing the new ones.
    EXPECT_EQ(world.Board(), BoardWith({{1, "....5....."}, {2, "...555...."}}));
    EXPECT_TRUE(world.events.log.empty());
}

struct LandingCase {
    const char* name;
    int16_t kind, turn, x, y;
    std::optional<std::pair<int, int>> taken;
    bool settles;
};

TEST(Drop, TestLandingSettlesWhenACellBelowIsTaken) {
    // A standing bar at y 170 fills rows 17 to 20 and rests on the floor; at y 160 row 20 is still
    // free. The square at y 100 fills columns 3 and 4 of rows 10 and 11, so a cell at (4, 12)
    // stops it and one at (5, 12) does not. A kind or turn without probes never settles, even in
    // row 20.
    const LandingCase cases[] = {
        {"standing bar on the floor", 2, 2, 30, 170, {}, true},
        {"standing bar one row higher", 2, 4, 30, 160, {}, false},
        {"square on a cell", 1, 1, 30, 100, {{4, 12}}, true},
        {"square beside a cell", 1, 3, 30, 100, {{5, 12}}, false},
        {"square in turn 0 on the floor", 1, 0, 30, 190, {}, true},
        {"standing S on a cell", 6, 2, 30, 100, {{3, 11}}, true},
        {"lying Z under its overhang", 7, 1, 30, 100, {{3, 11}}, true},
        {"bar in turn 5 has no probes", 2, 5, 30, 200, {}, false},
        {"no kind 0", 0, 1, 30, 200, {}, false},
    };
    for (const LandingCase& test : cases) {
        SCOPED_TRACE(test.name);
        CoreWorld world;
        world.state.NextKind = 4;
        world.Place(test.kind, test.turn, test.x, test.y);
        world.playfield.DrawPiece();
        if (test.taken) world.Paint(test.taken->first, test.taken->second, 'a');
        world.drop.TestLanding();
        if (test.settles) {
            EXPECT_EQ(world.state.PieceX, 30);
            // Every case starts with x 30 and a y above 0, so it is y returning to 0 that shows
            // the piece was sent back to the spawn point.
            EXPECT_EQ(world.state.PieceY, 0);
            EXPECT_EQ(world.state.PieceKind, 4);
            EXPECT_EQ(world.state.PieceTurn, 1);
        } else {
            EXPECT_EQ(world.state.PieceX, test.x);
            EXPECT_EQ(world.state.PieceY, test.y);
            EXPECT_EQ(world.state.PieceKind, test.kind);
        }
    }
}

struct SettleCase {
    const char* name;
    Rows before;
    int16_t level;
    int16_t cleared;
    int32_t pointsAdded;
    Rows after;
};

TEST(Drop, SettleRemovesFullRowsAndScoresThem) {
    const std::string full(10, '#');
    // The score is 40, 100, 300 or 1200 for one to four rows, times the level plus one: three rows
    // at level 1 give 300 * 2 = 600. Four rows at level 27 give 33600, past the 16-bit limit of
    // 32767. A full row 0 has no row above to copy, so it ends up blank.
    const SettleCase cases[] = {
        {"one row",
         {{18, "c........."}, {19, "a.b......."}, {20, full}},
         2,
         1,
         40 * 3,
         {{19, "c........."}, {20, "a.b......."}}},
        {"rows 20 and 18",
         {{17, ".b........"}, {18, full}, {19, "a........."}, {20, full}},
         0,
         2,
         100,
         {{19, ".b........"}, {20, "a........."}}},
        {"three rows",
         {{17, "..c......."}, {18, full}, {19, full}, {20, full}},
         1,
         3,
         600,
         {{20, "..c......."}}},
        // At level 27 the four-row score no longer fits 16 bits.
        {"four rows",
         {{16, ".........a"}, {17, full}, {18, full}, {19, full}, {20, full}},
         27,
         4,
         1200 * 28,
         {{20, ".........a"}}},
        {"no full row", {{20, "#########."}}, 0, 0, 0, {{20, "#########."}}},
        {"top row is copied into row 1",
         {{0, "........c."}, {19, "a........."}, {20, full}},
         0,
         1,
         40,
         {{0, "........c."}, {1, "........c."}, {20, "a........."}}},
        {"full top row alone", {{0, full}, {20, "a........."}}, 0, 1, 40, {{20, "a........."}}},
        {"full top row over a full row",
         {{0, full}, {19, "a........."}, {20, full}},
         0,
         2,
         100,
         {{20, "a........."}}},
    };
    for (const SettleCase& test : cases) {
        SCOPED_TRACE(test.name);
        CoreWorld world;
        for (const auto& [r, pattern] : test.before) world.PaintRow(r, pattern);
        world.state.Level = test.level;
        // Starting from 1, even four rows bring the count only to 5, short of the ten that would
        // raise the level and change its panel.
        world.state.LineCount = 1;
        // Near the top of 32 bits, yet the largest score still fits: 2147000000 + 33600 is below
        // 2147483647.
        world.state.Points = 2'147'000'000;
        world.state.NextKind = 3;

        world.drop.SettlePiece();

        // Kind 3 is now the current piece but is absent from these rows: the settle alone does not
        // draw it.
        EXPECT_EQ(world.Board(), BoardWith(test.after));
        EXPECT_EQ(world.state.ClearedNow, test.cleared);
        EXPECT_EQ(world.state.LineCount, 1 + test.cleared);
        EXPECT_EQ(world.state.Points, 2'147'000'000 + test.pointsAdded);
        std::vector<std::string> expectedLog;
        if (test.cleared >= 1 && test.cleared <= 4) {
            // The sound plays to its end before the points are added.
            expectedLog.push_back("effect " + std::to_string(test.cleared) + " points 2147000000");
        }
        EXPECT_EQ(world.events.log, expectedLog);
        // The panels are expected in the case without a full row too, so a settle prints them
        // whether or not anything changed.
        EXPECT_EQ(Text(world.picpoint), PanelText(world.state.Points));
        EXPECT_EQ(Text(world.picLines), PanelText(world.state.LineCount));
        EXPECT_EQ(Text(world.PicLevel), PanelText(test.level));
        EXPECT_EQ(world.state.PieceKind, 3);
        EXPECT_EQ(world.state.NextKind, FirstRandomKind(12345));
        EXPECT_EQ(world.Preview(), PreviewOf(world.state.NextKind));
    }
}

TEST(Drop, LevelRisesEveryTenRowsDownToTheShortestInterval) {
    CoreWorld world;
    for (int16_t level = 1; level <= 17; ++level) {
        world.state.LineCount = static_cast<int16_t>(level * 10);
        world.drop.SettlePiece();
        EXPECT_EQ(world.state.Level, level);
        // Level 14 gives 3000 - 2800 = 200. Level 15 would give 0 by the same formula, so from
        // there on the interval stays at 40.
        EXPECT_EQ(world.tmrDrop.Interval(), level <= 14 ? 3000 - 200 * level : 40)
            << "level " << level;
        EXPECT_EQ(Text(world.PicLevel), PanelText(level));
    }

    // One level per settle, however many rows short the level is.
    CoreWorld behind;
    behind.state.LineCount = 35;
    behind.drop.SettlePiece();
    EXPECT_EQ(behind.state.Level, 1);
    behind.drop.SettlePiece();
    EXPECT_EQ(behind.state.Level, 2);
    behind.drop.SettlePiece();
    // The third settle reaches level 3; the fourth changes nothing, as level 4 needs 40 rows and
    // there are 35. The interval is then 3000 - 600 = 2400.
    behind.drop.SettlePiece();
    EXPECT_EQ(behind.state.Level, 3);
    EXPECT_EQ(behind.tmrDrop.Interval(), 2400);
}

TEST(Drop, RowThatRaisesTheLevelScoresAtTheOldLevel) {
    CoreWorld world;
    world.state.LineCount = 9;
    world.FillRows(20, 20);
    world.drop.SettlePiece();
    // The tenth row scores 40 * 1. Raising the level before scoring would give 40 * 2 = 80.
    EXPECT_EQ(world.state.Points, 40);
    EXPECT_EQ(world.state.Level, 1);
    EXPECT_EQ(world.tmrDrop.Interval(), 2800);
}

struct SpawnCase {
    const char* name;
    Rows board;
    bool gameOver;
};

TEST(Drop, SpawnTestRunsEndOfGameAndTheSettleGoesOn) {
    // The spawn test samples three board cells, (3, 0), (4, 0) and (4, 1), whatever the shape of
    // the new piece. The first is read at its corner, x 30, which belongs to column 3 and not to
    // column 2. A full row 1 covers (4, 1) but is gone before the samples are taken.
    const SpawnCase cases[] = {
        {"frame cell (0, 0)", {{0, "...a......"}}, true},
        {"frame cell (1, 0)", {{0, "....a....."}}, true},
        {"frame cell (1, 1)", {{1, "....a....."}}, true},
        {"the corner reads the cell right of it", {{0, "..a......."}}, false},
        {"frame cell (0, 1) is not sampled", {{1, "...a......"}}, false},
        {"frame cell (2, 0) is not sampled", {{0, ".....a...."}}, false},
        {"a full row is removed first", {{1, "##########"}}, false},
    };
    for (const SpawnCase& test : cases) {
        SCOPED_TRACE(test.name);
        CoreWorld world;
        for (const auto& [r, pattern] : test.board) world.PaintRow(r, pattern);
        world.state.NextKind = 6;
        world.state.PieceTurn = 3;
        // A new game started from the game-over question clears the preview; the settle still
        // draws it and sets the turn afterwards.
        world.events.onEndOfGame = [&] {
            // Both changes must be overwritten by the rest of the settle: the turn ends at 1, not
            // 2, and the preview shows the next kind.
            world.picPrev.Clear();
            world.state.PieceTurn = 2;
        };
        world.drop.SettlePiece();

        const int16_t next = FirstRandomKind(12345);
        std::vector<std::string> expectedLog;
        if (test.gameOver) {
            // At this call the new next kind has already been drawn, while the turn is still the
            // old piece's 3.
            expectedLog.push_back("end of game, next " + std::to_string(next) + ", turn 3");
        }
        // The full-row case also logs its sound, so only the game-over entries are compared.
        std::vector<std::string> gameOvers;
        for (const std::string& entry : world.events.log) {
            if (entry.starts_with("end of game")) gameOvers.push_back(entry);
        }
        EXPECT_EQ(gameOvers, expectedLog);
        EXPECT_EQ(world.state.PieceKind, 6);
        EXPECT_EQ(world.state.NextKind, next);
        EXPECT_EQ(world.state.PieceTurn, 1);
        EXPECT_EQ(world.Preview(), PreviewOf(next));
    }
}

TEST(Drop, TickAfterALandingErasesTheSpawnCellsAndShowsTheNewPieceInRowOne) {
    CoreWorld world;
    world.state.NextKind = 2;
    world.Place(1, 1, 0, 190);
    world.playfield.DrawPiece();
    world.PaintRow(0, "......c...");  // under the lying bar, but no spawn sample reads it

    // One tick does it all: the square settles on the floor, the bar enters in row 0 and then
    // moves to row 1. Erasing the bar from row 0 also wipes the 'c' in column 6, which the bar
    // covered.
    world.drop.Tick();

    EXPECT_TRUE(world.events.log.empty());
    EXPECT_EQ(world.state.PieceKind, 2);
    EXPECT_EQ(world.state.PieceX, 30);
    EXPECT_EQ(world.state.PieceY, 10);
    EXPECT_EQ(world.Board(),
              BoardWith({{1, "...2222..."}, {19, "11........"}, {20, "11........"}}));
}

TEST(Drop, DropRowsAboveCopiesEachRowDownAndKeepsTheTopRow) {
    CoreWorld world;
    world.PaintRow(0, "a.........");
    world.PaintRow(3, ".b........");
    world.PaintRow(4, "##########");
    world.PaintRow(5, "..c.......");
    // Height 45 lies in row 4. That row takes row 3, row 3 takes the blank row 2, and so on up to
    // row 1, which takes row 0; row 5 is below and stays.
    world.drop.DropRowsAbove(45);
    EXPECT_EQ(
        world.Board(),
        BoardWith({{0, "a........."}, {1, "a........."}, {4, ".b........"}, {5, "..c......."}}));

    world.drop.DropRowsAbove(5);  // nothing lies above the top row
    EXPECT_EQ(world.Row(0), "a.........");
}

}  // namespace
