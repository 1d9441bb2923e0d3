#pragma once

#include <functional>

// A millisecond timer whose ticks arrive on the user-interface thread: repeating at its interval
// from Start(), or once from StartOnce().
class Timer {
  public:
    virtual ~Timer() = default;
    virtual void SetInterval(int milliseconds) = 0;
    virtual int Interval() const = 0;
    virtual void Start() = 0;
    // One tick after `milliseconds` (0: as soon as the event loop runs again), and then the
    // timer is stopped. The interval is left as it was.
    virtual void StartOnce(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual void SetTickHandler(std::function<void()> onTick) = 0;
};
