/*
 * Supplies the factory that builds the game window on first use.
 */
#include "game/ui/GameWindowHost.h"

#include <memory>

GameWindowHost::GameWindowHost(SharedState& state, Sound& sound, MusicPlayer& MMc1,
                               HighScores& highScores, HighScoreView& frmHighScore,
                               Dialogs& dialogs)
    : window_([this, &state, &sound, &MMc1, &highScores, &frmHighScore, &dialogs] {
          // Runs after the constructor has returned, so the objects captured by reference must
          // still exist then.
          return std::make_unique<frmGame>(state, sound, MMc1, highScores, frmHighScore, dialogs,
                                           window_);
      }) {}
