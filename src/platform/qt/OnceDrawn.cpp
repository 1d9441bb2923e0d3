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

// Lives as the control's child, so it goes with the control.
class OnceApproached : public QObject {
  public:
    OnceApproached(QWidget* control, std::function<void()> work)
        : QObject(control), work_(std::move(work)) {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn) {
            watched->removeEventFilter(this);
            // After the control has drawn itself as hovered or focused.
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

void RunOnceApproached(QWidget* control, std::function<void()> work) {
    new OnceApproached(control, std::move(work));
}

void RunOnceDrawn(QWidget* window, std::function<void()> work) {
    new OnceDrawn(window, std::move(work));
}
