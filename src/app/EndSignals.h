#pragma once

#include <signal.h>

#include <memory>

class QSocketNotifier;

// While it lives, SIGTERM (a shutdown, kill) and SIGHUP (a logout, a closed terminal) end the
// program as its own End does: every event loop returns and main() unwinds, closing the files
// and the sound and ending the renderer. A second such signal while the program winds up ends
// it at once. Made after the application object; only one lives at a time.
class EndSignals {
  public:
    EndSignals();
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

  private:
    int readEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_[2]{};
};
