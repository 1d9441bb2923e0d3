#pragma once

#include <cstdint>

#include "game/Drop.h"
#include "game/Playfield.h"
#include "shared/SharedState.h"

// The player's moves and turns: one key-down event of the well runs the checks of the falling
// piece's kind and turn, then draws the piece.
class Moves {
  public:
    Moves(SharedState& state, Playfield& playfield, Drop& drop);
    void KeyDown(int16_t keyCode);

  private:
    SharedState& state_;
    Playfield& playfield_;
    Drop& drop_;
};
