#include "game/Moves.h"

#include "game/MoveTable.h"
#include "platform/KeyCodes.h"

Moves::Moves(SharedState& state, Playfield& playfield, Drop& drop)
    : state_(state), playfield_(playfield), drop_(drop) {}

void Moves::KeyDown(int16_t keyCode) {
    // The rotate keys are read at each press, so a change in the options takes effect at once.
    const int16_t keys[] = {KeyCode::Right, KeyCode::Down, KeyCode::Left, state_.RotateKeys[0],
                            state_.RotateKeys[1]};
    bool handled = false;
    for (int16_t key : keys) handled |= keyCode == key;

    if (handled) {
        // The block is fixed by the kind and turn at the start of the press: its checks keep
        // running even after one of them has turned the piece or a landing has replaced it.
        const int16_t kind = state_.PieceKind;
        const int16_t turn = state_.PieceTurn;
        for (const MoveCheck& check : MoveTable()) {
            if (check.kind != kind || !AppliesTo(check.turns, turn)) continue;
            if (keyCode != keys[static_cast<int>(check.key)]) continue;
            bool free = true;
            for (const Cell& probe : check.Probes()) free &= playfield_.ProbeFree(probe.c, probe.r);
            if (free) {
                playfield_.ErasePiece();
                state_.PieceX = static_cast<int16_t>(state_.PieceX + check.dx);
                state_.PieceY = static_cast<int16_t>(state_.PieceY + check.dy);
                state_.PieceTurn = check.setTurn != 0
                                       ? check.setTurn
                                       : static_cast<int16_t>(state_.PieceTurn + check.turnStep);
            } else if (check.key == MoveKey::Down) {
                drop_.TestLanding();
            }
        }
    }

    if (state_.PieceTurn == 0) state_.PieceTurn = 4;
    if (state_.PieceTurn == 5) state_.PieceTurn = 1;
    playfield_.DrawPiece();
}
