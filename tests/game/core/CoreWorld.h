#pragma once

// A small world for the game logic: the real pixel surfaces at the game window's sizes, a fake
// drop timer and a recorder of the settle's calls. Boards are written and read as rows of
// characters, one per column: '.' is the background, every other character one colour.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Fakes.h"
#include "game/Drop.h"
#include "game/GameWindowLayout.h"
#include "game/Moves.h"
#include "game/Panels.h"
#include "game/Playfield.h"
#include "game/Shapes.h"
#include "platform/Surface.h"
#include "shared/SharedState.h"

// Records the line-clear sounds and game overs, with the counters as they stand at the call.
class RecordingSettleEvents : public SettleEvents {
  public:
    explicit RecordingSettleEvents(const SharedState& state) : state_(state) {}
    void PlayEffect(int16_t k) override {
        log.push_back("effect " + std::to_string(k) + " points " + std::to_string(state_.Points));
    }
    void EndOfGame() override {
        log.push_back("end of game, next " + std::to_string(state_.NextKind) + ", turn " +
                      std::to_string(state_.PieceTurn));
        if (onEndOfGame) onEndOfGame();
    }
    std::vector<std::string> log;
    // Runs inside EndOfGame, as the game window's own sequence would.
    std::function<void()> onEndOfGame;

  private:
    const SharedState& state_;
};

// Colours by board character. Piece kind k is drawn as the digit k.
inline constexpr int32_t kBackground = 0x303030;
inline int32_t ColourOf(char ch) {
    switch (ch) {
        case '.':
            return kBackground;
        case '#':
            return 0x00A0A0;
        case 'a':
            return 0x0000C0;
        case 'b':
            return 0x00C000;
        case 'c':
            return 0xC00000;
        default:
            return 0x100040 * (ch - '0');  // kinds 1 to 7
    }
}
inline char CharOf(int32_t colour) {
    for (char ch : std::string_view(".#abc1234567")) {
        if (ColourOf(ch) == colour) return ch;
    }
    return '?';
}

struct CoreWorld {
    // The picture boxes at 96 dpi.
    Surface pic1{kPic1.PixelWidth(), kPic1.PixelHeight()};
    Surface picPrev{kPicPrev.PixelWidth(), kPicPrev.PixelHeight()};
    Surface picpoint{kPicpoint.PixelWidth(), kPicpoint.PixelHeight()};
    Surface picLines{kPicLines.PixelWidth(), kPicLines.PixelHeight()};
    Surface PicLevel{kPicLevel.PixelWidth(), kPicLevel.PixelHeight()};
    SharedState state;
    FakeTimer tmrDrop;
    RecordingSettleEvents events{state};
    Playfield playfield{state, pic1, picPrev};
    Drop drop{state, playfield, GamePanels{picpoint, picLines, PicLevel}, tmrDrop, events};
    Moves moves{state, playfield, drop};

    explicit CoreWorld(int pixelWidth = kPic1.PixelWidth(), int pixelHeight = kPic1.PixelHeight())
        : pic1(pixelWidth, pixelHeight) {
        pic1.SetScale(100, 210);
        picPrev.SetScale(4, 4);
        pic1.SetBackColor(kBackground);
        state.Colours[0] = kBackground;
        for (int kind = 1; kind <= 7; ++kind) state.Colours[kind] = ColourOf('0' + kind);
        state.Rnd.Seed(12345);
        tmrDrop.SetInterval(3000);
    }

    void Place(int16_t kind, int16_t turn, int16_t x, int16_t y) {
        state.PieceKind = kind;
        state.PieceTurn = turn;
        state.PieceX = x;
        state.PieceY = y;
    }

    void Paint(int c, int r, char ch) {
        pic1.FillBox(10 * c, 10 * r, 10 * c + 10, 10 * r + 10, ColourOf(ch));
    }
    // Paints row r from column 0; '.' leaves a cell as it is.
    void PaintRow(int r, std::string_view pattern) {
        for (int c = 0; c < static_cast<int>(pattern.size()); ++c) {
            if (pattern[c] != '.') Paint(c, r, pattern[c]);
        }
    }
    void FillRows(int from, int to, char ch = '#') {
        for (int r = from; r <= to; ++r) PaintRow(r, std::string(10, ch));
    }

    char At(int c, int r) const { return CharOf(pic1.Point(10 * c + 5, 10 * r + 5)); }
    std::string Row(int r) const {
        std::string row;
        for (int c = 0; c < 10; ++c) row += At(c, r);
        return row;
    }
    // Every row, top first: a whole-board picture for comparisons.
    std::vector<std::string> Board() const {
        std::vector<std::string> rows;
        for (int r = 0; r <= 20; ++r) rows.push_back(Row(r));
        return rows;
    }

    // '#' black, '.' white, '?' anything else.
    std::string PreviewRow(int r) const {
        std::string row;
        for (int c = 0; c < 4; ++c) {
            const int32_t colour = picPrev.Point(c, r);
            row += colour == 0 ? '#' : colour == 0xFFFFFF ? '.' : '?';
        }
        return row;
    }
    std::string Preview() const {
        return PreviewRow(0) + "/" + PreviewRow(1) + "/" + PreviewRow(2) + "/" + PreviewRow(3);
    }
};

// The board cells of a shape row placed at frame column fc, row fr.
inline std::vector<std::pair<int, int>> CellsAt(const ShapeRow& shape, int fc, int fr) {
    std::vector<std::pair<int, int>> cells;
    for (const Cell& cell : shape.cells) cells.emplace_back(fc + cell.c, fr + cell.r);
    return cells;
}

inline std::string Text(const Surface& panel) {
    std::string text;
    for (const PrintedLine& line : panel.Lines()) text += line.text + "|";
    return text;
}
