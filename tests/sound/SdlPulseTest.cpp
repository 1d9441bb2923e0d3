// The audio session against real sound servers of the test's own, healthy and failing, read
// back through the server's own tool, pactl. A server that hangs leaves SDL waiting in one of
// its threads, and no session of that process calls SDL again: each case needs a process of its
// own, as CTest gives it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AudioSessions.h"
#include "Fakes.h"
#include "SoundFiles.h"
#include "app/GameMusic.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWavePlayer.h"
#include "sound/Sound.h"

// SDL's PulseAudio backend leaves an allocation of libpulse behind with every stream it closes;
// the leak checker reads this when it starts, whatever the environment holds.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\n"; }

namespace {

using namespace std::chrono_literals;

// Far beyond the session's own deadlines, far below the half minute SDL waits for a server.
constexpr auto kNoFreeze = 10s;

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// What a command prints on its standard output.
std::string Output(const std::string& command) {
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return text;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) text.append(buffer, got);
    return text;
}

// A PulseAudio server run as a plain process of the test, with a null sink (or, as on a machine
// whose only headset is unplugged, no output at all) and a socket in a folder of its own, which
// SDL and pactl reach through PULSE_SERVER. It refuses to start as root only with a warning, so
// the test runs alike as root and as a user.
class PulseServer {
  public:
    enum class Sink { kNull, kNone };

    explicit PulseServer(const ScratchDir& dir, Sink sink = Sink::kNull)
        : socket_(dir.Path("pulse.socket")), runtime_(dir.Path("runtime")), sink_(sink) {
        std::filesystem::create_directory(runtime_);
        std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
        server_ = std::make_unique<ScopedEnv>("PULSE_SERVER", "unix:" + socket_);
        Start();
    }
    ~PulseServer() { End(); }
    bool Started() const { return started_; }
    // Stops the server as SIGSTOP does: it holds its clients' connections and answers nothing.
    void Hang() const { kill(pid_, SIGSTOP); }
    // Ends the server and starts a new one in its place, as a desktop restarts its sound.
    void Restart() {
        End();
        Start();
    }

    std::string Pactl(const std::string& arguments) const {
        return Output("LC_ALL=C PULSE_SERVER=unix:" + socket_ + " pactl " + arguments +
                      " 2>/dev/null");
    }
    // The server's playback streams, as pactl describes them.
    std::string Streams() const { return Pactl("list sink-inputs"); }

  private:
    void Start() {
        const std::string& runtime = runtime_;
        const Sink sink = sink_;
        pid_ = fork();
        if (pid_ == 0) {
            // A test that crashes takes its server with it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("HOME", runtime.c_str(), 1);
            const std::string protocol =
                "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1";
            freopen("/dev/null", "w", stderr);
            const char* module = sink == Sink::kNull ? "module-null-sink" : "module-sine-source";
            execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                   "--disable-shm=yes", "--log-target=stderr", "-L", module, "-L", protocol.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        started_ =
            pid_ > 0 && RunEventsUntil([&] { return Pactl("info").find("Server") == 0; }, 30s);
    }
    void End() {
        if (pid_ <= 0) return;
        kill(pid_, SIGCONT);
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    std::string socket_;
    std::string runtime_;
    Sink sink_;
    pid_t pid_ = -1;
    std::unique_ptr<ScopedEnv> server_;
    bool started_ = false;
};

// PipeWire and its PulseAudio server run as plain processes of the test, without the session
// manager that would set up its devices: the server answers, names a default sink, and has none.
class PipeWireWithoutSessionManager {
  public:
    explicit PipeWireWithoutSessionManager(const ScratchDir& dir) : runtime_(dir.Path("pw")) {
        std::filesystem::create_directory(runtime_);
        std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
        runtimeDir_ = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", runtime_);
        server_ = std::make_unique<ScopedEnv>("PULSE_SERVER", "unix:" + runtime_ + "/pulse/native");
        for (const char* program : {"pipewire", "pipewire-pulse"}) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                freopen("/dev/null", "w", stderr);
                execlp(program, program, static_cast<char*>(nullptr));
                _exit(127);
            }
            pids_.push_back(pid);
        }
        started_ = RunEventsUntil(
            [&] {
                return Output("LC_ALL=C pactl info 2>/dev/null").find("PipeWire") !=
                       std::string::npos;
            },
            30s);
    }
    ~PipeWireWithoutSessionManager() {
        for (const pid_t pid : pids_) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    bool Started() const { return started_; }

  private:
    std::string runtime_;
    std::unique_ptr<ScopedEnv> runtimeDir_;
    std::unique_ptr<ScopedEnv> server_;
    std::vector<pid_t> pids_;
    bool started_ = false;
};

// The game's sound on the server, as the program wires it.
struct Game {
    explicit Game(SharedState& state)
        : music(audio), waves(audio), sound(state, music, waves, dialogs) {}
    SdlAudio audio;
    GameMusic music;
    SdlWavePlayer waves;
    FakeDialogs dialogs;
    Sound sound;
};

class PipeWireSession : public ::testing::TestWithParam<const char*> {};

TEST_P(PipeWireSession, NeitherTheCheckNorPlayWaitsForIt) {
    if (!OnPath("pipewire") || !OnPath("pipewire-pulse") || !OnPath("pactl")) {
        GTEST_SKIP() << "PipeWire, its PulseAudio server or pactl is not installed";
    }
    ScratchDir dir;
    const PipeWireWithoutSessionManager server(dir);
    if (!server.Started()) GTEST_SKIP() << "PipeWire did not start";
    const ScopedEnv driver("SDL_AUDIODRIVER", GetParam());
    SharedState state;
    state.SoundOn = true;
    state.MusicFiles[0] = dir.Write("music.wav", ToneWav(2000ms));
    state.MusicFiles[1] = dir.Write("effect.wav", ToneWav(100ms));
    const auto started = std::chrono::steady_clock::now();
    {
        Game game(state);
        game.sound.CheckSoundDevice();
        // Through its PulseAudio server it has nowhere to play; SDL's own PipeWire driver may
        // count a device that never opens.
        if (std::string_view(GetParam()) == "pulseaudio") {
            EXPECT_EQ(game.dialogs.shown, std::vector<std::string>{"No: No Soung"});
        }
        state.SoundOn = true;
        game.sound.StartMusic();
        game.sound.PlayEffect(1);
        game.sound.PlayEffect(1);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, kNoFreeze);
}

INSTANTIATE_TEST_SUITE_P(Driver, PipeWireSession, ::testing::Values("pulseaudio", "pipewire"),
                         [](const auto& info) { return std::string(info.param); });

class PulseSession : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OnPath("pulseaudio") || !OnPath("pactl")) {
            GTEST_SKIP() << "PulseAudio's server or pactl is not installed";
        }
        server = std::make_unique<PulseServer>(dir);
        if (!server->Started()) GTEST_SKIP() << "the PulseAudio server did not start";
        state.MusicFiles[0] = dir.Write("music.mid", NotesMidi({{0, 5000}}));
        state.MusicFiles[1] = dir.Write("effect.wav", ToneWav(100ms));
    }

    ScratchDir dir;
    std::unique_ptr<PulseServer> server;
    ScopedEnv driver{"SDL_AUDIODRIVER", "pulseaudio"};
    SharedState state;
};

// A server that has nowhere to play, or that has stopped answering, counts as no device: the
// game says "No Soung" and runs silent, and nothing waits on the server. SDL's own driver reads
// a null sink name on the first and waits half a minute on the second.
class FailingPulseServer : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (!OnPath("pulseaudio") || !OnPath("pactl")) {
            GTEST_SKIP() << "PulseAudio's server or pactl is not installed";
        }
        const bool hangs = std::string_view(GetParam()) == "Stopped";
        server = std::make_unique<PulseServer>(
            dir, hangs ? PulseServer::Sink::kNull : PulseServer::Sink::kNone);
        if (!server->Started()) GTEST_SKIP() << "the PulseAudio server did not start";
        if (hangs) server->Hang();
        state.MusicFiles[0] = dir.Write("music.wav", ToneWav(2000ms));
        state.MusicFiles[1] = dir.Write("effect.wav", ToneWav(100ms));
    }

    ScratchDir dir;
    std::unique_ptr<PulseServer> server;
    ScopedEnv driver{"SDL_AUDIODRIVER", "pulseaudio"};
    SharedState state;
};

TEST_P(FailingPulseServer, CountsAsNoDeviceWithoutWaitingForIt) {
    state.SoundOn = true;
    const auto started = std::chrono::steady_clock::now();
    {
        Game game(state);
        game.sound.CheckSoundDevice();
        EXPECT_EQ(game.dialogs.shown, std::vector<std::string>{"No: No Soung"});
        EXPECT_FALSE(state.SoundOn);
        state.SoundOn = true;
        game.sound.StartMusic();
        game.sound.PlayEffect(1);
        EXPECT_FALSE(game.music.IsOpen());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, kNoFreeze);
}

INSTANTIATE_TEST_SUITE_P(Server, FailingPulseServer, ::testing::Values("WithoutOutput", "Stopped"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(PulseSession, SoundOffOpensNoStreamAtAll) {
    state.SoundOn = false;
    Game game(state);
    game.sound.CheckSoundDevice();
    EXPECT_TRUE(game.dialogs.shown.empty()) << "the null sink counts as a device";
    game.sound.StartMusic();
    game.sound.PlayEffect(1);
    RunEventsFor(200ms);
    EXPECT_EQ(server->Pactl("list short sink-inputs"), "");
}

TEST_F(PulseSession, AServerThatHangsMidGameDoesNotHoldTheEnd) {
    state.SoundOn = true;
    state.MusicFiles[0] = dir.Write("music.wav", ToneWav(5000ms));
    auto game = std::make_unique<Game>(state);
    game->sound.StartMusic();
    ASSERT_TRUE(game->music.IsPlaying());
    ASSERT_TRUE(RunEventsUntil(
        [&] { return server->Streams().find("Corked: no") != std::string::npos; }, 30s));
    server->Hang();
    RunEventsFor(100ms);
    // The game's End: the music closes and the sound goes with the game.
    const auto ended = std::chrono::steady_clock::now();
    game->music.Command("close");
    game.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - ended, kNoFreeze);
}

TEST_F(PulseSession, MusicComesBackWithARestartedServer) {
    state.SoundOn = true;
    state.MusicFiles[0] = dir.Write("music.wav", ToneWav(400ms));
    Game game(state);
    game.sound.StartMusic();
    ASSERT_TRUE(
        RunEventsUntil([&] { return !server->Pactl("list short sink-inputs").empty(); }, 30s));
    server->Restart();
    ASSERT_TRUE(server->Started());
    // The music loops on; a pass or two later it plays on the new server.
    EXPECT_TRUE(RunEventsUntil(
        [&] { return server->Streams().find("Corked: no") != std::string::npos; }, 30s))
        << server->Streams();
    EXPECT_TRUE(game.music.IsPlaying());
}

TEST_F(PulseSession, AStreamExistsOnlyWhileSomethingIsOpenAndRunsOnlyWhileItSounds) {
    if (!HaveSoundfont()) GTEST_SKIP() << "no General MIDI soundfont installed";
    state.SoundOn = true;
    Game game(state);
    game.sound.CheckSoundDevice();
    EXPECT_EQ(server->Pactl("list short sink-inputs"), "") << "counting opened a stream";

    // An effect at the main menu: a stream for its length, held still for the next sound for
    // the session's idle time, which a slow machine can only lengthen, and then closed.
    game.sound.PlayEffect(1);
    const auto effectEnded = std::chrono::steady_clock::now();
    EXPECT_FALSE(game.audio.IsRunning());
    EXPECT_TRUE(
        RunEventsUntil([&] { return server->Pactl("list short sink-inputs").empty(); }, 30s))
        << server->Streams();
    // The idle time is a coarse timer's, which may fire up to 5 % early.
    EXPECT_GE(std::chrono::steady_clock::now() - effectEnded, SdlAudio::kIdleBeforeClosing * 0.95);

    game.sound.StartMusic();
    ASSERT_TRUE(game.music.IsPlaying());
    ASSERT_TRUE(RunEventsUntil(
        [&] { return server->Streams().find("Corked: no") != std::string::npos; }, 30s))
        << server->Streams();
    const std::string streams = server->Streams();
    EXPECT_NE(streams.find("application.name = \"Plokka\""), std::string::npos) << streams;
    EXPECT_NE(streams.find("media.name = \"Music and effects\""), std::string::npos) << streams;
    EXPECT_NE(streams.find("media.role = \"game\""), std::string::npos) << streams;

    // The game's pause stops the music and keeps its place, and with it the stream; the device
    // is paused, so nothing is mixed.
    game.music.Command("stop");
    EXPECT_FALSE(game.audio.IsRunning());
    game.music.Command("play");
    EXPECT_TRUE(game.audio.IsRunning());

    // Leaving the game closes the music: the stream goes.
    game.music.Command("stop");
    game.music.Command("close");
    EXPECT_TRUE(
        RunEventsUntil([&] { return server->Pactl("list short sink-inputs").empty(); }, 30s))
        << server->Streams();
}

}  // namespace
