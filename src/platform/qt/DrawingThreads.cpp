#include "platform/qt/DrawingThreads.h"

#include <QSemaphore>
#include <QThreadPool>
#include <memory>

void StartDrawingThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int count = pool->maxThreadCount();
    // Each task holds its thread until all have started, so that none takes a second task and
    // every thread is started. A thread busy elsewhere leaves the others waiting half a second.
    auto started = std::make_shared<QSemaphore>();
    for (int k = 0; k < count; ++k) {
        pool->start([started, count] {
            started->release();
            if (started->tryAcquire(count, 500)) started->release(count);
        });
    }
}
