#pragma once

#include <functional>

// A repeating millisecond timer whose ticks arrive on the user-interface thread.
class Timer {
  public:
    virtual ~Timer() = default;
    virtual void SetInterval(int milliseconds) = 0;
    virtual int Interval() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual void SetTickHandler(std::function<void()> onTick) = 0;
};
