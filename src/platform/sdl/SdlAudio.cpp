#include "platform/sdl/SdlAudio.h"

#include <dlfcn.h>
#include <stdlib.h>

#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SoundServer.h"

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms: short enough for effects, safe for MIDI

// How long the sound server has to answer before it counts as missing for the run; a server
// on the same machine answers in a few milliseconds.
constexpr std::chrono::milliseconds kServerDeadline{500};

// Whether SDL's audio may be started: not on a PulseAudio server that has nowhere to play or
// does not answer, which SDL's driver would crash on or wait for.
bool SoundServerIsSafe() {
    const char* driver = getenv("SDL_AUDIODRIVER");
    if (!SdlMayUsePulseAudio(driver ? driver : "")) return true;
    const SoundServer server = AskSoundServer(kServerDeadline);
    return server == SoundServer::kReady || server == SoundServer::kNone;
}

// SDL's ALSA driver reaches libasound, which prints its configuration errors on stderr when no
// sound card exists (every headless machine). The game shows nothing of sound failures, so
// the library's error printer is replaced by one that drops the text. libasound is looked up
// at run time, as SDL itself does, so the program needs neither its headers nor the library.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

void* SilenceAlsa() {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (!set) {
        dlclose(library);
        return nullptr;
    }
    set(DropAlsaError);
    return library;
}

// FluidSynth prints to stderr whenever a MIDI file is damaged. It is already loaded with the
// mixer's MIDI decoder; its messages are dropped the same way.
void SilenceFluidSynth() {
    using LogFunction = void (*)(int level, const char* message, void* data);
    using SetLogFunction = LogFunction (*)(int level, LogFunction function, void* data);
    void* library = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!library) return;
    if (auto set = reinterpret_cast<SetLogFunction>(dlsym(library, "fluid_set_log_function"))) {
        constexpr int kLevels = 5;  // panic, error, warning, information, debugging
        for (int level = 0; level < kLevels; ++level) set(level, nullptr, nullptr);
    }
    dlclose(library);
}

// FluidSynth loads a soundfont's samples in an OpenMP loop, which starts a thread per core:
// measured, 257 ms of processor time in 86 to 114 ms for each MIDI file opened, against 15 ms
// in 19 to 28 ms on one thread. The number applies to loops begun from the calling thread,
// where the music player opens its files.
void LimitOpenMpToOneThread() {
    using SetNumThreads = void (*)(int);
    void* library = dlopen("libgomp.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!library) return;
    if (auto set = reinterpret_cast<SetNumThreads>(dlsym(library, "omp_set_num_threads"))) set(1);
    dlclose(library);
}

void RestoreAlsa(void* library) {
    if (!library) return;
    auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (set) set(nullptr);
    dlclose(library);
}

// The mixer opens its device without saying which: the one device the program has open. SDL
// numbers opened devices from 2 (1 is its legacy device).
SDL_AudioDeviceID OpenedDevice(const SdlLibrary& sdl) {
    constexpr SDL_AudioDeviceID kFirst = 2;
    constexpr SDL_AudioDeviceID kLast = 16;
    for (SDL_AudioDeviceID id = kFirst; id <= kLast; ++id) {
        if (sdl.SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    }
    return 0;
}

}  // namespace

SdlAudio::SdlAudio() : sdl_(OpenSdlLibrary()) {
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(kIdleBeforeClosing);
    closeTimer_.callOnTimeout([this] {
        if (open_ && holders_ == 0 && sounding_ == 0) CloseOutput();
    });
    if (!sdl_) return;
    alsa_ = SilenceAlsa();
    sdl_->SDL_SetMainReady();
    // Qt runs the event loop and SDL's events are never read, so SDL must not take over
    // SIGINT and SIGTERM: the program would no longer end when asked to.
    sdl_->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // How the desktop's sound server shows the program's stream, in its volume panel and its
    // policies (a "game" stream is neither music nor a call).
    sdl_->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Plokka");
    sdl_->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Music and effects");
    sdl_->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
    // SDL hands the role to PipeWire only; PulseAudio, and PipeWire's PulseAudio server, take it
    // from the client's properties, which libpulse reads from the environment. A role the user
    // set is kept.
    setenv("PULSE_PROP_media.role", "game", 0);
    if (!SoundServerIsSafe() || sdl_->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    sdlStarted_ = true;
    // The MIDI decoder is loaded now rather than at the first music file, so opening the music
    // in a game costs only the file and the soundfont.
    sdl_->Mix_Init(MIX_INIT_MID);
    SilenceFluidSynth();
    LimitOpenMpToOneThread();
}

bool SdlAudio::Open() {
    if (open_ || !sdlStarted_ || openFailed_) return open_;
    openFailed_ = true;
    if (sdl_->Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) return false;
    Uint16 format = 0;
    int channels = 0;
    device_ = OpenedDevice(*sdl_);
    if (sdl_->Mix_QuerySpec(&frequency_, &format, &channels) == 0 || device_ == 0) {
        sdl_->Mix_CloseAudio();
        return false;
    }
    bytesPerFrame_ = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    bufferFrames_ = kBufferFrames;
    open_ = frequency_ > 0 && bytesPerFrame_ > 0;
    if (!open_) {
        sdl_->Mix_CloseAudio();
        return false;
    }
    openFailed_ = false;
    running_ = true;
    SetRunning(sounding_ > 0);
    return true;
}

void SdlAudio::BeginSound() {
    if (++sounding_ == 1 && open_) SetRunning(true);
}

void SdlAudio::EndSound() {
    if (--sounding_ == 0 && open_) SetRunning(false);
    CloseWhenUnused();
}

void SdlAudio::SetRunning(bool running) {
    if (running == running_) return;
    running_ = running;
    // SDL 2.26 does not cork a paused device: its thread goes on writing silence to the sound
    // server, at about 1.5 % of a core on PulseAudio. Held locked, the thread waits instead, and
    // the stream stays quiet until the lock is given back.
    sdl_->SDL_PauseAudioDevice(device_, running ? 0 : 1);
    if (running) {
        sdl_->SDL_UnlockAudioDevice(device_);
    } else {
        sdl_->SDL_LockAudioDevice(device_);
    }
}

void SdlAudio::CloseWhenUnused() {
    if (open_ && holders_ == 0 && sounding_ == 0) closeTimer_.start();
}

void SdlAudio::CloseOutput() {
    // Closing waits for the device's thread, which must not be waiting for the lock.
    SetRunning(true);
    sdl_->Mix_CloseAudio();
    open_ = false;
    device_ = 0;
}

void SdlAudio::PrepareInBackground() { PreloadSdlLibrary(); }

SdlAudio::~SdlAudio() {
    if (open_) CloseOutput();
    if (sdlStarted_) {
        sdl_->Mix_Quit();
        sdl_->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (sdl_->SDL_WasInit(0) == 0) sdl_->SDL_Quit();
    }
    RestoreAlsa(alsa_);
}

int32_t SdlAudio::OutputDeviceCount() const {
    if (!sdlStarted_) return 0;
    return sdl_->SDL_GetNumAudioDevices(0);
}

std::chrono::microseconds SdlAudio::DurationOfBytes(uint32_t byteCount) const {
    if (!open_) return std::chrono::microseconds(0);
    const int64_t frames = byteCount / bytesPerFrame_;
    return std::chrono::microseconds(frames * 1000000 / frequency_);
}

std::chrono::microseconds SdlAudio::BufferDuration() const {
    if (!open_) return std::chrono::microseconds(0);
    return std::chrono::microseconds(int64_t{bufferFrames_} * 1000000 / frequency_);
}
