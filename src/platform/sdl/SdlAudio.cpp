#include "platform/sdl/SdlAudio.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SoundServer.h"

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms: short enough for effects, safe for MIDI

// How long SDL's start and each opening of the output may take, the sound server's answer
// included, and each closing; a device that misses its deadline counts as missing for the rest
// of the run. A server on the same machine answers in a few milliseconds, and the output opens
// in some tens of them; a server that hangs (stopped, or PipeWire's PulseAudio server without
// its session manager) would keep SDL waiting for half a minute, and closing the output waits
// for SDL's audio thread, which waits for the server.
constexpr std::chrono::milliseconds kOpenDeadline{750};
constexpr std::chrono::milliseconds kCloseDeadline{500};

// The server's own answer is waited for less, so that a server that does not answer leaves SDL
// untouched and is simply taken as no device, well within the deadline of the whole start.
constexpr std::chrono::milliseconds kServerDeadline{400};

// Runs `call` into SDL on a thread of its own and waits for it until `deadline`: whether it
// returned by then. A call that has not is left to its thread, which nothing ever waits for, so
// the call may touch only SDL and what its captures own.
bool CallWithDeadline(const SdlLibrary& sdl, std::function<void()> call,
                      std::chrono::milliseconds deadline) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> returned = done->get_future();
    std::thread([&sdl, call = std::move(call), done] {
        call();
        // SDL frees what it keeps for a thread (its error text) only for threads of its own.
        sdl.SDL_TLSCleanup();
        done->set_value();
    }).detach();
    return returned.wait_for(deadline) == std::future_status::ready;
}

// Whether SDL's audio may be started now: not on a PulseAudio server that has nowhere to play
// or does not answer, which SDL's driver would crash on or wait for.
bool SoundServerIsSafe(std::chrono::milliseconds deadline) {
    const char* driver = getenv("SDL_AUDIODRIVER");
    if (!SdlMayUsePulseAudio(driver ? driver : "")) return true;
    const SoundServer server = AskSoundServer(deadline);
    return server == SoundServer::kReady || server == SoundServer::kNone;
}

// A call into SDL missed its deadline: one of SDL's threads waits for the sound server, and no
// session of this process calls SDL again.
std::atomic<bool> sdlWaitsForServer{false};

// What an opening of the mixer's output found, written by the thread that opens it.
struct OpenedOutput {
    bool open = false;
    SDL_AudioDeviceID device = 0;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
};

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
    if (!sdl_ || sdlWaitsForServer.load()) return;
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
    auto started = std::make_shared<bool>(false);
    if (!CallWithDeadline(
            *sdl_,
            [sdl = sdl_, started] {
                *started = SoundServerIsSafe(kServerDeadline) &&
                           sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
            },
            kOpenDeadline)) {
        sdlWaitsForServer.store(true);
        return;
    }
    if (!*started) return;
    sdlStarted_ = true;
    // The MIDI decoder is loaded now rather than at the first music file, so opening the music
    // in a game costs only the file and the soundfont.
    sdl_->Mix_Init(MIX_INIT_MID);
    SilenceFluidSynth();
    LimitOpenMpToOneThread();
}

bool SdlAudio::Lost() const {
    return open_ && sdl_->SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

bool SdlAudio::Open() {
    // A device that the server took away (it stopped, or restarted) is closed once nothing of
    // the mixer's is left on it, and opened again.
    if (Lost()) {
        if (holders_ > 0) return false;
        CloseOutput();
        reopening_ = !sdlWaitsForServer.load();
    }
    if (open_ || !sdlStarted_ || openFailed_ || sdlWaitsForServer.load()) return open_;
    auto opened = std::make_shared<OpenedOutput>();
    if (!CallWithDeadline(
            *sdl_,
            [sdl = sdl_, opened] {
                // A server that came back may have come back without an output.
                if (!SoundServerIsSafe(kServerDeadline) ||
                    sdl->Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
                    return;
                }
                opened->device = OpenedDevice(*sdl);
                opened->open = sdl->Mix_QuerySpec(&opened->frequency, &opened->format,
                                                  &opened->channels) != 0 &&
                               opened->device != 0 && opened->frequency > 0 &&
                               SDL_AUDIO_BITSIZE(opened->format) * opened->channels > 0;
                if (!opened->open) sdl->Mix_CloseAudio();
            },
            kOpenDeadline)) {
        sdlWaitsForServer.store(true);
        return false;
    }
    if (!opened->open) {
        // After a loss the server may be on its way back: the next sound tries again.
        openFailed_ = !reopening_;
        return false;
    }
    device_ = opened->device;
    frequency_ = opened->frequency;
    bytesPerFrame_ = SDL_AUDIO_BITSIZE(opened->format) / 8 * opened->channels;
    bufferFrames_ = kBufferFrames;
    open_ = true;
    reopening_ = false;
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
    open_ = false;
    device_ = 0;
    if (!CallWithDeadline(
            *sdl_, [sdl = sdl_] { sdl->Mix_CloseAudio(); }, kCloseDeadline)) {
        sdlWaitsForServer.store(true);
    }
}

void SdlAudio::PrepareInBackground() { PreloadSdlLibrary(); }

SdlAudio::~SdlAudio() {
    if (open_) CloseOutput();
    // SDL cannot be stopped while one of its threads still waits for the server; the process
    // ends around it.
    if (sdlWaitsForServer.load()) return;
    if (sdlStarted_ && !CallWithDeadline(
                           *sdl_,
                           [sdl = sdl_] {
                               sdl->Mix_Quit();
                               sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
                               if (sdl->SDL_WasInit(0) == 0) sdl->SDL_Quit();
                           },
                           kCloseDeadline)) {
        return;
    }
    RestoreAlsa(alsa_);
}

int32_t SdlAudio::OutputDeviceCount() const {
    if (!sdlStarted_ || sdlWaitsForServer.load()) return 0;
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
