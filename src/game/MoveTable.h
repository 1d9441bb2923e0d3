#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/Shapes.h"

// The key a check answers. The order is that of the key list a key press builds: the three
// arrows, then the two rotate keys as the settings hold them at that moment.
enum class MoveKey : uint8_t { Right, Down, Left, Rotate0, Rotate1 };

// One check of a kind and group of turns: when the key matches and every probe is free, the
// piece is erased and its frame and turn change. A turn either sets PieceTurn (setTurn, 1 to 4)
// or steps it by turnStep; setTurn 0 means no set. A down check whose probes are not all free
// hands the piece to the landing test instead.
struct MoveCheck {
    int8_t kind;
    TurnSet turns;
    MoveKey key;
    uint8_t probeCount;
    std::array<Cell, 4> probes;
    int8_t dx;
    int8_t dy;
    int8_t setTurn;
    int8_t turnStep;

    std::span<const Cell> Probes() const { return {probes.data(), probeCount}; }
};

// Every check of every kind and turn, block after block, each block's checks in the order in
// which a key press runs them.
std::span<const MoveCheck> MoveTable();
