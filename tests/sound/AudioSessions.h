#pragma once

// Audio sessions on SDL's test drivers, and the event loop run by hand, for the tests of the
// SDL players.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "SoundFiles.h"
#include "platform/sdl/SdlAudio.h"

// An audio session on SDL's dummy driver, which consumes sound in real time and keeps nothing.
class DummySession {
  public:
    DummySession() : driver_("SDL_AUDIODRIVER", "dummy") {}
    SdlAudio& audio() { return audio_; }

  private:
    ScopedEnv driver_;
    SdlAudio audio_;
};

// Runs play on an audio session of SDL's disk driver in real time, and gives the stretches of
// sound the device played. The players that play makes must end with it: the session outlives
// its players.
std::vector<Stretch> Recorded(const ScratchDir& dir, const std::function<void(SdlAudio&)>& play);
// The recording that Recorded makes in dir, to be read while it is made.
std::string RecordingPath(const ScratchDir& dir);
// How long the device has played so far, from the size of the recording: the device's own clock.
double RecordedMs(const std::string& recording);

void RunEventsFor(std::chrono::steady_clock::duration span);
// Runs the event loop until done, or at most for limit; gives done().
bool RunEventsUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration limit);

bool HaveSoundfont();
