#pragma once

#include <cstdint>
#include <functional>

#include "game/Drop.h"
#include "game/Moves.h"
#include "game/Panels.h"
#include "game/Playfield.h"
#include "platform/Dialogs.h"
#include "platform/MusicPlayer.h"
#include "platform/Surface.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "scores/HighScoreView.h"
#include "scores/HighScores.h"
#include "shared/SharedState.h"
#include "sound/Sound.h"

// The five picture boxes of the game window. The window owns them; the flow draws into them.
struct GameSurfaces {
    Surface& pic1;
    Surface& picPrev;
    Surface& picpoint;
    Surface& PicLevel;
    Surface& picLines;
};

// What the course of a game reaches outside the well: the drop timer, the music player and the
// sounds, the modal boxes, the game window itself, the high-score window, the table each finished
// game is entered into when it beats entry 15, and a way to give the well the keyboard focus.
struct GameServices {
    Timer& tmrDrop;
    MusicPlayer& MMc1;
    Sound& sound;
    Dialogs& dialogs;
    Window& frmGame;
    HighScoreView& frmHighScore;
    HighScores& highScores;
    std::function<void()> FocusPlayfield;
};

// The course of a game in the game window: its start, pause and end, the game-over sequence and
// a new game in the same window. It owns the well and the piece logic, and runs the drop tick
// on every tick of tmrDrop.
//
// States, as the drop timer and GameHalted show them:
//   Running  timer running, GameHalted false   after Load, a resume, Yes to "Play again?"
//   Paused   timer stopped, GameHalted true    while "Click to resume" is open
//   Over     timer stopped, GameHalted true    from a blocked spawn until "Play again?" is answered
//   Left     timer stopped, GameHalted true    after End or No to "Play again?"
// The timer is stopped before every modal box, and GameHalted is set before every music command
// that stops the music, so a completion notification never restarts it meanwhile.
class GameFlow : public SettleEvents {
  public:
    GameFlow(SharedState& state, GameSurfaces surfaces, GameServices services);
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    // The window's load, once per run: a fresh game with the first two kinds chosen, the
    // preview drawn and the music started. No piece is drawn; the first tick or key press
    // draws it.
    void Load();
    // Counters, drop interval, well and panels back to the start of a game; the music from its
    // beginning.
    void ResetGame();
    // The pause button: the window is hidden until "Click to resume" is confirmed.
    void Pause();
    // The end button, and closing the window: the game is left for the high-score window and
    // no result is entered.
    void End();

    // Called by the settle when the new piece has no room.
    void EndOfGame() override;
    void PlayEffect(int16_t k) override;

    // A key-down event of the well, while it has the focus.
    void KeyDown(int16_t keyCode) { moves_.KeyDown(keyCode); }

    Playfield& playfield() { return playfield_; }
    Drop& drop() { return drop_; }

  private:
    void ShowHighScores();

    SharedState& state_;
    GameSurfaces surfaces_;
    GameServices services_;
    Playfield playfield_;
    Drop drop_;
    Moves moves_;
};
