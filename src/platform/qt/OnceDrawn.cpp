#include "platform/qt/OnceDrawn.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// Runs work when the program is next idle after the widget first receives one of the events.
// Lives as the widget's child, so it goes with the widget.
class OnceAfterEvent : public QObject {
  public:
    OnceAfterEvent(QWidget* widget, std::vector<QEvent::Type> events, std::function<void()> work)
        : QObject(widget), events_(std::move(events)), work_(std::move(work)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (std::find(events_.begin(), events_.end(), event->type()) != events_.end()) {
            watched->removeEventFilter(this);
            // After the widget's own handling (a paint handed to the window system, a control
            // drawn as hovered), before the timer runs.
            QTimer::singleShot(0, this, [this] {
                work_();
                deleteLater();
            });
        }
        return false;
    }

  private:
    std::vector<QEvent::Type> events_;
    std::function<void()> work_;
};

}  // namespace

void RunOnceDrawn(QWidget* window, std::function<void()> work) {
    new OnceAfterEvent(window, {QEvent::Paint}, std::move(work));
}

void RunOnceApproached(QWidget* control, std::function<void()> work) {
    new OnceAfterEvent(control, {QEvent::Enter, QEvent::FocusIn}, std::move(work));
}
