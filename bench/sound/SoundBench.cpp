// Costs of the sound layer on SDL's dummy driver (or the driver SDL_AUDIODRIVER names): opening
// the audio session, opening a MIDI file (the synthesiser loads its soundfont each time),
// decoding a short WAV file, and how much longer than its own sound a 100 ms effect holds the
// game's thread.
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>

#include "Fakes.h"
#include "SoundFiles.h"
#include "app/GameMusic.h"
#include "platform/qt/QtEffectWait.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWavePlayer.h"
#include "sound/Sound.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

void SetSeconds(benchmark::State& state, Clock::time_point start) {
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
}

void OpenAudio(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        SdlAudio audio;
        const bool open = audio.Open();
        SetSeconds(state, start);
        if (!open) state.SkipWithError("audio did not open");
    }
}
BENCHMARK(OpenAudio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void OpenMidiFile(benchmark::State& state) {
    ScratchDir dir;
    SdlAudio audio;
    GameMusic music(audio);
    std::vector<MidiNote> notes;
    for (int i = 0; i < 200; ++i) notes.push_back({i * 250, 200, 48 + i % 24});
    music.SetFileName(dir.Write("music.mid", NotesMidi(notes)));
    for (auto _ : state) {
        const auto start = Clock::now();
        music.Command("open");
        SetSeconds(state, start);
        if (!music.IsOpen()) state.SkipWithError("the MIDI file did not open");
        music.Command("close");
        // A closed file's decoder is kept until the event loop runs; each open here is a new one.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(OpenMidiFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void DecodeWave(benchmark::State& state) {
    ScratchDir dir;
    SdlAudio audio;
    if (!audio.Open()) state.SkipWithError("audio did not open");
    const std::string path = dir.Write("effect.wav", ToneWav(100ms));
    for (auto _ : state) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        benchmark::DoNotOptimize(chunk);
        Mix_FreeChunk(chunk);
    }
}
BENCHMARK(DecodeWave)->Unit(benchmark::kMicrosecond);

void PlayEffect100ms(benchmark::State& state) {
    ScratchDir dir;
    SdlAudio audio;
    GameMusic music(audio);
    // The program's own wait, which serves the event loop.
    SdlWavePlayer waves(audio, QtEffectWait);
    FakeDialogs dialogs;  // never shown: no device check runs
    SharedState shared;
    shared.SoundOn = true;
    shared.MusicFiles[1] = dir.Write("effect.wav", ToneWav(100ms));
    Sound sound(shared, music, waves, dialogs);
    double overheadMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        sound.PlayEffect(1);
        SetSeconds(state, start);
        overheadMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count() - 100;
    }
    state.counters["overhead_ms"] = overheadMs / static_cast<double>(state.iterations());
}
BENCHMARK(PlayEffect100ms)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
