#include "game/Drop.h"

#include <array>

#include "game/Shapes.h"

namespace {

constexpr int16_t kSpawnX = 30;
constexpr int16_t kSpawnY = 0;
constexpr int16_t kBottomRowY = 205;
constexpr int16_t kTopRowY = 5;
constexpr int kShortestInterval = 40;
constexpr int kIntervalStep = 200;

// Points per row count, multiplied by Level + 1; other counts score nothing.
constexpr std::array<int32_t, 5> kRowPoints{0, 40, 100, 300, 1200};

struct Sample {
    int8_t dx;
    int8_t dy;
};

// Read at the new piece's frame. The first is the frame's corner itself, not a cell centre; on
// the surface a point on a cell boundary reads the cell right of and below it, so at the spawn
// point it reads cell (3, 0), the same cell as the third sample.
constexpr Sample kSpawnSamples[] = {{0, 0}, {15, 15}, {5, 5}, {15, 5}};

}  // namespace

Drop::Drop(SharedState& state, Playfield& playfield, GamePanels panels, Timer& tmrDrop,
           SettleEvents& events)
    : state_(state), playfield_(playfield), panels_(panels), tmrDrop_(tmrDrop), events_(events) {}

void Drop::Tick() {
    TestLanding();
    playfield_.ErasePiece();
    state_.PieceY = static_cast<int16_t>(state_.PieceY + 10);
    playfield_.DrawPiece();
}

void Drop::TestLanding() {
    const LandingRow* landing = FindLandingProbes(state_.PieceKind, state_.PieceTurn);
    if (!landing) return;
    bool landed = false;
    for (const Cell& probe : landing->Probes()) landed |= !playfield_.ProbeFree(probe.c, probe.r);
    if (!landed) return;
    state_.PieceY = kSpawnY;
    state_.PieceX = kSpawnX;
    SettlePiece();
}

void Drop::SettlePiece() {
    state_.ClearedNow = 0;
    RemoveFullRows();
    state_.LineCount = static_cast<int16_t>(state_.LineCount + state_.ClearedNow);
    if (state_.ClearedNow >= 1 && state_.ClearedNow <= 4) {
        events_.PlayEffect(state_.ClearedNow);
        state_.Points += kRowPoints[state_.ClearedNow] * (int32_t{state_.Level} + 1);
    }
    ShowNumber(panels_.picpoint, state_.Points);
    ShowNumber(panels_.picLines, state_.LineCount);
    state_.PieceKind = state_.NextKind;
    if (state_.LineCount >= (state_.Level + 1) * 10) {
        state_.Level = static_cast<int16_t>(state_.Level + 1);
        const int shorter = tmrDrop_.Interval() - kIntervalStep;
        tmrDrop_.SetInterval(shorter < kShortestInterval ? kShortestInterval : shorter);
    }
    ShowNumber(panels_.PicLevel, state_.Level);
    state_.NextKind = static_cast<int16_t>(state_.Rnd.Below(7) + 1);
    if (SpawnBlocked()) events_.EndOfGame();
    playfield_.DrawNextPreview();
    state_.PieceTurn = 1;
}

void Drop::DropRowsAbove(int16_t y) {
    for (int yy = y - 10; yy >= kTopRowY; yy -= 10) CopyRow(yy, yy + 10);
}

void Drop::RemoveFullRows() {
    // Rows removed one at a time, each followed by DropRowsAbove, leave the top row as it was
    // and copy it into row 1, so a full top row would refill every full row removed below it and
    // the scan from the bottom up would never end. The top row is therefore removed first; when
    // no other row is full, the scan would remove it too, last, with the same board and count.
    Surface& pic1 = playfield_.pic1();
    if (RowFull(kTopRowY)) {
        pic1.FillBox(0, kTopRowY - 5, 100, kTopRowY + 5, pic1.BackColor());
        state_.ClearedNow = static_cast<int16_t>(state_.ClearedNow + 1);
    }
    // Removing the full rows one at a time from the bottom up, each followed by DropRowsAbove,
    // moves every other row down by the number of full rows below it and leaves that many
    // copies of the top row under the top row. Moving each row once to its place, bottom row
    // first so that every row is read before it is overwritten, gives the same board with one
    // fill per moved row instead of one per cell and removed row.
    int to = kBottomRowY;
    for (int from = kBottomRowY; from > kTopRowY; from -= 10) {
        if (RowFull(from)) {
            state_.ClearedNow = static_cast<int16_t>(state_.ClearedNow + 1);
            continue;
        }
        if (to != from) CopyRow(from, to);
        to -= 10;
    }
    for (; to > kTopRowY; to -= 10) CopyRow(kTopRowY, to);
}

bool Drop::RowFull(int y) const {
    for (int x = 5; x <= 95; x += 10) {
        if (playfield_.IsFree(x, y)) return false;
    }
    return true;
}

void Drop::CopyRow(int from, int to) {
    Surface& pic1 = playfield_.pic1();
    std::array<int32_t, 10> cells{};
    for (int c = 0; c < 10; ++c) cells[c] = pic1.Point(10 * c + 5, from);
    pic1.FillBoxRow(to - 5, to + 5, 10, cells);
}

bool Drop::SpawnBlocked() const {
    for (const Sample& sample : kSpawnSamples) {
        if (!playfield_.IsFree(state_.PieceX + sample.dx, state_.PieceY + sample.dy)) return true;
    }
    return false;
}
