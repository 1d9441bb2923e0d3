#include "game/Playfield.h"

#include "game/Shapes.h"

Playfield::Playfield(SharedState& state, Surface& pic1, Surface& picPrev)
    : state_(state), pic1_(pic1), picPrev_(picPrev) {}

void Playfield::DrawPiece() { FillPiece(false); }

void Playfield::ErasePiece() { FillPiece(true); }

void Playfield::FillPiece(bool erase) {
    const ShapeRow* shape = FindShape(state_.PieceKind, state_.PieceTurn);
    if (!shape) return;
    for (const Box& box : shape->Boxes()) {
        // Erasing reads the background anew for each box, so it always frees exactly the cells
        // that drawing fills, whatever they hold now.
        const int32_t colour = erase ? pic1_.BackColor() : state_.Colours[shape->kind];
        pic1_.FillBox(state_.PieceX + box.x1, state_.PieceY + box.y1, state_.PieceX + box.x2,
                      state_.PieceY + box.y2, colour);
    }
}

void Playfield::DrawNextPreview() {
    picPrev_.Clear();
    const PreviewRow* preview = FindPreview(state_.NextKind);
    if (!preview) return;
    for (const Box& box : preview->Boxes()) picPrev_.FillBox(box.x1, box.y1, box.x2, box.y2, 0);
}

bool Playfield::IsFree(int x, int y) const {
    // -1 marks a point outside the well. It is tested on its own so that the walls and the
    // floor hold even if the background were ever set to a value that is no colour.
    const int32_t colour = pic1_.Point(x, y);
    return colour != -1 && colour == pic1_.BackColor();
}

bool Playfield::ProbeFree(int c, int r) const {
    return IsFree(state_.PieceX + 10 * c + 5, state_.PieceY + 10 * r + 5);
}
