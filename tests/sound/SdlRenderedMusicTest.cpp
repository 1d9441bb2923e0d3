#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AudioSessions.h"
#include "Rendering.h"
#include "SoundFiles.h"
#include "Tunes.h"
#include "app/GameMusic.h"
#include "platform/sdl/SdlAudio.h"
#include "render/MidiRenderCache.h"
#include "render/MidiRenders.h"
#include "soundfiles/MidiLength.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;
// Well above the synthesiser's dither, well below any note of the tune.
constexpr int kSoundingLevel = 500;
// The device writes a buffer of about 23 ms at a time, so a pass's end in the recording is
// known to within one of them.
constexpr double kBufferMs = 1024 * 1000.0 / kRate;
// The player ends a pass by the steady clock, which a loaded machine's device falls behind by
// some tens of ms; the synthesiser's tail (3 s) or a change of tempo would be far beyond.
constexpr double kLengthSlackMs = 150;

// The loudest sample the device played from fromMs to toMs of a recording.
int Loudest(const std::string& recording, double fromMs, double toMs) {
    std::ifstream in(recording, std::ios::binary);
    const std::string raw{std::istreambuf_iterator<char>(in), {}};
    const auto first = static_cast<size_t>(fromMs * kRate / 1000) * 4;
    const auto last = std::min(raw.size(), static_cast<size_t>(toMs * kRate / 1000) * 4);
    int loudest = 0;
    for (size_t at = first; at + 1 < last; at += 2) {
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(raw[at]) |
                                                 static_cast<uint8_t>(raw[at + 1]) << 8);
        loudest = std::max(loudest, std::abs(int{sample}));
    }
    return loudest;
}

// A player with renders into a cache of the test's own, and the passes it plays as the game
// loops music: close and open at each end.
class SdlRenderedMusic : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveSoundfont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    }

    MidiRenders Renders(const fs::path& renderer, const fs::path& cache) const {
        return MidiRenders(renderer, MidiRenderCache(cache),
                           {GameSoundfont(nullptr, false), kRate});
    }

    // Plays `passes` passes of the file, each to its end; between passes, once the end is
    // reported, waits for a render under way (the file stays open, so the device is held and
    // records nothing) and loops as the game does. Gives where each pass ended in the recording
    // and whether it played from the render.
    struct Pass {
        double endMs;
        bool rendered;
    };
    std::vector<Pass> Play(SdlAudio& audio, MidiRenders& renders, const std::string& file,
                           int passes) {
        GameMusic music(audio, &renders);
        std::vector<Pass> played;
        bool ended = false;
        music.SetCompletionHandler([&](int) {
            played.push_back({RecordedMs(RecordingPath(dir)), music.PlaysRender()});
            ended = true;
        });
        music.SetFileName(file);
        music.Command("open");
        for (int pass = 0; pass < passes; ++pass) {
            if (pass > 0) {
                EXPECT_TRUE(RenderingEnds(renders)) << "pass " << pass;
                music.Command("close");
                music.Command("open");
            }
            ended = false;
            music.Command("play");
            EXPECT_TRUE(RunEventsUntil([&] { return ended; }, 60s)) << "pass " << pass;
        }
        decoderLoads = music.DecoderLoads();
        music.Command("close");
        return played;
    }

    ScratchDir dir;
    int decoderLoads = 0;
};

TEST_F(SdlRenderedMusic, TheRenderedPassPlaysAsLongAsTheLivePassWithEveryPart) {
    const auto length = 3200ms;
    const Bytes tune = EightPartTune(length, Parts::kOneAfterAnother);
    const std::string file = dir.Write("parts.mid", tune);
    MidiRenders renders = Renders(PLOKKA_MIDI_RENDERER, dir.Path("cache"));
    std::vector<Pass> passes;
    Recorded(dir, [&](SdlAudio& audio) { passes = Play(audio, renders, file, 2); });
    ASSERT_EQ(passes.size(), 2u);
    // The first pass is synthesised while the render is made, and goes over to the render at a
    // whole second once it is there; the second streams the render: a decoder for each, and
    // none more. Where the first pass went over, the parts below show that it did so at the
    // same place in the tune.
    EXPECT_TRUE(passes[1].rendered);
    EXPECT_EQ(decoderLoads, 2);

    const double starts[] = {0, passes[0].endMs};
    const double lengths[] = {passes[0].endMs, passes[1].endMs - passes[0].endMs};
    const double lengthMs = std::chrono::duration<double, std::milli>(length).count();
    EXPECT_NEAR(lengths[0], lengthMs, kLengthSlackMs);
    EXPECT_NEAR(lengths[1], lengthMs, kLengthSlackMs);
    // Each part alone in its eighth, in both passes, about as loud: no instrument is lost and
    // none moves. The first 200 ms of an eighth are its note's.
    const std::string recording = RecordingPath(dir);
    for (int part = 0; part < 8; ++part) {
        int loudest[2];
        for (int pass = 0; pass < 2; ++pass) {
            const double from = starts[pass] + lengthMs * part / 8 + kBufferMs;
            loudest[pass] = Loudest(recording, from, from + 200 - 2 * kBufferMs);
            EXPECT_GT(loudest[pass], kSoundingLevel) << "part " << part << ", pass " << pass;
        }
        EXPECT_GT(loudest[1], loudest[0] / 2) << "part " << part;
        EXPECT_LT(loudest[1], loudest[0] * 2) << "part " << part;
    }
}

}  // namespace
