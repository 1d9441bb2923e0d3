/*
 * Records what an SDL audio session plays to a file and measures it, and runs the Qt event loop by
 * hand for a time or until a condition holds.
 */
#include "AudioSessions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>

#include "render/MidiRenderCache.h"

using Clock = std::chrono::steady_clock;

std::vector<Stretch> Recorded(const ScratchDir& dir, const std::function<void(SdlAudio&)>& play) {
    const std::string recording = RecordingPath(dir);
    {
        // SDL reads these variables when the audio opens, so they are set before the session
        // exists. The inner block ends the session, then restores them, before the recording is
        // read.
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", recording);
        SdlAudio audio;
        EXPECT_TRUE(audio.Open());
        play(audio);
    }
    return SoundingStretches(recording);
}

std::string RecordingPath(const ScratchDir& dir) { return dir.Path("out.raw"); }

double RecordedMs(const std::string& recording) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(recording, error);
    constexpr double kBytesPerMs = 44100 * 4 / 1000.0;  // 16-bit stereo at 44100 Hz
    // A recording that does not exist yet counts as 0 ms; 17640 bytes are 100 ms.
    return error ? 0 : static_cast<double>(bytes) / kBytesPerMs;
}

void RunEventsFor(Clock::duration span) {
    const auto until = Clock::now() + span;
    while (Clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool RunEventsUntil(const std::function<bool()>& done, Clock::duration limit) {
    const auto until = Clock::now() + limit;
    while (!done() && Clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Asked once more, so a condition met during the last round of events still counts after the
    // limit.
    return done();
}

bool HaveSoundfont() {
    // The one the program's own music loads.
    return !GameSoundfontOfEnvironment().empty();
}
