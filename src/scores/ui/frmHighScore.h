#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "platform/qt/LazyWindow.h"
#include "scores/HighScoreWindow.h"

class QLabel;
class QPushButton;
class SurfaceWidget;

// The high-score window: a header label, the list box pic1 showing the logic's surface, and the
// button cmdMain. Its caption and the list follow the logic; a click of the button, and a close
// through the window manager, run HighScoreWindow::ClickMain.
class frmHighScore : public QWidget {
  public:
    explicit frmHighScore(HighScoreWindow& logic);
    ~frmHighScore() override;

    // The fonts of the window's texts and of the list, which the program loads before the
    // window's first showing.
    static std::vector<FontSpec> Fonts();
    // Draws the window's background picture ahead, for a window to come on onScreen's screen.
    static void PrepareBackground(const QWidget& onScreen);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    HighScoreWindow& logic_;
    QLabel* lblHeader_;
    SurfaceWidget* pic1_;
    QPushButton* cmdMain_;
};

// The high-score window as the application builds it: the logic, and the real window, created
// at its first showing and afterwards only hidden and shown. The rest of the program uses
// View(); the object must be destroyed before the QApplication.
class HighScoreScreen {
  public:
    HighScoreScreen(const SharedState& state, HighScoreWindow::Actions actions);

    HighScoreView& View() { return logic_; }
    HighScoreWindow& Logic() { return logic_; }
    // The real window; it exists from the first Show() on.
    LazyWindow& RealWindow() { return window_; }

  private:
    // The logic is declared first so that it outlives the widget that shows its surface.
    HighScoreWindow logic_;
    LazyWindow window_;
};
