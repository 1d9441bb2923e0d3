#pragma once

#include "platform/Surface.h"
#include "shared/SharedState.h"

// The well and the preview. The well keeps no array of cells: its surface is the board, and a
// cell is free when the colour read at its centre equals the surface's background colour.
class Playfield {
  public:
    Playfield(SharedState& state, Surface& pic1, Surface& picPrev);

    // Fills the cells of (PieceKind, PieceTurn) at the frame (PieceX, PieceY) in the kind's
    // colour; ErasePiece fills the same boxes with the well's background colour.
    void DrawPiece();
    void ErasePiece();
    // Clears the preview and draws the shape of NextKind in black.
    void DrawNextPreview();

    // Whether the board point reads the well's background colour; points outside are taken.
    bool IsFree(int x, int y) const;
    // Probe (c, r) of the falling piece: the centre of the cell c columns right of and r rows
    // below the frame's top-left cell.
    bool ProbeFree(int c, int r) const;

    Surface& pic1() { return pic1_; }
    Surface& picPrev() { return picPrev_; }

  private:
    void FillPiece(bool erase);

    SharedState& state_;
    Surface& pic1_;
    Surface& picPrev_;
};
