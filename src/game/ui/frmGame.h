#pragma once

#include <QWidget>
#include <memory>

#include "game/GameFlow.h"
#include "platform/Dialogs.h"
#include "platform/MusicPlayer.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "platform/qt/QtTimer.h"
#include "scores/HighScoreView.h"
#include "scores/HighScores.h"
#include "shared/SharedState.h"
#include "sound/Sound.h"

class QCloseEvent;
class QPushButton;
class SurfaceWidget;

// The window in which the game is played: the well, the preview, the three number panels, the
// end and pause buttons and the drop timer. Constructing it runs its load, which starts a game.
// It only wires its controls to the GameFlow; `self` is the window as the flow hides and shows
// it (the LazyWindow that created it).
class frmGame : public QWidget {
  public:
    frmGame(SharedState& state, Sound& sound, MusicPlayer& MMc1, HighScores& highScores,
            HighScoreView& frmHighScore, Dialogs& dialogs, Window& self);
    ~frmGame() override;

    GameFlow& flow() { return *flow_; }
    Timer& tmrDrop() { return tmrDrop_; }

  protected:
    // Closing the window through the window manager leaves the game as the end button does, so
    // the program never runs on without a window.
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateControls();
    // What a screen reader calls the well, the preview and the panels; the preview and the
    // panels tell what they show.
    void NameControls(const SharedState& state);

    Surface pic1Surface_;
    Surface picPrevSurface_;
    Surface picpointSurface_;
    Surface PicLevelSurface_;
    Surface picLinesSurface_;
    QtTimer tmrDrop_;

    SurfaceWidget* pic1_ = nullptr;
    SurfaceWidget* picPrev_ = nullptr;
    SurfaceWidget* picpoint_ = nullptr;
    SurfaceWidget* PicLevel_ = nullptr;
    SurfaceWidget* picLines_ = nullptr;
    QPushButton* cmdEnd_ = nullptr;
    QPushButton* cmdPause_ = nullptr;

    std::unique_ptr<GameFlow> flow_;
};
