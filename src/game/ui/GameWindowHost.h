#pragma once

#include "game/ui/frmGame.h"
#include "platform/Dialogs.h"
#include "platform/MusicPlayer.h"
#include "platform/Window.h"
#include "platform/qt/LazyWindow.h"
#include "scores/HighScoreView.h"
#include "scores/HighScores.h"
#include "shared/SharedState.h"
#include "sound/Sound.h"

// The game window as the rest of the program uses it. The application creates one host for the
// run, after the shared state, the Sound (which owns the player's completion notification), the
// music player, the high-score table and window and the dialogs exist, and keeps it until the
// program ends.
//
// The main menu's "&Play!" hides the menu and calls Show(). The first Show() creates frmGame,
// whose load starts a game (counters reset, first two kinds chosen, music started, drop timer
// running) and gives the well the keyboard focus. From then on the game leads itself: the pause
// hides and shows the window, and the end button, closing the window and a declined
// "Play again?" hide it and show the high-score window, whose button then ends the program.
// The window is never destroyed before the host, so its load runs once per run.
class GameWindowHost : public Window {
  public:
    GameWindowHost(SharedState& state, Sound& sound, MusicPlayer& MMc1, HighScores& highScores,
                   HighScoreView& frmHighScore, Dialogs& dialogs);

    void Show() override { window_.Show(); }
    void Hide() override { window_.Hide(); }

    bool IsLoaded() const { return window_.IsLoaded(); }
    // The window, created (and its load run) now if this is its first use.
    frmGame& Load() { return static_cast<frmGame&>(window_.Load()); }

  private:
    LazyWindow window_;
};
