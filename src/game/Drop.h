#pragma once

#include <cstdint>

#include "game/Panels.h"
#include "game/Playfield.h"
#include "platform/Timer.h"
#include "shared/SharedState.h"

// What the settle asks of the rest of the game: the line-clear sound and the game-over sequence.
class SettleEvents {
  public:
    virtual ~SettleEvents() = default;
    virtual void PlayEffect(int16_t k) = 0;
    virtual void EndOfGame() = 0;
};

// The drop tick, the landing test and the settle: full rows removed, rows above dropped,
// points, lines and level counted, the next piece brought in.
class Drop {
  public:
    Drop(SharedState& state, Playfield& playfield, GamePanels panels, Timer& tmrDrop,
         SettleEvents& events);

    // One tick of tmrDrop: TestLanding, then the piece (or the new one) moves down one row.
    void Tick();
    void TestLanding();
    void SettlePiece();
    // Copies every row above the removed row, whose centre is y, one row down; the top row
    // keeps its cells.
    void DropRowsAbove(int16_t y);

  private:
    // Removes every full row and drops the rows above, counting them in ClearedNow.
    void RemoveFullRows();
    bool RowFull(int y) const;
    // Fills the row whose centre is `to` with the colours read at the cell centres of the row
    // whose centre is `from`.
    void CopyRow(int from, int to);
    // Whether one of the four spawn samples at the frame (PieceX, PieceY) is taken.
    bool SpawnBlocked() const;

    SharedState& state_;
    Playfield& playfield_;
    GamePanels panels_;
    Timer& tmrDrop_;
    SettleEvents& events_;
};
