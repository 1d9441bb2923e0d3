#pragma once

#include <functional>

#include "app/Startup.h"
#include "platform/Window.h"
#include "scores/HighScoreView.h"

// The behaviour of frmMainMenu, free of any toolkit. Its first showing runs the load (the
// start-up sequence) before the window appears; later showings, on the way back from the options
// or the high-score window, only show it again. Each button hides the menu before it shows the
// next window, so exactly one window is on the screen.
class MainMenu : public Window {
  public:
    struct Windows {
        Window& frmMainMenu;
        Window& frmGame;
        Window& frmOptions;
        HighScoreView& frmHighScore;
    };

    // `load` is the menu's load: the start-up sequence and whatever the program opens with it.
    // `endProgram` ends the program at once.
    MainMenu(Windows windows, std::function<void()> load, std::function<void()> endProgram);

    void Show() override;
    void Hide() override;

    void ClickPlay();
    void ClickOptions();
    void ClickHighScore();
    // Also run when the menu is closed through the window manager.
    void ClickEnd();

    bool IsLoaded() const { return loaded_; }

  private:
    Windows windows_;
    std::function<void()> load_;
    std::function<void()> endProgram_;
    bool loaded_ = false;
};
