// The floor the program is measured against: the least a Qt Widgets program does to show a
// window, one window with one button. A key replaces the window by a new one, as the title
// window gives way to the main menu. Built with the program's own compiler flags.
//
//   plokka_floor [--sized]
//
// The button has a fixed place and size, so the floor needs no font until it draws, after its
// window is mapped. With --sized the button is sized to its text before the window shows, as
// any window whose controls fit their text is: the font database and one font are then loaded
// before the window maps.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace {

class Window : public QWidget {
  public:
    Window(const char* title, bool sized) : sized_(sized) {
        setWindowTitle(QString::fromLatin1(title));
        setFixedSize(492, 283);
        auto* button = new QPushButton(QStringLiteral("&Play!"), this);
        if (sized) {
            button->move(0, 32);
            button->adjustSize();
        } else {
            button->setGeometry(0, 32, 105, 49);
        }
    }

  protected:
    void keyPressEvent(QKeyEvent*) override {
        hide();
        (new Window("Floor Next", sized_))->show();
    }

  private:
    bool sized_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window("Floor",
                  argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--sized"));
    window.show();
    return QApplication::exec();
}
