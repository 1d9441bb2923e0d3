#include "platform/qt/QtTimer.h"

QtTimer::QtTimer() {
    // Drop intervals go down to 40 ms; a coarse timer would make fast levels uneven.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (onTick_) onTick_();
    });
}
