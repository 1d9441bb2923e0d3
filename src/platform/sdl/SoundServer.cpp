/*
 * Asks the desktop's sound server, within a deadline, whether it has an output to play on.
 * AskSoundServer gets the table of libpulse functions, makes a short-lived Connection and runs its
 * steps one after another: connect, default names, default sink. The callbacks write an Answer
 * through a pointer while RunUntil turns the main loop, and Result maps that Answer to a
 * SoundServer value. The steps share one deadline, and the first that does not succeed ends the
 * sequence. SdlMayUsePulseAudio stands apart and only parses a driver list.
 */
#include "platform/sdl/SoundServer.h"

#include <dlfcn.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <strings.h>

namespace {

using Clock = std::chrono::steady_clock;

// libpulse's functions, looked up at run time as SDL's are (see SdlLibrary.h): on a machine
// without the library there is no server to ask.
#define PLOKKA_PULSE_FUNCTIONS(F)       \
    F(pa_mainloop_new)                  \
    F(pa_mainloop_free)                 \
    F(pa_mainloop_get_api)              \
    F(pa_mainloop_prepare)              \
    F(pa_mainloop_poll)                 \
    F(pa_mainloop_dispatch)             \
    F(pa_context_new)                   \
    F(pa_context_connect)               \
    F(pa_context_get_state)             \
    F(pa_context_disconnect)            \
    F(pa_context_unref)                 \
    F(pa_context_get_server_info)       \
    F(pa_context_get_sink_info_by_name) \
    F(pa_operation_unref)

// Each pointer takes its type from the libpulse header, so a call through the table is checked
// like a direct one.
struct Pulse {
#define PLOKKA_PULSE_POINTER(name) decltype(&::name) name = nullptr;
    PLOKKA_PULSE_FUNCTIONS(PLOKKA_PULSE_POINTER)
#undef PLOKKA_PULSE_POINTER
};

const Pulse* OpenPulse() {
    // Looked up once, on the first call, and a failure is remembered too. The handle is never
    // closed, so the pointers stay valid until the program ends.
    static const Pulse* const pulse = []() -> const Pulse* {
        void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return nullptr;
        static Pulse library;
        bool complete = true;
#define PLOKKA_PULSE_LOOKUP(name)                                             \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    complete = complete && library.name;
        PLOKKA_PULSE_FUNCTIONS(PLOKKA_PULSE_LOOKUP)
#undef PLOKKA_PULSE_LOOKUP
        return complete ? &library : nullptr;
    }();
    return pulse;
}

enum class Answer { kWaiting, kOutput, kNoOutput };

// A null info, which libpulse passes when the query fails, gives kNoOutput just as a missing name
// does.
void OnServerInfo(pa_context*, const pa_server_info* info, void* answer) {
    *static_cast<Answer*>(answer) = info && info->default_sink_name && info->default_source_name
                                        ? Answer::kOutput
                                        : Answer::kNoOutput;
}

// PipeWire's PulseAudio server names a default sink even when it has none (without its
// session manager, no device is set up), so the sink itself is asked for as well.
void OnDefaultSink(pa_context*, const pa_sink_info* info, int last, void* answer) {
    auto& found = *static_cast<Answer*>(answer);
    // libpulse calls this with the sink, then again with a null info and a nonzero last to end the
    // list. That second call must not overwrite kOutput, so kNoOutput is set only while nothing
    // was found.
    if (info) {
        found = Answer::kOutput;
    } else if (last != 0 && found == Answer::kWaiting) {
        found = Answer::kNoOutput;
    }
}

// One connection to the server, on a main loop of its own that runs only inside Ask().
class Connection {
  public:
    explicit Connection(const Pulse& pulse) : pulse_(pulse), loop_(pulse.pa_mainloop_new()) {
        if (loop_) context_ = pulse_.pa_context_new(pulse_.pa_mainloop_get_api(loop_), "Plokka");
    }
    // The context uses the loop's API, so it goes before the loop. Either may be null after a
    // failed construction.
    ~Connection() {
        if (context_) {
            pulse_.pa_context_disconnect(context_);
            pulse_.pa_context_unref(context_);
        }
        if (loop_) pulse_.pa_mainloop_free(loop_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    SoundServer Ask(Clock::time_point deadline) {
        if (!context_ ||
            pulse_.pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return SoundServer::kNone;
        }
        if (!RunUntil(deadline, [&] { return Connected() != PA_CONTEXT_CONNECTING; })) {
            return SoundServer::kUnresponsive;
        }
        if (Connected() != PA_CONTEXT_READY) return SoundServer::kNone;
        const auto names = Await(deadline, [&](Answer* answer) {
            return pulse_.pa_context_get_server_info(context_, OnServerInfo, answer);
        });
        if (names != Answer::kOutput) return Result(names);
        return Result(Await(deadline, [&](Answer* answer) {
            return pulse_.pa_context_get_sink_info_by_name(context_, "@DEFAULT_SINK@",
                                                           OnDefaultSink, answer);
        }));
    }

  private:
    // The answer to one question of the server; kWaiting when none came in time.
    template <typename Ask>
    Answer Await(Clock::time_point deadline, Ask ask) {
        // The callback writes into this local, so the loop must not run again once a question has
        // timed out; Ask() returns at once in that case.
        Answer answer = Answer::kWaiting;
        pa_operation* asked = ask(&answer);
        if (!asked) return Answer::kWaiting;
        RunUntil(deadline, [&] { return answer != Answer::kWaiting; });
        pulse_.pa_operation_unref(asked);
        return answer;
    }

    static SoundServer Result(Answer answer) {
        switch (answer) {
            case Answer::kOutput:
                return SoundServer::kReady;
            case Answer::kNoOutput:
                return SoundServer::kNoOutput;
            case Answer::kWaiting:
                break;
        }
        return SoundServer::kUnresponsive;
    }

    // The context's state, with the steps before READY counted as still connecting.
    pa_context_state_t Connected() const {
        // FAILED and TERMINATED are not good states and pass through unchanged, which ends the
        // wait in Ask().
        const pa_context_state_t state = pulse_.pa_context_get_state(context_);
        return PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY ? PA_CONTEXT_CONNECTING
                                                                      : state;
    }

    template <typename Done>
    bool RunUntil(Clock::time_point deadline, Done done) {
        while (!done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            // Checked before the call because libpulse takes a negative timeout as waiting without
            // limit. The int holds about 35 minutes of microseconds, so deadlines must stay below
            // that.
            if (left.count() <= 0) return false;
            if (pulse_.pa_mainloop_prepare(loop_, static_cast<int>(left.count())) < 0 ||
                pulse_.pa_mainloop_poll(loop_) < 0 || pulse_.pa_mainloop_dispatch(loop_) < 0) {
                return false;
            }
        }
        return true;
    }

    const Pulse& pulse_;
    pa_mainloop* loop_;
    pa_context* context_ = nullptr;
};

}  // namespace

SoundServer AskSoundServer(std::chrono::milliseconds deadline) {
    const Pulse* pulse = OpenPulse();
    if (!pulse) return SoundServer::kNone;
    return Connection(*pulse).Ask(Clock::now() + deadline);
}

bool SdlMayUsePulseAudio(std::string_view sdlAudioDriver) {
    if (sdlAudioDriver.empty()) return true;
    while (!sdlAudioDriver.empty()) {
        const auto comma = sdlAudioDriver.find(',');
        const std::string_view name = sdlAudioDriver.substr(0, comma);
        for (const std::string_view pulse : {"pulseaudio", "pulse"}) {
            // With "alsa,PulseAudio", the first name has 4 characters and matches neither; 5 are
            // removed, and the remaining 10 match "pulseaudio" in any case. Lengths are compared
            // first, so a name that merely begins with "pulse" does not match.
            if (name.size() == pulse.size() &&
                ::strncasecmp(name.data(), pulse.data(), name.size()) == 0) {
                return true;
            }
        }
        if (comma == std::string_view::npos) break;
        sdlAudioDriver.remove_prefix(comma + 1);
    }
    return false;
}
