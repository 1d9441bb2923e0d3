// Measures the silence between the end of looping background music and its next start, as the
// game plays it: Sound restarts the music at each completion notification. Plays a MIDI file of
// one sustained note on SDL's disk driver in real time, records what the device plays, and
// prints each gap between the end of one pass and the sound of the next. With "rendered" the
// player has the renderer built beside this program and a cache of its own: the first pass
// plays live while the render is made, the later ones stream the render.
//
//   measure_music_gap [passes] [note length in ms] [rendered]
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Fakes.h"
#include "SoundFiles.h"
#include "app/GameMusic.h"
#include "platform/ProgramDirectory.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWavePlayer.h"
#include "render/MidiRenders.h"
#include "sound/Sound.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int passes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 6;
    const int noteMs = argc > 2 ? std::max(100, std::atoi(argv[2])) : 500;
    const bool rendered = argc > 3 && std::string(argv[3]) == "rendered";

    ScratchDir dir;
    const std::string recording = dir.Path("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    unsetenv("SDL_DISKAUDIODELAY");
    int renderedPasses = 0;
    {
        SdlAudio audio;
        if (!audio.Open()) {
            std::fprintf(stderr, "the disk audio driver did not open\n");
            return 1;
        }
        MidiRenders renders(FindRenderer(ProgramDirectory(), {}),
                            MidiRenderCache(dir.Path("cache")),
                            {GameSoundfontOfEnvironment(), 44100});
        GameMusic music(audio, rendered ? &renders : nullptr);
        int ends = 0;
        SdlWavePlayer waves(audio);
        FakeDialogs dialogs;  // never shown: no device check runs
        SharedState shared;
        shared.SoundOn = true;
        shared.MusicFiles[0] = dir.Write("loop.mid", NotesMidi({{0, noteMs}}));
        Sound sound(shared, music, waves, dialogs);
        // Counts the ends, and the passes played from the render, while Sound restarts the
        // music on each.
        music.SetCompletionHandler([&](int) {
            ++ends;
            renderedPasses += music.PlaysRender() ? 1 : 0;
            sound.RestartMusic();
        });
        sound.StartMusic();
        const auto limit = Clock::now() + std::chrono::milliseconds(noteMs * passes * 2 + 2000);
        while (ends < passes - 1 && Clock::now() < limit) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Let the last pass sound to its end.
        shared.GameHalted = true;
        while (music.IsPlaying() && Clock::now() < limit) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    const auto heard = SoundingStretches(recording, 0);
    std::printf("note %d ms, %zu stretches of sound, %d passes from the render\n", noteMs,
                heard.size(), renderedPasses);
    double worst = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
        std::printf("  pass %zu: %.1f ms of sound", i + 1, heard[i].LengthMs());
        if (i > 0) {
            const double gap = heard[i].startMs - heard[i - 1].endMs;
            worst = std::max(worst, gap);
            std::printf(", %.1f ms after the previous pass", gap);
        }
        std::printf("\n");
    }
    std::printf("largest gap: %.1f ms (resolution 5 ms)\n", worst);
    return heard.size() >= 2 ? 0 : 1;
}
