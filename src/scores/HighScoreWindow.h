#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Surface.h"
#include "platform/Window.h"
#include "scores/HighScoreView.h"
#include "shared/SharedState.h"

// The behaviour of frmHighScore, free of any toolkit: the list box's surface, the caption of its
// button and what the button does. The window loads once per run, at the first printing of the
// list, the first change of the caption or the first showing, whichever comes first; its load
// sets the caption from GameHalted and prints the list under the long header. The real window
// (a Window, created at its first showing) only shows what this holds.
//
// Wiring for the application:
// - The main menu's "&High Score": hide the menu, PrintScoreList(kShortHeader), Show().
// - The end of a game declined for another: PrintScoreList(kShortHeader), GameHalted = true,
//   SetButtonCaption("&End"), Show(). The game's "&End": GameHalted = true, Show().
// - Actions::quit ends the program at once; Actions::showMainMenu shows frmMainMenu.
class HighScoreWindow : public HighScoreView {
  public:
    struct Actions {
        std::function<void()> quit;
        std::function<void()> showMainMenu;
    };

    HighScoreWindow(const SharedState& state, Window& window, Actions actions);

    void PrintScoreList(std::string_view header) override;
    void SetButtonCaption(std::string_view caption) override;
    void Show() override;

    // The click of cmdMain, also run when the window is closed through the window manager: ends
    // the program once a game has been halted, whatever the caption reads; otherwise goes back
    // to the main menu.
    void ClickMain();

    bool IsLoaded() const { return loaded_; }

    // The font of the list's lines.
    static inline const FontSpec kListFont{"Courier", 12};

    // pic1's drawing: light blue, kListFont. Made at its first use, which may come before the
    // real window exists.
    Surface& List();
    // The table as the list last printed it, which the list shows until it is printed again.
    const ScoreTable& ListedTable() const { return listed_; }
    const std::string& ButtonCaption() const { return caption_; }
    // Lets the real window follow changes of the caption.
    void SetCaptionHandler(std::function<void(const std::string&)> onCaption) {
        onCaption_ = std::move(onCaption);
    }

  private:
    void LoadIfNeeded();
    void SetCaption(std::string caption);

    const SharedState& state_;
    Window& window_;
    Actions actions_;
    std::optional<Surface> list_;
    ScoreTable listed_;
    std::string caption_;
    bool loaded_ = false;
    std::function<void(const std::string&)> onCaption_;
};
