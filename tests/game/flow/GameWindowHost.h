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

// The game window as the program holds it, but for the program's hold of live music until the
// window is drawn: created, and its load run, at the first Show(), and then only hidden and shown
// again, by itself and by the flow, as the window it was given.
class GameWindowHost : public LazyWindow {
  public:
    GameWindowHost(SharedState& state, Sound& sound, MusicPlayer& MMc1, HighScores& highScores,
                   HighScoreView& frmHighScore, Dialogs& dialogs)
        : LazyWindow([this, &state, &sound, &MMc1, &highScores, &frmHighScore, &dialogs] {
              return std::make_unique<frmGame>(state, sound, MMc1, highScores, frmHighScore,
                                               dialogs, *this);
          }) {}

    // The window, created now if this is its first use.
    frmGame& Load() { return static_cast<frmGame&>(LazyWindow::Load()); }
};
