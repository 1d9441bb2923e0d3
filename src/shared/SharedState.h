#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shared/Random.h"

// The high-score record: entry k of the table is index k - 1 of each array, entry 1 the best.
struct ScoreTable {
    static constexpr int kEntries = 15;
    static constexpr int kNameLength = 15;

    // Each name is exactly kNameLength bytes of Windows-1252 text, filled with spaces.
    std::array<std::string, kEntries> EntryNames;
    std::array<int32_t, kEntries> EntryPoints{};
    std::array<int32_t, kEntries> EntryLines{};

    ScoreTable() { EntryNames.fill(std::string(kNameLength, ' ')); }
};

// The state every window reads and changes: the player's settings, the falling piece, the
// counters of the running game and the high-score table. The program holds exactly one,
// created in main(); each test builds its own.
struct SharedState {
    // Settings. Colours(0) is the well's background, Colours(1..7) the piece kinds. Colour
    // values hold red in the lowest byte, then green, then blue.
    std::array<int32_t, 8> Colours{};
    // MusicFiles(0) is the background music, (1..4) the effects for one to four rows, (5) the
    // game-over effect. Paths are kept as the file system's bytes.
    std::array<std::string, 6> MusicFiles;
    bool SoundOn = false;
    std::array<int16_t, 2> RotateKeys{90, 88};

    // The falling piece: the top-left corner of its frame in board units, its kind (1 to 7)
    // and turn (1 to 4), and the kind that comes next.
    int16_t PieceX = 30;
    int16_t PieceY = 0;
    int16_t PieceKind = 1;
    int16_t PieceTurn = 1;
    int16_t NextKind = 1;

    // Counters of the running game.
    int32_t Points = 0;
    int16_t LineCount = 0;
    int16_t Level = 0;
    int16_t ClearedNow = 0;

    // True while a game is paused, ended or over.
    bool GameHalted = false;

    ScoreTable Scores;

    // The program's one random number generator.
    Random Rnd;

    // Eight random colours, no sound files, sound off, the Z and X keys: the settings a run
    // has before anything is read.
    SharedState() { RandomiseColours(); }

    void RandomiseColours() {
        for (auto& colour : Colours) colour = Rnd.Below(16777216);
    }
};
