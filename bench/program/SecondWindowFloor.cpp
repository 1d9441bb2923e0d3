// The floor of a second window: the least a Qt Widgets program does to open a window of a few
// labels and text boxes from a click, as the main menu opens the options and high-score
// windows. The first window has one button; its click hides that window and creates and shows
// the second, as the program creates its windows at their first showing. Built with the
// program's own compiler flags.
//
//   plokka_floor_window
//
// The button has the place and size of the main menu's "Options"; the labels are sized to their
// text, as the program's are.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace {

class SecondWindow : public QWidget {
  public:
    SecondWindow() {
        setWindowTitle(QStringLiteral("Floor Window"));
        setFixedSize(528, 310);
        const char* const names[] = {"First", "Second", "Third"};
        for (int k = 0; k < 3; ++k) {
            auto* label = new QLabel(QString::fromLatin1(names[k]), this);
            label->move(280, 56 + 40 * k);
            label->adjustSize();
            auto* box = new QLineEdit(QStringLiteral("/usr/share/sounds/file.wav"), this);
            box->setGeometry(280, 72 + 40 * k, 185, 19);
            label->setBuddy(box);
        }
    }
};

class FirstWindow : public QWidget {
  public:
    FirstWindow() {
        setWindowTitle(QStringLiteral("Floor Menu"));
        setFixedSize(489, 116);
        auto* button = new QPushButton(QStringLiteral("&Options"), this);
        button->setGeometry(112, 32, 121, 49);
        connect(button, &QPushButton::clicked, this, [this] {
            hide();
            second_ = new SecondWindow;
            second_->show();
        });
    }
    ~FirstWindow() override { delete second_; }

  private:
    SecondWindow* second_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstWindow window;
    window.show();
    return QApplication::exec();
}
