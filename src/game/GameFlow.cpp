#include "game/GameFlow.h"

#include <utility>

namespace {
constexpr int kStartInterval = 3000;
constexpr int16_t kGameOverEffect = 5;
}  // namespace

GameFlow::GameFlow(SharedState& state, GameSurfaces surfaces, GameServices services)
    : state_(state),
      surfaces_(surfaces),
      services_(std::move(services)),
      playfield_(state, surfaces.pic1, surfaces.picPrev),
      drop_(state, playfield_, GamePanels{surfaces.picpoint, surfaces.picLines, surfaces.PicLevel},
            services_.tmrDrop, *this),
      moves_(state, playfield_, drop_) {
    services_.tmrDrop.SetTickHandler([this] { drop_.Tick(); });
}

void GameFlow::Load() {
    state_.Rnd.SeedFromClock();
    ResetGame();
    surfaces_.picPrev.SetScale(4, 4);
    surfaces_.pic1.SetScale(100, 210);
    surfaces_.pic1.SetBackColor(state_.Colours[0]);
    state_.PieceKind = static_cast<int16_t>(state_.Rnd.Below(7) + 1);
    state_.NextKind = static_cast<int16_t>(state_.Rnd.Below(7) + 1);
    state_.PieceY = 0;
    state_.PieceX = 30;
    state_.PieceTurn = 1;
    state_.LineCount = 0;
    ShowNumber(surfaces_.PicLevel, state_.Level);
    ShowNumber(surfaces_.picLines, state_.LineCount);
    playfield_.DrawNextPreview();
    services_.sound.StartMusic();
    // The drop timer runs from the moment the window is loaded.
    services_.tmrDrop.Start();
}

void GameFlow::ResetGame() {
    state_.LineCount = 0;
    state_.Points = 0;
    state_.Level = 0;
    services_.tmrDrop.SetInterval(kStartInterval);
    surfaces_.pic1.Clear();
    surfaces_.PicLevel.Clear();
    surfaces_.picpoint.Clear();
    surfaces_.picPrev.Clear();
    surfaces_.picLines.Clear();
    services_.MMc1.Command("rewind");
    services_.MMc1.Command("play");
}

void GameFlow::Pause() {
    state_.GameHalted = true;
    services_.MMc1.Command("stop");
    services_.tmrDrop.Stop();
    services_.frmGame.Hide();
    services_.dialogs.Message("Click to resume", "Paused");
    services_.frmGame.Show();
    services_.MMc1.Command("play");
    services_.tmrDrop.Start();
    state_.GameHalted = false;
    if (services_.FocusPlayfield) services_.FocusPlayfield();
}

void GameFlow::End() {
    state_.GameHalted = true;
    services_.MMc1.Command("stop");
    services_.MMc1.Command("close");
    // A game that is left must not go on falling behind the high-score window: its settle would
    // end in "Game Over" boxes and enter the abandoned result into the table.
    services_.tmrDrop.Stop();
    services_.frmGame.Hide();
    ShowHighScores();
}

void GameFlow::EndOfGame() {
    services_.tmrDrop.Stop();
    state_.GameHalted = true;
    services_.MMc1.Command("stop");
    PlayEffect(kGameOverEffect);
    services_.dialogs.Message("Game Over", "Loser");
    services_.highScores.RecordHighScore();
    if (services_.dialogs.AskYesNo("Play again?", "Continue")) {
        ResetGame();
        services_.tmrDrop.Start();
        state_.GameHalted = false;
        return;
    }
    services_.frmGame.Hide();
    ShowHighScores();
}

void GameFlow::PlayEffect(int16_t k) { services_.sound.PlayEffect(k); }

// The last window of the run: the current table under the short header, and a button that
// ends the program.
void GameFlow::ShowHighScores() {
    services_.frmHighScore.PrintScoreList(kShortHeader);
    state_.GameHalted = true;
    services_.frmHighScore.SetButtonCaption("&End");
    services_.frmHighScore.Show();
}
