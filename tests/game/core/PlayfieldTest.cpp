/*
 * Checks how a piece is drawn, erased and probed in the well, and how the next-piece preview, the
 * landing probes and the number panels come out. The drawing tests bring a fresh CoreWorld into a
 * known state, call the playfield and compare the whole board as a set of column and row pairs, so
 * a stray cell fails just like a missing one. The table tests check the preview and landing tables
 * for agreement within themselves or with the shape table, without drawing. Positions in the well
 * count ten units per cell, over 10 columns and 21 rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "CoreWorld.h"

namespace {

using CellSet = std::set<std::pair<int, int>>;

// The shape row each kind and turn 0 to 5 must draw, as an index into the shape table; -1 for
// none. The square draws whatever the turn, the bar, S and Z share a shape between turns 1 and
// 3 and between 2 and 4, and no other kind draws outside turns 1 to 4.
constexpr int kExpectedRow[7][6] = {
    {0, 0, 0, 0, 0, 0},       {-1, 1, 2, 1, 2, -1},     {-1, 3, 4, 5, 6, -1},
    {-1, 7, 8, 9, 10, -1},    {-1, 11, 12, 13, 14, -1}, {-1, 15, 16, 15, 16, -1},
    {-1, 17, 18, 17, 18, -1},
};

// Reads the board through At, where '.' stands for a free cell. A part of a piece above row 0
// cannot appear in the set.
CellSet TakenCells(const CoreWorld& world) {
    CellSet taken;
    for (int r = 0; r <= 20; ++r) {
        for (int c = 0; c < 10; ++c) {
            if (world.At(c, r) != '.') taken.insert({c, r});
        }
    }
    return taken;
}

TEST(Playfield, FreshBoardIsFreeInsideAndTakenOutside) {
    CoreWorld world;
    for (int r = 0; r <= 20; ++r) {
        for (int c = 0; c < 10; ++c) EXPECT_TRUE(world.playfield.IsFree(10 * c + 5, 10 * r + 5));
    }
    // The first three points are cell centres one cell beyond the left, right and bottom edges;
    // the fourth lies above the top. The last two sit exactly on x 100 and y 210, which makes the
    // right and bottom limits exclusive.
    const std::pair<int, int> outside[] = {{-5, 5}, {105, 5}, {5, 215},
                                           {5, -5}, {100, 5}, {5, 210}};
    for (auto [x, y] : outside) EXPECT_FALSE(world.playfield.IsFree(x, y)) << x << "," << y;
}

TEST(Playfield, DrawAndEraseEveryKindAndTurn) {
    for (int16_t kind = 1; kind <= 7; ++kind) {
        for (int16_t turn = 0; turn <= 5; ++turn) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " turn " + std::to_string(turn));
            // Kinds count from 1 and need the shift, while the turn is the column index as it is.
            // Turns 0 and 5 probe just outside the range 1 to 4.
            const int rowIndex = kExpectedRow[kind - 1][turn];
            CellSet expected;
            if (rowIndex >= 0) {
                const ShapeRow& row = ShapeTable()[rowIndex];
                ASSERT_EQ(row.kind, kind);
                // Cell (3, 5) is the position (30, 50) passed to Place below, divided by ten.
                for (auto cell : CellsAt(row, 3, 5)) expected.insert(cell);
            }

            CoreWorld world;
            world.Place(kind, turn, 30, 50);
            world.playfield.DrawPiece();
            EXPECT_EQ(TakenCells(world), expected);
            for (auto [c, r] : expected) EXPECT_EQ(world.At(c, r), '0' + kind);

            world.playfield.ErasePiece();
            EXPECT_TRUE(TakenCells(world).empty());

            // Erasing frees the shape's cells whatever they held, and nothing else.
            world.FillRows(0, 20, 'a');
            // On a full board erasing shows as holes. Where no shape exists, expected is empty and
            // the board must stay full.
            world.playfield.DrawPiece();
            world.playfield.ErasePiece();
            CellSet taken;
            for (int r = 0; r <= 20; ++r) {
                for (int c = 0; c < 10; ++c) taken.insert({c, r});
            }
            for (auto cell : expected) taken.erase(cell);
            EXPECT_EQ(TakenCells(world), taken);
        }
    }
}

// In turn 2 with the frame at y 0, kinds 6 and 7 have one of their four cells in row -1. Neither
// call may touch the board for it, and the marker in row 20 must survive both.
TEST(Playfield, CellAboveTheWellIsNeitherDrawnNorErased) {
    for (int16_t kind : {6, 7}) {
        CoreWorld world;
        world.PaintRow(20, "a");
        world.Place(kind, 2, 30, 0);
        world.playfield.DrawPiece();
        EXPECT_EQ(TakenCells(world).size(), 4u);  // three cells of the piece and the marker
        // A probe in row -1 reads at y -5, outside the well, so it counts as taken although
        // nothing is drawn there.
        EXPECT_FALSE(world.playfield.ProbeFree(kind == 6 ? 0 : 1, -1));
        world.playfield.ErasePiece();
        EXPECT_EQ(TakenCells(world), (CellSet{{0, 20}}));
    }
}

// Probe offsets count cells from the frame. With the frame at (30, 50), probe (-1, 2) reads the
// point (25, 75), the centre of the painted cell (2, 7); the other two read its free neighbours at
// (25, 65) and (35, 75).
TEST(Playfield, ProbesReadCellCentresRelativeToTheFrame) {
    CoreWorld world;
    world.Paint(2, 7, 'a');
    world.Place(1, 1, 30, 50);
    EXPECT_FALSE(world.playfield.ProbeFree(-1, 2));
    EXPECT_TRUE(world.playfield.ProbeFree(-1, 1));
    EXPECT_TRUE(world.playfield.ProbeFree(0, 2));
    world.Place(1, 1, 0, 0);
    EXPECT_FALSE(world.playfield.ProbeFree(-1, 0));  // the left wall
}

// Kinds 0 and 8 have no shape and must still wipe the old picture, leaving the preview blank.
TEST(Playfield, PreviewShowsTheNextKindInBlack) {
    const std::map<int16_t, std::vector<std::string>> previews = {
        {1, {"....", ".##.", ".##.", "...."}}, {2, {".#..", ".#..", ".#..", ".#.."}},
        {3, {"....", ".#..", ".#..", ".##."}}, {4, {"....", "..#.", "..#.", ".##."}},
        {5, {"....", ".#..", "###.", "...."}}, {6, {"....", ".##.", "##..", "...."}},
        {7, {"....", "##..", ".##.", "...."}}, {0, {"....", "....", "....", "...."}},
        {8, {"....", "....", "....", "...."}},
    };
    for (const auto& [kind, rows] : previews) {
        CoreWorld world;
        world.picPrev.FillBox(0, 0, 4, 4, 0x00FF00);  // whatever was shown before goes
        world.state.NextKind = kind;
        world.playfield.DrawNextPreview();
        std::vector<std::string> shown;
        for (int r = 0; r < 4; ++r) shown.push_back(world.PreviewRow(r));
        EXPECT_EQ(shown, rows) << "kind " << kind;
    }
}

// A preview is stored both as boxes and as a list of cells, and the two must agree. x2 and y2 are
// exclusive: a box from 1 to 3 covers cells 1 and 2.
TEST(Playfield, PreviewCellsMatchTheirBoxes) {
    for (int16_t kind = 1; kind <= 7; ++kind) {
        const PreviewRow* preview = FindPreview(kind);
        ASSERT_NE(preview, nullptr);
        CellSet fromBoxes, listed;
        for (const Box& box : preview->Boxes()) {
            for (int r = box.y1; r < box.y2; ++r) {
                for (int c = box.x1; c < box.x2; ++c) fromBoxes.insert({c, r});
            }
        }
        for (const Cell& cell : preview->cells) listed.insert({cell.c, cell.r});
        EXPECT_EQ(fromBoxes, listed) << "kind " << kind;
    }
}

// A piece rests on whatever lies under the lowest cell of each of its columns. Rows grow
// downwards, so the lowest cell has the largest r: a column with cells in rows 1 and 2 must be
// probed at row 3.
TEST(Playfield, LandingProbesLieJustBelowEachColumn) {
    for (const LandingRow& landing : LandingTable()) {
        for (int16_t turn = 1; turn <= 4; ++turn) {
            // One landing row may serve several turns, and is checked against the shape of each.
            if (!AppliesTo(landing.turns, turn)) continue;
            const ShapeRow* shape = FindShape(landing.kind, turn);
            ASSERT_NE(shape, nullptr);
            std::map<int, int> lowest;
            for (const Cell& cell : shape->cells) {
                auto [it, fresh] = lowest.try_emplace(cell.c, cell.r);
                if (!fresh) it->second = std::max(it->second, static_cast<int>(cell.r));
            }
            CellSet expected, probes;
            for (auto [c, r] : lowest) expected.insert({c, r + 1});
            for (const Cell& probe : landing.Probes()) probes.insert({probe.c, probe.r});
            EXPECT_EQ(probes, expected) << "kind " << landing.kind << " turn " << turn;
        }
    }
}

// A number that is not negative gets a leading space where a minus sign would stand. The cases
// include zero and the largest 32-bit value, and "old" must be gone afterwards.
TEST(Panels, ShowNumberReplacesThePanelText) {
    const std::pair<int32_t, std::string> cases[] = {
        {0, " 0|"}, {1234, " 1234|"}, {2147483647, " 2147483647|"}, {-5, "-5|"}};
    for (const auto& [value, text] : cases) {
        Surface panel(kPicLines.PixelWidth(), kPicLines.PixelHeight());
        panel.Print("old");
        ShowNumber(panel, value);
        EXPECT_EQ(Text(panel), text);
    }
}

}  // namespace
