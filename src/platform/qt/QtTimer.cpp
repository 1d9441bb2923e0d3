#include "platform/qt/QtTimer.h"

#include <QElapsedTimer>
#include <QVariant>

#include "platform/qt/QtEffectWait.h"

QtTimer::QtTimer(DuringEffects duringEffects) {
    // Drop intervals go down to 40 ms; a coarse timer would make fast levels uneven, and the
    // music's end would be heard late.
    source_.setTimerType(Qt::PreciseTimer);
    source_.setProperty(kHeldDuringEffects, duringEffects == DuringEffects::kHeld);
    QObject::connect(&source_, &QTimer::timeout, [this] { RunTick(); });
}

void QtTimer::SetInterval(int milliseconds) {
    ++changes_;
    interval_ = milliseconds;
    catchingUp_ = false;
    source_.setInterval(milliseconds);
}

void QtTimer::Start() {
    ++changes_;
    catchingUp_ = false;
    once_ = false;
    source_.setSingleShot(false);
    source_.start(interval_);
}

void QtTimer::StartOnce(int milliseconds) {
    ++changes_;
    catchingUp_ = false;
    once_ = true;
    source_.setSingleShot(true);
    source_.start(milliseconds);
}

void QtTimer::Stop() {
    ++changes_;
    catchingUp_ = false;
    source_.stop();
}

void QtTimer::RunTick() {
    if (catchingUp_) {
        catchingUp_ = false;
        if (!once_) source_.start(interval_);
    }
    if (!onTick_) return;
    const uint64_t changes = changes_;
    QElapsedTimer running;
    running.start();
    onTick_();
    // Qt does not deliver a timer's tick while its own handler runs, even from a nested event
    // loop such as an effect's wait, so the tick that fell due meanwhile is caught up here.
    if (!once_ && changes_ == changes && running.elapsed() >= interval_) CatchUp();
}

// The next tick comes from the event loop at once, behind what is already queued.
void QtTimer::CatchUp() {
    catchingUp_ = true;
    source_.start(0);
}

bool QtTimer::Source::event(QEvent* event) {
    if (event->type() != HeldTickEvent()) return QTimer::event(event);
    if (isActive()) owner_.CatchUp();
    return true;
}
