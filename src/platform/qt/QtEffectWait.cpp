#include "platform/qt/QtEffectWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Holds back the ticks of the game's timers while an effect plays, and tells each timer that
// fell due, once, when the wait ends.
class TickHold : public QObject {
  public:
    TickHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~TickHold() override {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const QPointer<QObject>& timer : held_) {
            QEvent heldTick(HeldTickEvent());
            if (timer) QCoreApplication::sendEvent(timer, &heldTick);
        }
    }

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::Timer || !receiver->property(kHeldDuringEffects).toBool()) {
            return false;
        }
        if (std::find(held_.begin(), held_.end(), receiver) == held_.end()) {
            held_.emplace_back(receiver);
        }
        return true;
    }

  private:
    std::vector<QPointer<QObject>> held_;
};

// Often enough that the game goes on within a millisecond of the sound's end.
constexpr std::chrono::milliseconds kPollInterval{1};

}  // namespace

QEvent::Type HeldTickEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void QtEffectWait(const std::function<bool()>& stillPlaying) {
    if (!stillPlaying()) return;
    QEventLoop wait;
    TickHold hold;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.callOnTimeout([&] {
        if (!stillPlaying()) wait.quit();
    });
    poll.start(kPollInterval);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}
