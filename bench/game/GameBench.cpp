// The costs of the well's operations on the pixel surface: the drop tick, a settle that clears
// four rows, dropping the rows above the bottom row, and single key presses. Each runs on the
// playfield at its 96 dpi size (scale argument 1) and at twice that (2), as on a HiDPI screen.
// The shortest drop interval is 40 ms, so every figure here should stay far below that.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "game/Drop.h"
#include "game/GameWindowLayout.h"
#include "game/Moves.h"
#include "game/Panels.h"
#include "game/Playfield.h"
#include "platform/Surface.h"
#include "shared/SharedState.h"

namespace {

class IdleTimer : public Timer {
  public:
    void SetInterval(int milliseconds) override { interval_ = milliseconds; }
    int Interval() const override { return interval_; }
    void Start() override {}
    void StartOnce(int) override {}
    void Stop() override {}
    bool IsRunning() const override { return false; }
    void SetTickHandler(std::function<void()>) override {}

  private:
    int interval_ = 3000;
};

class SilentEvents : public SettleEvents {
  public:
    void PlayEffect(int16_t) override {}
    void EndOfGame() override {}
};

constexpr int32_t kBackground = 0x202020;
constexpr int32_t kStack = 0x00A0A0;

struct Game {
    Surface pic1;
    Surface picPrev{kPicPrev.PixelWidth(), kPicPrev.PixelHeight()};
    Surface picpoint{kPicpoint.PixelWidth(), kPicpoint.PixelHeight()};
    Surface picLines{kPicLines.PixelWidth(), kPicLines.PixelHeight()};
    Surface PicLevel{kPicLevel.PixelWidth(), kPicLevel.PixelHeight()};
    SharedState state;
    IdleTimer tmrDrop;
    SilentEvents events;
    Playfield playfield{state, pic1, picPrev};
    Drop drop{state, playfield, GamePanels{picpoint, picLines, PicLevel}, tmrDrop, events};
    Moves moves{state, playfield, drop};

    explicit Game(int factor) : pic1(kPic1.PixelWidth() * factor, kPic1.PixelHeight() * factor) {
        pic1.SetScale(100, 210);
        picPrev.SetScale(4, 4);
        pic1.SetBackColor(kBackground);
        state.Colours[0] = kBackground;
        for (int kind = 1; kind <= 7; ++kind) state.Colours[kind] = 0x100000 * kind + 0x40;
        state.Rnd.Seed(1);
    }

    void Place(int16_t kind, int16_t turn, int16_t x, int16_t y) {
        state.PieceKind = kind;
        state.PieceTurn = turn;
        state.PieceX = x;
        state.PieceY = y;
        playfield.DrawPiece();
    }

    // Rows 0 to 16 hold every column but the last, rows 17 to 20 are full.
    void BuildStack() {
        pic1.SetBackColor(kBackground);
        pic1.FillBox(0, 0, 90, 170, kStack);
        pic1.FillBox(0, 170, 100, 210, kStack);
    }
};

void DropTick(benchmark::State& run) {
    Game game(static_cast<int>(run.range(0)));
    game.Place(5, 1, 30, 0);
    for (auto _ : run) {
        game.drop.Tick();
        // Lift the piece back to the top before it lands; one erase per eighteen ticks.
        if (game.state.PieceY == 180) {
            game.playfield.ErasePiece();
            game.state.PieceY = 0;
        }
    }
}

void SettleFourRows(benchmark::State& run) {
    Game game(static_cast<int>(run.range(0)));
    for (auto _ : run) {
        run.PauseTiming();
        game.BuildStack();
        game.state.PieceX = 30;
        game.state.PieceY = 0;
        game.state.NextKind = 2;
        run.ResumeTiming();
        game.drop.SettlePiece();
    }
    if (game.state.ClearedNow != 4) run.SkipWithError("the stack did not clear four rows");
}

void DropRowsAboveBottomRow(benchmark::State& run) {
    Game game(static_cast<int>(run.range(0)));
    game.BuildStack();
    for (auto _ : run) game.drop.DropRowsAbove(205);
}

void KeyMove(benchmark::State& run) {
    Game game(static_cast<int>(run.range(0)));
    game.Place(5, 1, 30, 100);
    int16_t key = 39;
    for (auto _ : run) {
        game.moves.KeyDown(key);
        key = key == 39 ? 37 : 39;
    }
}

void KeyTurn(benchmark::State& run) {
    Game game(static_cast<int>(run.range(0)));
    game.Place(5, 1, 30, 100);
    for (auto _ : run) game.moves.KeyDown(88);  // four turns bring the T back to its place
}

void KeyBlocked(benchmark::State& run) {
    Game game(static_cast<int>(run.range(0)));
    game.Place(1, 1, 0, 100);
    for (auto _ : run) game.moves.KeyDown(37);  // against the left wall
}

}  // namespace

BENCHMARK(DropTick)->Arg(1)->Arg(2);
BENCHMARK(SettleFourRows)->Arg(1)->Arg(2);
BENCHMARK(DropRowsAboveBottomRow)->Arg(1)->Arg(2);
BENCHMARK(KeyMove)->Arg(1)->Arg(2);
BENCHMARK(KeyTurn)->Arg(1)->Arg(2);
BENCHMARK(KeyBlocked)->Arg(1)->Arg(2);

BENCHMARK_MAIN();
