#pragma once

#include <QWidget>
#include <functional>

class QLabel;
struct TitleText;

// The title window. A click on the window, on Label1 or on Label2, or a key that produces a
// character, wherever the focus is, continues: the window closes and `continueFromTitle` runs.
// A click on Label3 and keys that type no character (arrows, function keys, Delete, modifiers
// alone, anything with Alt) do nothing. Closing the window through the window manager runs
// `endProgram`, since no other window is open yet.
class frmSplash : public QWidget {
  public:
    struct Actions {
        std::function<void()> continueFromTitle;
        std::function<void()> endProgram;
    };

    explicit frmSplash(Actions actions);

    QLabel* Label1() const { return Label1_; }
    QLabel* Label2() const { return Label2_; }
    QLabel* Label3() const { return Label3_; }

    // Places the window in the middle of its screen.
    void Centre();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* AddLabel(const TitleText& title, int left, int top);
    // True when the key event is one that continues.
    static bool ProducesCharacter(const QKeyEvent& event);
    void Continue();

    Actions actions_;
    QLabel* Label1_;
    QLabel* Label2_;
    QLabel* Label3_;
    bool continuing_ = false;
};
