#pragma once

#include <memory>

#include "game/ui/frmGame.h"
#include "platform/Dialogs.h"
#include "platform/MusicPlayer.h"
#include "platform/qt/LazyWindow.h"
#include "scores/HighScoreView.h"
#include "scores/HighScores.h"
#include "shared/SharedState.h"
#include "sound/Sound.h"

// The game window as the program holds it: created, and its load run, at the first Show(), and
// then only hidden and shown again, by itself and by the flow, as the window it was given.
class GameWindowHost : public Window {
  public:
    GameWindowHost(SharedState& state, Sound& sound, MusicPlayer& MMc1, HighScores& highScores,
                   HighScoreView& frmHighScore, Dialogs& dialogs)
        : window_([this, &state, &sound, &MMc1, &highScores, &frmHighScore, &dialogs] {
              return std::make_unique<frmGame>(state, sound, MMc1, highScores, frmHighScore,
                                               dialogs, window_);
          }) {}

    void Show() override { window_.Show(); }
    void Hide() override { window_.Hide(); }

    // The window, created now if this is its first use.
    frmGame& Load() { return static_cast<frmGame&>(window_.Load()); }

  private:
    LazyWindow window_;
};
