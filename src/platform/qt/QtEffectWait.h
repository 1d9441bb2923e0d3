#pragma once

#include <QEvent>
#include <functional>

// The dynamic property, set true, that marks a QTimer whose ticks are game steps. While an
// effect plays such a timer does not tick; if it fell due meanwhile, it is sent one event of
// type HeldTickEvent() when the effect has ended, and catches up with one tick.
inline constexpr char kHeldDuringEffects[] = "plokkaHeldDuringEffects";
QEvent::Type HeldTickEvent();

// The wait of an effect that plays synchronously (an EffectWait): runs the thread's events
// until stillPlaying() returns false, so the windows repaint and the desktop's liveness checks
// are answered, but runs no game step. The player's input, and a window's close asked for by
// the desktop (Qt counts it as input), wait in the window system's queue, as they waited
// while the thread was blocked, and are handled in order once the game step that played the
// effect has returned to the event loop. Needs the application object.
void QtEffectWait(const std::function<bool()>& stillPlaying);
