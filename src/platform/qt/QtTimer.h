#pragma once

#include <QTimer>
#include <cstdint>

#include "platform/Timer.h"

// A Timer on a precise QTimer. The game's drop timer's ticks merge as timer messages do on the
// desktop the game was written for: a tick that falls due while the last one is still running,
// or while an effect plays (see QtEffectWait.h), runs once as soon as that has ended, and the
// interval starts again from there; a stop, start or new interval meanwhile drops it. The
// music's timers are not game steps and tick during an effect too.
class QtTimer : public Timer {
  public:
    enum class DuringEffects { kHeld, kRuns };

    explicit QtTimer(DuringEffects duringEffects = DuringEffects::kHeld);
    void SetInterval(int milliseconds) override;
    int Interval() const override { return interval_; }
    void Start() override;
    void StartOnce(int milliseconds) override;
    void Stop() override;
    bool IsRunning() const override { return source_.isActive(); }
    void SetTickHandler(std::function<void()> onTick) override { onTick_ = std::move(onTick); }

  private:
    // The QTimer, which is also told of a tick held back while an effect played.
    class Source : public QTimer {
      public:
        explicit Source(QtTimer& owner) : owner_(owner) {}

      protected:
        bool event(QEvent* event) override;

      private:
        QtTimer& owner_;
    };

    void RunTick();
    void CatchUp();

    Source source_{*this};
    std::function<void()> onTick_;
    int interval_ = 0;
    bool catchingUp_ = false;
    bool once_ = false;
    // Counts the starts, stops and interval changes, which drop a tick that fell due.
    uint64_t changes_ = 0;
};
