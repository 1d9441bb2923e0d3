#pragma once

#include <QWidget>
#include <functional>

#include "app/MainMenu.h"
#include "platform/Surface.h"

class QPushButton;

// The main menu's window: a background picture above a row of four buttons, each wired to the
// menu's logic. Closing it through the window manager ends the program, as "&End" does.
class frmMainMenu : public QWidget {
  public:
    explicit frmMainMenu(MainMenu& logic);

    // The buttons' font, which the program loads while the title window shows.
    static inline const FontSpec kButtonFont{"MS Sans Serif", 13.5, true, false};

    QPushButton* cmdPlay() const { return cmdPlay_; }
    QPushButton* cmdOps() const { return cmdOps_; }
    QPushButton* cmdScore() const { return cmdScore_; }
    QPushButton* cmdEnd() const { return cmdEnd_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QPushButton* AddButton(const char* caption, int left, int width, std::function<void()> onClick);

    MainMenu& logic_;
    QPushButton* cmdPlay_;
    QPushButton* cmdOps_;
    QPushButton* cmdScore_;
    QPushButton* cmdEnd_;
};
