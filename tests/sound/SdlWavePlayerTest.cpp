#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "ScopedEnv.h"
#include "SoundFiles.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWavePlayer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs play on an audio session of SDL's disk driver in real time, and gives the stretches of
// sound the device played. The players that play makes must end with it: the session outlives
// its players.
std::vector<Stretch> Recorded(const ScratchDir& dir, const std::function<void(SdlAudio&)>& play) {
    const std::string recording = dir.Path("out.raw");
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", recording);
        SdlAudio audio;
        EXPECT_TRUE(audio.IsOpen());
        play(audio);
    }
    return SoundingStretches(recording);
}

TEST(SdlWavePlayer, WithoutADriverReturnsAtOnce) {
    ScratchDir dir;
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SdlAudio audio;
    SdlWavePlayer waves(audio);
    const auto start = Clock::now();
    waves.PlayAndWait(dir.Write("tone.wav", ToneWav(500ms)));
    EXPECT_LT(MsSince(start), 100);
}

TEST(SdlWavePlayer, PlaysTheWaveToItsEndAndThenReturns) {
    ScratchDir dir;
    const auto heard = Recorded(dir, [&](SdlAudio& audio) {
        SdlWavePlayer waves(audio);
        const auto start = Clock::now();
        waves.PlayAndWait(dir.Write("tone.wav", ToneWav(300ms)));
        const double took = MsSince(start);
        EXPECT_GE(took, 280);
        EXPECT_LE(took, 900);
    });
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0].LengthMs(), 300, 40);
}

}  // namespace
