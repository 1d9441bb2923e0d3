#pragma once

#include <array>
#include <cstdint>
#include <span>

// The fixed data of the pieces: the cells and boxes of every kind and turn, the preview shapes
// and the landing probes. Each table is an array of plain rows that reads like the table it was
// written from; one short routine picks the row for a kind and turn.

// A cell (c, r) relative to the top-left cell of the piece's frame; c and r may be negative.
struct Cell {
    int8_t c;
    int8_t r;
};

// A filled box from (x1, y1) to (x2, y2), relative to the frame's corner, in the units of the
// surface it is drawn on (board units for the well, preview cells for the preview).
struct Box {
    int8_t x1;
    int8_t y1;
    int8_t x2;
    int8_t y2;
};

// The turns a row applies to: bit n stands for turn n. The square's rows apply to every value
// of PieceTurn, also values outside 1 to 4; every other row only to the turns it names.
using TurnSet = uint8_t;
inline constexpr TurnSet kTurn1 = 1 << 1;
inline constexpr TurnSet kTurn2 = 1 << 2;
inline constexpr TurnSet kTurn3 = 1 << 3;
inline constexpr TurnSet kTurn4 = 1 << 4;
inline constexpr TurnSet kTurns13 = kTurn1 | kTurn3;
inline constexpr TurnSet kTurns24 = kTurn2 | kTurn4;
inline constexpr TurnSet kAnyTurn = 0xFF;

constexpr bool AppliesTo(TurnSet turns, int16_t turn) {
    return turns == kAnyTurn || (turn >= 1 && turn <= 4 && (turns >> turn) & 1);
}

struct ShapeRow {
    int8_t kind;
    TurnSet turns;
    std::array<Cell, 4> cells;  // the cells the boxes fill, for reading the table
    uint8_t boxCount;
    std::array<Box, 2> boxes;  // in the order filled

    std::span<const Box> Boxes() const { return {boxes.data(), boxCount}; }
};

struct PreviewRow {
    std::array<Cell, 4> cells;
    uint8_t boxCount;
    std::array<Box, 2> boxes;

    std::span<const Box> Boxes() const { return {boxes.data(), boxCount}; }
};

// One probe per column of the shape: the cell just below that column's lowest cell.
struct LandingRow {
    int8_t kind;
    TurnSet turns;
    uint8_t probeCount;
    std::array<Cell, 4> probes;

    std::span<const Cell> Probes() const { return {probes.data(), probeCount}; }
};

std::span<const ShapeRow> ShapeTable();
std::span<const LandingRow> LandingTable();

// The row of the kind and turn, or nullptr when the kind has none for that turn (any kind
// outside 1 to 7; kinds 2 to 7 with a turn outside 1 to 4).
const ShapeRow* FindShape(int16_t kind, int16_t turn);
const LandingRow* FindLandingProbes(int16_t kind, int16_t turn);
// The preview shape of kinds 1 to 7, or nullptr.
const PreviewRow* FindPreview(int16_t kind);
