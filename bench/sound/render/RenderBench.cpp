// Writes the two measured tunes into FOLDER (a minute each: one part, and eight General MIDI
// parts playing together), renders each RUNS times with plokka-midi-render as the game starts
// it, and leaves one render of each beside it as one-part.wav and eight-part.wav. Prints a line
// per tune:
//   name wall_ms cpu_ms max_rss_kib wav_bytes
// with the median wall time of a render, and the renderer's processor time and peak memory.
//
//   measure_midi_render FOLDER [RUNS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SoundFiles.h"
#include "Tunes.h"
#include "render/MidiRenderCache.h"
#include "render/RenderProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Tune {
    const char* name;
    Bytes midi;
};

double ChildCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

long ChildMaxRssKib() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure_midi_render FOLDER [RUNS]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string soundfont = GameSoundfontOfEnvironment().string();

    std::vector<MidiNote> notes;
    for (int i = 0; i < 240; ++i) notes.push_back({i * 250, 200, 48 + i % 24});
    const Tune tunes[] = {
        {"one-part", NotesMidi(notes)},
        {"eight-part", EightPartTune(std::chrono::minutes(1), Parts::kTogether)},
    };
    for (const auto& tune : tunes) {
        ScratchDir scratch;
        const std::string midi = scratch.Write("tune.mid", tune.midi);
        const std::string wav = (folder / (std::string(tune.name) + ".wav")).string();
        const std::string mid = (folder / (std::string(tune.name) + ".mid")).string();
        std::filesystem::copy_file(midi, mid, std::filesystem::copy_options::overwrite_existing);
        std::vector<double> wallMs;
        const double cpuBefore = ChildCpuMs();
        for (int run = 0; run < runs; ++run) {
            RenderProcess process;
            const auto start = Clock::now();
            if (!process.Start({PLOKKA_MIDI_RENDERER, "--soundfont", soundfont, mid, wav}) ||
                process.Wait() != RenderProcess::State::kSucceeded) {
                std::fprintf(stderr, "measure_midi_render: the render of %s failed\n", tune.name);
                return 1;
            }
            wallMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(wallMs.begin(), wallMs.end());
        std::printf("%s %.1f %.1f %ld %ju\n", tune.name, wallMs[wallMs.size() / 2],
                    (ChildCpuMs() - cpuBefore) / runs, ChildMaxRssKib(),
                    static_cast<uintmax_t>(std::filesystem::file_size(wav)));
    }
    return 0;
}
