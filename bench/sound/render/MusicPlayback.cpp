// Plays one music file through SDL2_mixer, opened as the game opens it (44100 Hz, 16-bit
// stereo, 1024-frame buffers, the MIDI decoder loaded), looped on the current audio driver, and
// prints what it costs the process:
//   open_ms rss_kib cpu_percent
// the time Mix_LoadMUS took, resident memory 3 s into playback, and processor time over the
// next SECONDS as a percentage of one core. FILE "-" plays nothing: the mixer alone.
//
//   measure_music_playback FILE [SECONDS]
#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long ResidentKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
    }
    return -1;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure_music_playback FILE [SECONDS]\n");
        return 2;
    }
    const std::string_view file = argv[1];
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 1;
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "measure_music_playback: %s\n", Mix_GetError());
        return 1;
    }
    Mix_Music* music = nullptr;
    double openMs = 0;
    if (file != "-") {
        const auto before = Clock::now();
        music = Mix_LoadMUS(argv[1]);
        openMs = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        if (!music || Mix_PlayMusic(music, -1) != 0) {
            std::fprintf(stderr, "measure_music_playback: %s\n", Mix_GetError());
            return 1;
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long rss = ResidentKib();
    const double cpu0 = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = CpuSeconds() - cpu0;
    std::printf("%.2f %ld %.2f\n", openMs, rss, 100 * cpu / seconds);
    if (music) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    return 0;
}
