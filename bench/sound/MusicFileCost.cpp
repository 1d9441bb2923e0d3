// Measures what one music file costs the game, as the game window's load starts it: the time
// StartMusic holds the thread (the game window appears only after it), the peak resident memory
// of the process, and the processor time of the seconds that follow while the music loops.
// SDL's dummy driver (or the driver SDL_AUDIODRIVER names). One file a run, so that the peak
// memory is the file's own:
//
//   measure_music_file NAME [seconds] [paused]
//
// NAME is one of the hostile music files of tests/sound/SoundFiles.h, "Tune" (the minute of
// music of the measured game) or "NoMusic" (sound on, no music file); "paused" stops the music
// right after its start, as the game's pause does, and measures the paused seconds. Prints
//   NAME start_ms peak_rss_mib cpu_percent loops
#include <sys/resource.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Fakes.h"
#include "SoundFiles.h"
#include "app/GameMusic.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWavePlayer.h"
#include "sound/Sound.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

std::string WriteMusic(const std::string& name, const ScratchDir& dir) {
    if (name == "NoMusic") return "";
    if (name == "Tune") {
        std::vector<MidiNote> notes;
        for (int i = 0; i < 240; ++i) notes.push_back({i * 250, 200, 48 + i % 24});
        return dir.Write("tune.mid", NotesMidi(notes));
    }
    for (const auto& file : HostileMusicFiles()) {
        if (name == file.name) return file.write(dir.Path(""));
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure_music_file NAME [seconds]\n");
        return 2;
    }
    const std::string name = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    const bool paused = argc > 3 && std::string(argv[3]) == "paused";
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);

    ScratchDir dir;
    SharedState state;
    state.SoundOn = true;
    state.MusicFiles[0] = WriteMusic(name, dir);
    if (name != "NoMusic" && state.MusicFiles[0].empty()) {
        std::fprintf(stderr, "measure_music_file: no music file named %s\n", name.c_str());
        return 2;
    }

    SdlAudio audio;
    if (audio.OutputDeviceCount() < 1) {
        std::fprintf(stderr, "measure_music_file: the audio system reports no output device\n");
        return 1;
    }
    GameMusic player(audio);
    FakeWavePlayer waves;
    FakeDialogs dialogs;
    Sound sound(state, player, waves, dialogs);
    int loops = 0;
    player.SetCompletionHandler([&](int) {
        ++loops;
        sound.RestartMusic();
    });

    const auto start = Clock::now();
    sound.StartMusic();
    const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (paused) player.Command("stop");

    const double cpuBefore = ProcessorSeconds();
    const auto loopStart = Clock::now();
    QTimer::singleShot(std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000)), &app,
                       &QCoreApplication::quit);
    app.exec();
    const double wall = std::chrono::duration<double>(Clock::now() - loopStart).count();
    const double cpu = 100 * (ProcessorSeconds() - cpuBefore) / wall;

    std::printf("%s %.1f %.1f %.1f %d\n", name.c_str(), startMs, PeakRssMiB(), cpu, loops);
    return 0;
}
