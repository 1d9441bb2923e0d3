#include "app/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <iterator>
#include <utility>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP};

// A handler may only make system calls, so it hands the signal to the event loop through a
// pipe, and the loop ends the program.
int signalWriteEnd = -1;

void OnEndSignal(int) {
    const int saved = errno;
    const char byte = 1;
    const ssize_t ignored = ::write(signalWriteEnd, &byte, 1);
    static_cast<void>(ignored);
    errno = saved;
}

}  // namespace

EndSignals::EndSignals() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readEnd_ = ends[0];
    signalWriteEnd = ends[1];
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        while (::read(readEnd_, bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // The signal's own action comes back once it has been handled.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
        ::sigaction(kEndSignals[i], &action, &previous_[i]);
    }
}

EndSignals::~EndSignals() {
    if (readEnd_ < 0) return;
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
        ::sigaction(kEndSignals[i], &previous_[i], nullptr);
    }
    notifier_.reset();
    ::close(readEnd_);
    ::close(std::exchange(signalWriteEnd, -1));
}
