/*
 * Checks the moves and turns made by key presses, first in the move table itself and then through
 * KeyDown on a painted board. The table test works out from the shapes which cells each check
 * ought to probe. The others place a piece, press one key and compare position, turn and board.
 * KeyDown can run more than one check per press, each from the frame the last one left, so several
 * cases give one key two meanings.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

#include "CoreWorld.h"
#include "game/MoveTable.h"

namespace {

using CellSet = std::set<std::pair<int, int>>;

CellSet ShapeCells(int16_t kind, int16_t turn, int dc = 0, int dr = 0) {
    CellSet cells;
    // A kind and turn without a shape give an empty set.
    if (const ShapeRow* shape = FindShape(kind, turn)) {
        for (const Cell& cell : shape->cells) cells.insert({cell.c + dc, cell.r + dr});
    }
    return cells;
}

// Sets drop order and repeats, so the comparisons below ask only which cells are probed.
CellSet AsSet(std::span<const Cell> cells) {
    CellSet set;
    for (const Cell& cell : cells) set.insert({cell.c, cell.r});
    return set;
}

// A move or turn is made exactly when every cell it would newly cover is free, so each check
// must probe those cells and no others; the down check must probe what the landing test does.
TEST(Moves, EveryCheckProbesExactlyTheCellsItNewlyCovers) {
    // The loop below says nothing about checks that are absent, so the table's size is pinned as
    // well.
    EXPECT_EQ(MoveTable().size(), 93u);
    for (const MoveCheck& check : MoveTable()) {
        for (int16_t turn = 1; turn <= 4; ++turn) {
            if (!AppliesTo(check.turns, turn)) continue;
            SCOPED_TRACE("kind " + std::to_string(check.kind) + " turn " + std::to_string(turn) +
                         " key " + std::to_string(static_cast<int>(check.key)));
            // A nonzero setTurn names the new turn outright; otherwise turnStep is added and
            // wrapped within 1 to 4, so turn 4 plus 1 gives 5 and becomes 1. With both at 0 the
            // turn stays.
            int16_t after = check.setTurn != 0 ? check.setTurn : turn + check.turnStep;
            if (after == 0) after = 4;
            if (after == 5) after = 1;
            const CellSet before = ShapeCells(check.kind, turn);
            // Offsets are in board units, ten to a cell: a dx of 20 shifts the frame two columns.
            const CellSet moved = ShapeCells(check.kind, after, check.dx / 10, check.dy / 10);
            CellSet newlyCovered;
            for (auto cell : moved) {
                // Cells the piece already covers are left out. A square in columns 0 and 1 that
                // moves right newly covers only the two cells of column 2.
                if (!before.contains(cell)) newlyCovered.insert(cell);
            }
            const CellSet probes = AsSet(check.Probes());
            EXPECT_EQ(probes, newlyCovered);
            // The piece is painted on the same surface the probes read, so a probe on one of its
            // own cells would find it taken and block the move.
            for (auto cell : probes) EXPECT_FALSE(before.contains(cell));
            // Rotate key 0 gives the next lower turn, rotate key 1 the next higher.
            if (check.key == MoveKey::Rotate0 || check.key == MoveKey::Rotate1) {
                const int16_t lower = turn == 1 ? 4 : turn - 1, higher = turn == 4 ? 1 : turn + 1;
                EXPECT_EQ(after, check.key == MoveKey::Rotate0 ? lower : higher);
            }
            if (check.key == MoveKey::Down) {
                // If these differed, the down key and the drop timer would disagree on when a
                // piece has landed. Every kind and turn with a down check must therefore have
                // landing probes, as the result is used without a null test.
                EXPECT_EQ(probes, AsSet(FindLandingProbes(check.kind, turn)->Probes()));
            }
        }
    }
}

// Positions are in board units and taken cells are column and row. rotateKeys holds rotate key 0
// and then rotate key 1; key is the one pressed.
struct MoveCase {
    const char* name;
    int16_t kind, turn, x, y;
    int16_t key;
    std::vector<std::pair<int, int>> taken;
    int16_t endX, endY, endTurn;
    std::array<int16_t, 2> rotateKeys = {90, 88};
};

std::vector<std::string> ExpectedBoard(const MoveCase& test) {
    std::vector<std::string> board(21, "..........");
    for (auto [c, r] : test.taken) board[r][c] = 'a';
    for (auto [c, r] : ShapeCells(test.kind, test.endTurn, test.endX / 10, test.endY / 10)) {
        // Some end positions reach past the board. The bar that turns twice ends lying at x 70,
        // over columns 7 to 10, and column 10 has no character to set.
        if (c >= 0 && c < 10 && r >= 0 && r <= 20) board[r][c] = static_cast<char>('0' + test.kind);
    }
    return board;
}

TEST(Moves, KeysMoveAndTurnThePieceWhereItsNewCellsAreFree) {
    // A turn may shift the frame: the lying bar at x 30 stands up in column 5, so x becomes 50. In
    // the blocked second turn the frame is already at column 5, row 5, and the probe two columns
    // right and one down hits the cell at (7, 6), leaving x 50 and turn 4. The T that moves and
    // turns goes from x 30 to 40 by the move and to 50 by the turn.
    const MoveCase cases[] = {
        {"square moves right", 1, 1, 30, 100, 39, {}, 40, 100, 1},
        {"square moves down", 1, 1, 30, 100, 40, {}, 30, 110, 1},
        {"left wall stops the square", 1, 1, 0, 100, 37, {}, 0, 100, 1},
        {"right wall stops the square", 1, 1, 80, 100, 39, {}, 80, 100, 1},
        {"a cell stops the square", 1, 1, 30, 100, 37, {{2, 11}}, 30, 100, 1},
        {"square ignores rotate key 0", 1, 1, 30, 100, 90, {}, 30, 100, 1},
        {"square ignores rotate key 1", 1, 1, 30, 100, 88, {}, 30, 100, 1},
        {"lying bar at spawn, key 0", 2, 1, 30, 0, 90, {}, 50, 0, 4},
        {"lying bar at spawn, key 1", 2, 1, 30, 0, 88, {}, 50, 0, 2},
        {"lying bar blocked in column 5", 2, 1, 30, 0, 90, {{5, 3}}, 30, 0, 1},
        {"standing bar turns back to lying", 2, 2, 50, 50, 88, {}, 30, 50, 3},
        {"standing bar in column 0", 2, 2, 0, 50, 90, {}, 0, 50, 2},
        {"standing bar in column 1", 2, 4, 10, 50, 88, {}, 10, 50, 4},
        {"standing bar in column 9", 2, 2, 90, 50, 90, {}, 90, 50, 2},
        {"S in the top row", 6, 1, 30, 0, 90, {}, 30, 0, 1},
        {"S one row lower", 6, 1, 30, 10, 90, {}, 30, 10, 4},
        {"Z in the top row", 7, 3, 30, 0, 88, {}, 30, 0, 3},
        {"Z one row lower", 7, 3, 30, 10, 88, {}, 30, 10, 4},
        {"J at the left wall, key 0", 4, 1, 0, 50, 90, {}, 0, 50, 1},
        {"J at the left wall, key 1", 4, 1, 0, 50, 88, {}, 0, 50, 1},
        {"L turns into the top row", 3, 1, 30, 0, 88, {}, 30, 0, 2},
        {"L blocked in the top row", 3, 1, 30, 0, 88, {{5, 0}}, 30, 0, 1},
        {"T from turn 4 to 1", 5, 4, 30, 50, 88, {}, 30, 50, 1},
        {"L from turn 1 to 4", 3, 1, 30, 50, 90, {}, 30, 50, 4},
        // With both rotate keys alike both turn checks run, the second on the moved frame.
        {"bar turns twice", 2, 1, 30, 50, 90, {}, 70, 50, 1, {90, 90}},
        {"bar's second turn blocked", 2, 1, 30, 50, 90, {{7, 6}}, 50, 50, 4, {90, 90}},
        {"S turns there and back", 6, 1, 30, 50, 90, {}, 30, 50, 1, {90, 90}},
        {"Z turns there and back", 7, 2, 30, 50, 90, {}, 30, 50, 2, {90, 90}},
        {"T takes both turns", 5, 1, 30, 50, 90, {}, 40, 50, 2, {90, 90}},
        // A rotate key on the right arrow: the move first, then the turn from the moved frame.
        {"T moves right and turns", 5, 1, 30, 50, 39, {}, 50, 50, 2, {90, 39}},
    };
    for (const MoveCase& test : cases) {
        SCOPED_TRACE(test.name);
        CoreWorld world;
        world.state.RotateKeys = test.rotateKeys;
        world.Place(test.kind, test.turn, test.x, test.y);
        world.playfield.DrawPiece();
        for (auto [c, r] : test.taken) world.Paint(c, r, 'a');

        world.moves.KeyDown(test.key);

        EXPECT_EQ(world.state.PieceX, test.endX);
        EXPECT_EQ(world.state.PieceY, test.endY);
        EXPECT_EQ(world.state.PieceTurn, test.endTurn);
        // Comparing the whole board shows that the old cells were erased and the taken ones left
        // alone, which the state cannot show.
        EXPECT_EQ(world.Board(), ExpectedBoard(test));
        EXPECT_TRUE(world.events.log.empty());
    }
}

TEST(Moves, UnhandledKeyOnlyDrawsThePiece) {
    for (int16_t key : {38, 65, 0}) {
        CoreWorld world;
        world.Place(5, 1, 30, 0);
        // The piece has not been drawn before this, so its cells can only come from KeyDown.
        world.moves.KeyDown(key);
        EXPECT_EQ(world.state.PieceX, 30);
        EXPECT_EQ(world.state.PieceY, 0);
        EXPECT_EQ(world.Row(0), "....5.....") << key;
        EXPECT_EQ(world.Row(1), "...555....") << key;
    }
}

TEST(Moves, RotateKeysAreReadAtEachPress) {
    CoreWorld world;
    world.Place(3, 1, 30, 50);
    // Set after Moves was built, so a copy of the keys taken at construction would fail here. 90
    // then does nothing, and 66, as rotate key 1, turns the piece from 1 to 2.
    world.state.RotateKeys = {65, 66};
    world.moves.KeyDown(90);
    EXPECT_EQ(world.state.PieceTurn, 1);
    world.moves.KeyDown(66);
    EXPECT_EQ(world.state.PieceTurn, 2);
}

TEST(Moves, DownOnTheFloorLandsAndShowsTheNextPieceAtTheSpawnPoint) {
    CoreWorld world;
    world.state.NextKind = 5;
    world.Place(1, 1, 30, 190);
    world.playfield.DrawPiece();

    world.moves.KeyDown(40);

    EXPECT_EQ(world.state.PieceKind, 5);
    EXPECT_EQ(world.state.PieceX, 30);
    EXPECT_EQ(world.state.PieceY, 0);
    EXPECT_EQ(world.state.PieceTurn, 1);
    std::vector<std::string> board(21, "..........");
    // Unlike the timer's tick, which goes on to move the new piece to row 1, the down key leaves
    // it drawn in row 0.
    board[0] = "....5.....";
    board[1] = "...555....";
    board[19] = board[20] = "...11.....";
    EXPECT_EQ(world.Board(), board);
}

// The landed bar's block goes on after the landing: its turn check, answering the down arrow
// too, turns the new piece at the spawn point when that check's cells are free there.
TEST(Moves, RotateKeyOnTheDownArrowTurnsTheNewPiece) {
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "blocked" : "free");
        CoreWorld world;
        world.state.RotateKeys = {40, 88};
        world.state.NextKind = 3;
        world.Place(2, 1, 30, 200);
        world.playfield.DrawPiece();
        // The bar's turn check looks two columns right of its frame, which is column 5 once the
        // frame is back at column 3. This cell blocks it but is not one of the spawn samples, so
        // the game goes on.
        if (blocked) world.Paint(5, 2, 'a');

        world.moves.KeyDown(40);

        std::vector<std::string> board(21, "..........");
        board[20] = "...2222...";
        EXPECT_EQ(world.state.PieceKind, 3);
        EXPECT_EQ(world.state.PieceY, 0);
        if (blocked) {
            EXPECT_EQ(world.state.PieceX, 30);
            EXPECT_EQ(world.state.PieceTurn, 1);
            board[0] = "...3......";
            board[1] = "...3......";
            board[2] = "...33a....";
        } else {
            // The bar's own turn is applied to the new piece: the frame moves from 30 to 50 and
            // the turn from 1 to 4, now drawn with the shape of kind 3.
            EXPECT_EQ(world.state.PieceX, 50);
            EXPECT_EQ(world.state.PieceTurn, 4);
            board[1] = ".......3..";
            board[2] = ".....333..";
        }
        EXPECT_EQ(world.Board(), board);
    }
}

}  // namespace
