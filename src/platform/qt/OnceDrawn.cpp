#include "platform/qt/OnceDrawn.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Lives as the window's child, so it goes with the window.
class OnceDrawn : public QObject {
  public:
    OnceDrawn(QWidget* window, std::function<void()> work)
        : QObject(window), work_(std::move(work)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint, the drawing is handed to the window system before the timer runs.
            QTimer::singleShot(0, this, [this] {
                work_();
                deleteLater();
            });
        }
        return false;
    }

  private:
    std::function<void()> work_;
};

}  // namespace

void RunOnceDrawn(QWidget* window, std::function<void()> work) {
    new OnceDrawn(window, std::move(work));
}
