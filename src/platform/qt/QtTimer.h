#pragma once

#include <QTimer>

#include "platform/Timer.h"

class QtTimer : public Timer {
  public:
    QtTimer();
    void SetInterval(int milliseconds) override { timer_.setInterval(milliseconds); }
    int Interval() const override { return timer_.interval(); }
    void Start() override { timer_.start(); }
    void Stop() override { timer_.stop(); }
    bool IsRunning() const override { return timer_.isActive(); }
    void SetTickHandler(std::function<void()> onTick) override { onTick_ = std::move(onTick); }

  private:
    QTimer timer_;
    std::function<void()> onTick_;
};
