// The music run's rules on a fake decoder and a fake event loop whose clock moves only when the
// test says, so that every rule of time is checked exactly and at once.
#include "sound/MusicRun.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "Rendering.h"
#include "SoundFiles.h"
#include "render/MidiRenderCache.h"
#include "render/MidiRenders.h"
#include "soundfiles/MidiLength.h"
#include "soundfiles/SoundFileRules.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using Clock = MusicRun::Clock;

// An event loop of the test's own: a clock, and one-shot timers that fire in the order they
// fall due as the test moves the clock on.
class FakeLoop {
  public:
    class OnceTimer : public Timer {
      public:
        explicit OnceTimer(FakeLoop& loop) : loop_(loop) {}
        void SetInterval(int) override {}
        int Interval() const override { return 0; }
        void Start() override { ADD_FAILURE() << "the music's timers only run once"; }
        void StartOnce(int milliseconds) override {
            due_ = loop_.now + std::chrono::milliseconds(milliseconds);
        }
        void Stop() override { due_.reset(); }
        bool IsRunning() const override { return due_.has_value(); }
        void SetTickHandler(std::function<void()> onTick) override { onTick_ = std::move(onTick); }

        std::optional<Clock::time_point> Due() const { return due_; }
        void Fire() {
            due_.reset();
            if (onTick_) onTick_();
        }

      private:
        FakeLoop& loop_;
        std::optional<Clock::time_point> due_;
        std::function<void()> onTick_;
    };

    // Runs every timer that falls due within `span`, each at its own time, and leaves the clock
    // at the end of it.
    void RunFor(Clock::duration span) {
        const auto until = now + span;
        for (;;) {
            OnceTimer* next = nullptr;
            for (OnceTimer* timer : {&end, &later, &renderLook}) {
                if (timer->Due() && *timer->Due() <= until &&
                    (!next || *timer->Due() < *next->Due())) {
                    next = timer;
                }
            }
            if (!next) break;
            now = std::max(now, *next->Due());
            next->Fire();
        }
        now = until;
    }
    // What the event loop runs at once.
    void RunPending() { RunFor(Clock::duration::zero()); }

    Clock::time_point now{std::chrono::hours(1)};
    OnceTimer end{*this};
    OnceTimer later{*this};
    OnceTimer renderLook{*this};
};

class MusicRunTest : public ::testing::Test {
  protected:
    explicit MusicRunTest(MidiRenders* renders = nullptr)
        : run(decoder, loop.end, loop.later, loop.renderLook, renders,
              [this] { return loop.now; }) {
        run.SetCompletionHandler([this](int code) {
            EXPECT_FALSE(insideCommand) << "the end was reported from inside a command";
            completions.push_back(code);
        });
    }

    void Command(const char* word) {
        insideCommand = true;
        run.Command(word);
        insideCommand = false;
    }
    void Commands(std::initializer_list<const char*> words) {
        for (const char* word : words) Command(word);
    }
    void OpenAndPlay(const std::string& path) {
        run.SetFileName(path);
        Commands({"open", "play"});
    }
    // The decoder's calls since the last look.
    std::vector<std::string> Calls() { return std::exchange(decoder.calls, {}); }

    ScratchDir dir;
    FakeLoop loop;
    FakeMusicDecoder decoder;
    MusicRun run;
    std::vector<int> completions;
    bool insideCommand = false;
};

using CallList = std::vector<std::string>;

TEST_F(MusicRunTest, MidiEndsAtItsLastEventOnTheRunsOwnClock) {
    OpenAndPlay(dir.Write("music.mid", NotesMidi({{0, 2000}})));
    EXPECT_EQ(Calls(), (CallList{"free", "load midi", "play"}));
    loop.RunFor(1999ms);
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(run.IsPlaying());
    // The synthesiser's own report comes seconds late, and counts for nothing.
    decoder.ReportEnd();
    EXPECT_TRUE(run.IsPlaying());
    loop.RunFor(1ms);
    EXPECT_EQ(completions, std::vector<int>{1});
    EXPECT_FALSE(run.IsPlaying());
    EXPECT_EQ(Calls(), CallList{"halt"});
}

TEST_F(MusicRunTest, ATimerThatFiresEarlyWaitsForTheRestOfTheLength) {
    OpenAndPlay(dir.Write("music.mid", NotesMidi({{0, 1000}})));
    loop.now += 990ms;
    loop.end.Fire();
    EXPECT_TRUE(completions.empty());
    ASSERT_TRUE(loop.end.Due());
    EXPECT_EQ(*loop.end.Due(), loop.now + 10ms);
    loop.RunFor(10ms);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(MusicRunTest, APauseMovesTheEndByItsLength) {
    OpenAndPlay(dir.Write("music.mid", NotesMidi({{0, 1000}})));
    loop.RunFor(400ms);
    Command("stop");
    EXPECT_FALSE(loop.end.IsRunning());
    loop.RunFor(5s);
    Command("play");
    EXPECT_EQ(Calls(), (CallList{"free", "load midi", "play", "pause", "resume"}));
    loop.RunFor(599ms);
    EXPECT_TRUE(completions.empty());
    loop.RunFor(1ms);
    EXPECT_EQ(completions.size(), 1u);
}

// Each pass lasts at least a quarter of a second, however short the file.
struct LoopCase {
    const char* name;
    int noteMs;  // the file's one note
    Clock::duration end;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class MusicRunLoops : public MusicRunTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(MusicRunLoops, EndNoSoonerThanAQuarterSecond) {
    OpenAndPlay(dir.Write("music.mid", NotesMidi({{0, GetParam().noteMs}})));
    ASSERT_TRUE(run.IsPlaying());
    loop.RunFor(GetParam().end - 1ms);
    EXPECT_TRUE(completions.empty());
    loop.RunFor(1ms);
    EXPECT_EQ(completions.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, MusicRunLoops,
                         ::testing::Values(LoopCase{"ShortNote", 52, 250ms},
                                           LoopCase{"QuarterSecond", 250, 250ms},
                                           LoopCase{"JustOver", 251, 251ms}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether anything read a byte of a file while it was watched, as the kernel reports it.
class ReadWatch {
  public:
    explicit ReadWatch(const std::string& path)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(inotify_add_watch(fd_, path.c_str(), IN_ACCESS)) {}
    ~ReadWatch() { close(fd_); }
    bool Watching() const { return fd_ >= 0 && watch_ >= 0; }
    bool SawRead() const {
        alignas(inotify_event) char events[4096];
        return read(fd_, events, sizeof events) > 0;
    }

  private:
    int fd_;
    int watch_;
};

class HostileMusicRun : public MusicRunTest, public ::testing::WithParamInterface<HostileMusic> {};

TEST_P(HostileMusicRun, OpensOnlyWithinTheLimitsAndLoopsAtABoundedRate) {
    const std::string path = GetParam().write(dir.Path(""));
    const ReadWatch watch(path);
    ASSERT_TRUE(watch.Watching());
    OpenAndPlay(path);
    EXPECT_EQ(run.IsPlaying(), GetParam().opens);
    if (!GetParam().opens) {
        // Refused on its size alone: not a byte of it was read.
        EXPECT_FALSE(watch.SawRead());
        EXPECT_EQ(run.DecoderLoads(), 0);
    }
    loop.RunFor(249ms);
    EXPECT_TRUE(completions.empty());
    // A day of play: an end past every timer never comes, nor stops the music.
    loop.RunFor(GetParam().loops ? 751ms : std::chrono::hours(24));
    EXPECT_EQ(completions.size(), GetParam().loops ? 1u : 0u);
    EXPECT_EQ(run.IsPlaying(), GetParam().opens && !GetParam().loops);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileMusicRun, ::testing::ValuesIn(HostileMusicFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// The end of other kinds of music is the decoder's report, taken as the length played: a run
// that ends at once could not be decoded and is not reported at all, one shorter than a quarter
// second ends at the quarter.
struct ReportCase {
    const char* name;
    Clock::duration reportedAfter;
    std::optional<Clock::duration> end;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class MusicRunReports : public MusicRunTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(MusicRunReports, TheDecodersEndIsTheEndOfOtherMusic) {
    OpenAndPlay(dir.Write("music.wav", ToneWav(300ms)));
    EXPECT_EQ(Calls(), (CallList{"free", "load other", "play"}));
    loop.RunFor(GetParam().reportedAfter);
    decoder.ReportEnd();
    if (!GetParam().end) {
        loop.RunFor(1h);
        EXPECT_TRUE(completions.empty());
        EXPECT_FALSE(run.IsPlaying());
        return;
    }
    const auto left = *GetParam().end - GetParam().reportedAfter;
    if (left > Clock::duration::zero()) {
        loop.RunFor(left - 1ms);
        EXPECT_TRUE(completions.empty());
        loop.RunFor(1ms);
    }
    EXPECT_EQ(completions, std::vector<int>{1});
}

INSTANTIATE_TEST_SUITE_P(Ends, MusicRunReports,
                         ::testing::Values(ReportCase{"AtOnce", 99ms, std::nullopt},
                                           ReportCase{"Short", 100ms, 250ms},
                                           ReportCase{"Whole", 300ms, 300ms}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicRunTest, AnEndReportedWhilePausedOrAfterStopCountsForNothing) {
    OpenAndPlay(dir.Write("music.wav", ToneWav(300ms)));
    Command("rewind");
    decoder.ReportEnd();
    Command("close");
    decoder.ReportEnd();
    loop.RunFor(1h);
    EXPECT_TRUE(completions.empty());
}

TEST_F(MusicRunTest, PlayAfterAnIgnoredEndReportsItAgainFromTheEventLoop) {
    OpenAndPlay(dir.Write("music.mid", NotesMidi({{0, 300}})));
    loop.RunFor(300ms);
    ASSERT_EQ(completions.size(), 1u);
    Command("play");
    EXPECT_EQ(completions.size(), 1u);
    loop.RunPending();
    EXPECT_EQ(completions.size(), 2u);
    // Only once, and not after the music has moved on.
    loop.RunPending();
    Commands({"play", "rewind"});
    loop.RunPending();
    EXPECT_EQ(completions.size(), 2u);
}

TEST_F(MusicRunTest, CommandsAreMatchedWithoutRegardToCase) {
    run.SetFileName(dir.Write("music.mid", NotesMidi({{0, 300}})));
    Commands({"OPEN", "Play", "sToP", "pause", "seek", ""});
    EXPECT_EQ(Calls(), (CallList{"free", "load midi", "play", "pause"}));
    Commands({"REWIND", "Close"});
    EXPECT_FALSE(run.IsOpen());
    EXPECT_EQ(run.FileName(), dir.Path("music.mid"));
}

TEST_F(MusicRunTest, EachLoopKeepsTheDecoderUntilTheFileChanges) {
    const std::string music = dir.Write("music.mid", NotesMidi({{0, 300}}));
    OpenAndPlay(music);
    loop.RunFor(300ms);
    // The game's loop: close and open again, before the event loop runs.
    Commands({"close", "open", "play"});
    loop.RunPending();
    EXPECT_EQ(run.DecoderLoads(), 1);
    EXPECT_EQ(Calls(), (CallList{"free", "load midi", "play", "halt", "halt", "play"}));

    fs::last_write_time(music, fs::last_write_time(music) + 1s);
    Commands({"close", "open"});
    EXPECT_EQ(run.DecoderLoads(), 2);

    // Closed and left: the decoder goes once the event loop runs.
    Calls();
    Command("close");
    EXPECT_EQ(Calls(), CallList{"halt"});
    loop.RunPending();
    EXPECT_EQ(Calls(), CallList{"free"});
}

TEST_F(MusicRunTest, APauseOrARewindMakesTheDecoderAgainBeforeTheMusicStartsOver) {
    // A synthesiser stopped part-way goes on where it stopped, so it is made again.
    OpenAndPlay(dir.Write("music.mid", NotesMidi({{0, 1000}})));
    loop.RunFor(200ms);
    Calls();
    Commands({"stop", "rewind", "play"});
    EXPECT_EQ(Calls(), (CallList{"pause", "halt", "load midi", "play"}));
    Commands({"rewind", "rewind", "play"});
    EXPECT_EQ(Calls(), (CallList{"halt", "load midi", "play"}));
    // After a whole pass the decoder is at rest and is kept.
    loop.RunFor(1000ms);
    Calls();
    Commands({"close", "open", "play"});
    EXPECT_EQ(Calls(), (CallList{"halt", "play"}));
}

TEST_F(MusicRunTest, ADecoderThatCannotPlayOrBeMadeLeavesNothingOpen) {
    decoder.playsFail = true;
    OpenAndPlay(dir.Write("music.mid", NotesMidi({{0, 300}})));
    EXPECT_TRUE(run.IsOpen());
    EXPECT_FALSE(run.IsPlaying());
    decoder.playsFail = false;
    decoder.loadsFail = true;
    OpenAndPlay(dir.Write("other.mid", NotesMidi({{0, 300}})));
    EXPECT_FALSE(run.IsOpen());
    EXPECT_EQ(decoder.calls.end()[-2], "load midi");
    EXPECT_EQ(decoder.calls.back(), "free");
}

TEST_F(MusicRunTest, ADecoderWhoseOutputWasLostIsMadeAgainAtTheNextPlay) {
    OpenAndPlay(dir.Write("music.mid", NotesMidi({{0, 300}})));
    loop.RunFor(300ms);
    // The sound server restarted meanwhile: the kept decoder cannot play, a new one can.
    decoder.playsLost = 1;
    Calls();
    Commands({"close", "open", "play"});
    EXPECT_TRUE(run.IsPlaying());
    EXPECT_EQ(Calls(), (CallList{"halt", "play", "load midi", "play"}));
    loop.RunFor(300ms);
    EXPECT_EQ(completions.size(), 2u);
}

// The game window is drawn before the synthesiser loads: while the start is held, the commands
// act on music that is yet to sound.
TEST_F(MusicRunTest, HeldLiveMusicSoundsOnlyOnceTheHoldEndsAndTimesItsEndFromThen) {
    run.HoldLiveStart();
    OpenAndPlay(dir.Write("music.mid", NotesMidi({{0, 1000}})));
    EXPECT_TRUE(run.IsPlaying());
    EXPECT_EQ(Calls(), CallList{"free"});
    EXPECT_EQ(run.DecoderLoads(), 0);
    loop.RunFor(2s);
    EXPECT_TRUE(completions.empty());
    run.EndLiveStartHold();
    EXPECT_EQ(Calls(), (CallList{"load midi", "play"}));
    EXPECT_EQ(run.DecoderLoads(), 1);
    loop.RunFor(999ms);
    EXPECT_TRUE(completions.empty());
    loop.RunFor(1ms);
    EXPECT_EQ(completions.size(), 1u);
    // Held no longer: the loop's next pass plays at once.
    Commands({"close", "open", "play"});
    EXPECT_EQ(Calls(), (CallList{"halt", "halt", "play"}));
}

struct HeldCase {
    const char* name;
    std::vector<const char*> commands;  // after "open" and "play", while held
    CallList callsWhileHeld;            // the decoder's calls for them
    CallList callsAtTheEnd;             // and when the hold ends
    bool playing;
    CallList callsAtPlay;  // and at a "play" after that
};

const HeldCase kHeldCases[] = {
    {"Playing", {}, {}, {"load midi", "play"}, true, {}},
    {"Stopped", {"stop"}, {}, {"load midi"}, false, {"play"}},
    {"Rewound", {"rewind"}, {"halt"}, {"load midi"}, false, {"play"}},
    {"StoppedAndPlayedAgain", {"stop", "play"}, {}, {"load midi", "play"}, true, {}},
    {"Closed", {"close"}, {"halt"}, {"free"}, false, {}},
};

class HeldMusicRun : public MusicRunTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldMusicRun, CommandsGivenWhileHeldAreCarriedOutWhenItEnds) {
    run.HoldLiveStart();
    OpenAndPlay(dir.Write("music.mid", NotesMidi({{0, 1000}})));
    loop.RunFor(100ms);
    Calls();
    for (const char* word : GetParam().commands) Command(word);
    EXPECT_EQ(Calls(), GetParam().callsWhileHeld);
    run.EndLiveStartHold();
    EXPECT_EQ(Calls(), GetParam().callsAtTheEnd);
    EXPECT_EQ(run.IsPlaying(), GetParam().playing);
    if (!run.IsOpen()) return;
    Command("play");
    EXPECT_EQ(Calls(), GetParam().callsAtPlay);
    // From its beginning, wherever the hold left it.
    loop.RunFor(999ms);
    EXPECT_TRUE(completions.empty());
    loop.RunFor(1ms);
    EXPECT_EQ(completions.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldMusicRun, ::testing::ValuesIn(kHeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicRunTest, AHeldFileThatClosedIsReadAgainAtItsNextOpen) {
    run.HoldLiveStart();
    OpenAndPlay(dir.Write("music.mid", NotesMidi({{0, 1000}})));
    Command("close");
    run.EndLiveStartHold();
    Commands({"open", "play"});
    EXPECT_TRUE(run.IsPlaying());
    EXPECT_EQ(decoder.calls.end()[-2], "load midi");
    EXPECT_TRUE(decoder.Loaded());
}

TEST_F(MusicRunTest, HeldMusicThatCannotBeDecodedLeavesNothingOpen) {
    run.HoldLiveStart();
    OpenAndPlay(dir.Write("music.mid", NotesMidi({{0, 1000}})));
    decoder.loadsFail = true;
    run.EndLiveStartHold();
    EXPECT_FALSE(run.IsOpen());
    loop.RunFor(1h);
    EXPECT_TRUE(completions.empty());
}

// Files that must reach no decoder at all: the run's checks refuse them first.
struct RefusedFile {
    const char* name;
    std::string (*make)(const ScratchDir& dir);
};

void PrintTo(const RefusedFile& f, std::ostream* os) { *os << f.name; }

Bytes Cut(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

Bytes RandomBytes() {
    Bytes bytes(4096);
    uint32_t x = 12345;
    for (auto& b : bytes) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
    return bytes;
}

const RefusedFile kRefusedFiles[] = {
    {"EmptyName", [](const ScratchDir&) { return std::string(); }},
    {"Missing", [](const ScratchDir& dir) { return dir.Path("x.mid"); }},
    {"EmptyMidi", [](const ScratchDir& dir) { return dir.Write("x.mid", {}); }},
    {"EmptyWave", [](const ScratchDir& dir) { return dir.Write("x.wav", {}); }},
    {"RandomMidi", [](const ScratchDir& dir) { return dir.Write("x.mid", RandomBytes()); }},
    {"RandomWave", [](const ScratchDir& dir) { return dir.Write("x.wav", RandomBytes()); }},
    {"MidiHeaderOnly",
     [](const ScratchDir& dir) {
         return dir.Write("x.mid", Cut(NotesMidi({{0, 300}}), 14));
     }},
    {"MidiTrackCut",
     [](const ScratchDir& dir) {
         return dir.Write("x.mid", Cut(NotesMidi({{0, 300}}), 30));
     }},
    {"MidiWithoutNotes",
     [](const ScratchDir& dir) { return dir.Write("x.mid", NotesMidi({}, 1000)); }},
    {"OverTheSizeLimit",
     [](const ScratchDir& dir) {
         const auto path = dir.Write("x.wav", ToneWav(300ms));
         fs::resize_file(path, kLargestMusicFile + 1);
         return path;
     }},
    {"Directory",
     [](const ScratchDir& dir) {
         fs::create_directory(dir.Path("x.mid"));
         return dir.Path("x.mid");
     }},
    {"NamedPipe",
     [](const ScratchDir& dir) {
         mkfifo(dir.Path("x.wav").c_str(), 0600);
         return dir.Path("x.wav");
     }},
};

class MusicRunRefuses : public MusicRunTest, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(MusicRunRefuses, FilesThatMayNotPlay) {
    OpenAndPlay(GetParam().make(dir));
    Commands({"stop", "play", "rewind", "play"});
    loop.RunFor(1h);
    EXPECT_FALSE(run.IsOpen());
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(run.DecoderLoads(), 0);
    for (const auto& call : decoder.calls) EXPECT_NE(call.rfind("load", 0), 0u) << call;
}

INSTANTIATE_TEST_SUITE_P(Files, MusicRunRefuses, ::testing::ValuesIn(kRefusedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicRunTest, AFileAtTheSizeLimitPlays) {
    const auto path = dir.Write("x.wav", ToneWav(300ms));
    fs::resize_file(path, kLargestMusicFile);
    OpenAndPlay(path);
    EXPECT_TRUE(run.IsPlaying());
}

// A cache of the test's own, with a soundfont that is only a file (the key reads its name, size
// and time) and a renderer that always fails, so that a render is there only when the test puts
// it there.
class RenderedMusicRun : public MusicRunTest {
  protected:
    RenderedMusicRun() : MusicRunTest(&renders) {}

    // Puts a render of the MIDI file into the cache, with its check, as the renderer leaves it.
    fs::path PutRender(const std::string& midiPath) {
        const std::string file = ReadAll(midiPath);
        const Bytes midi(file.begin(), file.end());
        const fs::path path = dir.Path("cache") + "/" + RenderKey(midi, settings) + ".wav";
        WriteRender(path, RenderFrames(ReadMidiLength(midi)->seconds, kRate), kRate);
        return path;
    }

    // Lets the renderer end, as one does once its render is written.
    void FinishRendering() {
        std::ofstream(dir.Path("go"));
        ASSERT_TRUE(RenderingEnds(renders));
    }

    static constexpr int kRate = 44100;
    const std::string soundfont = dir.Write("font.sf2", Bytes(64, 1));
    const RenderSettings settings{soundfont, kRate};
    // The cache is the player's alone, as it makes its folder.
    const bool cacheMade = ::mkdir(dir.Path("cache").c_str(), 0700) == 0;
    // A renderer that writes nothing and runs until the test lets it end: the test puts the
    // render in place itself.
    const std::string renderer = [this] {
        const std::string path =
            dir.Write("renderer", Bytes{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
        std::ofstream(path, std::ios::app)
            << "while [ ! -e '" << dir.Path("go") << "' ]; do sleep 0.01; done\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }();
    MidiRenders renders{renderer, MidiRenderCache(dir.Path("cache")), settings};
};

TEST_F(RenderedMusicRun, AMidiFileWithARenderPlaysFromItFromTheFirstNote) {
    const std::string music = dir.Write("music.mid", NotesMidi({{0, 1000}}));
    const fs::path render = PutRender(music);
    OpenAndPlay(music);
    EXPECT_TRUE(run.PlaysRender());
    EXPECT_EQ(Calls(), (CallList{"free", "load file " + render.string(), "play"}));
    // Its end is still the MIDI file's own.
    decoder.ReportEnd();
    loop.RunFor(999ms);
    EXPECT_TRUE(completions.empty());
    loop.RunFor(1ms);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(RenderedMusicRun, LiveMusicGoesOverToItsRenderAtTheSamePlace) {
    const std::string music = dir.Write("music.mid", NotesMidi({{0, 10000}}));
    OpenAndPlay(music);
    ASSERT_FALSE(run.PlaysRender());
    ASSERT_TRUE(renders.Rendering());
    loop.RunFor(1000ms);
    EXPECT_FALSE(run.PlaysRender());
    const fs::path render = PutRender(music);
    FinishRendering();
    Calls();
    // Found at 1.25 s; the render's decoder starts only at whole seconds.
    loop.RunFor(250ms);
    EXPECT_FALSE(run.PlaysRender());
    loop.RunFor(749ms);
    EXPECT_TRUE(Calls().empty());
    loop.RunFor(1ms);
    EXPECT_TRUE(run.PlaysRender());
    EXPECT_EQ(Calls(), CallList{"go over to " + render.string() + " at 2"});
    // Still the MIDI file's own end, on the same clock.
    loop.RunFor(7999ms);
    EXPECT_TRUE(completions.empty());
    loop.RunFor(1ms);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_FALSE(loop.renderLook.IsRunning());
}

TEST_F(RenderedMusicRun, APausedGameGoesOverOnlyOnceItPlaysAgain) {
    const std::string music = dir.Write("music.mid", NotesMidi({{0, 10000}}));
    OpenAndPlay(music);
    loop.RunFor(500ms);
    Command("stop");
    const fs::path render = PutRender(music);
    FinishRendering();
    loop.RunFor(5s);
    EXPECT_FALSE(run.PlaysRender());
    Calls();
    Command("play");
    loop.RunFor(500ms);
    EXPECT_EQ(Calls(), (CallList{"resume", "go over to " + render.string() + " at 1"}));
}

TEST_F(RenderedMusicRun, ALateTimerGoesOverAtTheSecondJustPassed) {
    const std::string music = dir.Write("music.mid", NotesMidi({{0, 10000}}));
    OpenAndPlay(music);
    const fs::path render = PutRender(music);
    FinishRendering();
    loop.now += 1040ms;
    loop.renderLook.Fire();
    EXPECT_EQ(decoder.calls.back(), "go over to " + render.string() + " at 1");
}

TEST_F(RenderedMusicRun, TheTuneOfTheSettingsIsRenderedBeforeAGamePlaysIt) {
    const std::string music = dir.Write("music.mid", NotesMidi({{0, 1000}}));
    run.PrepareRender(music);
    EXPECT_TRUE(renders.Rendering());
    const fs::path render = PutRender(music);
    FinishRendering();
    OpenAndPlay(music);
    EXPECT_TRUE(run.PlaysRender());
    EXPECT_EQ(Calls(), (CallList{"free", "load file " + render.string(), "play"}));
}

TEST_F(RenderedMusicRun, ARenderIsNotHeld) {
    const std::string music = dir.Write("music.mid", NotesMidi({{0, 1000}}));
    const fs::path render = PutRender(music);
    run.HoldLiveStart();
    OpenAndPlay(music);
    EXPECT_EQ(Calls(), (CallList{"free", "load file " + render.string(), "play"}));
}

TEST_F(RenderedMusicRun, ARenderThatIsThereByTheNextLoopIsTaken) {
    const std::string music = dir.Write("music.mid", NotesMidi({{0, 300}}));
    OpenAndPlay(music);
    EXPECT_FALSE(run.PlaysRender());
    loop.RunFor(300ms);
    const fs::path render = PutRender(music);
    Calls();
    Commands({"close", "open", "play"});
    EXPECT_TRUE(run.PlaysRender());
    EXPECT_EQ(Calls(), (CallList{"halt", "load file " + render.string(), "play"}));
}

// Music whose render cannot be made: the renderer fails or is missing, or the cache's folder
// cannot be made (a regular file stands where it would go: unusable even to root).
struct Unrenderable {
    const char* name;
    const char* renderer;
    bool cacheUnusable;
};

const Unrenderable kUnrenderable[] = {
    {"RendererFails", "/bin/false", false},
    {"NoRenderer", "", false},
    {"UnusableCacheFolder", "/bin/true", true},
};

class RenderedMusicRunWithout : public MusicRunTest,
                                public ::testing::WithParamInterface<Unrenderable> {
  protected:
    RenderedMusicRunWithout() : MusicRunTest(&renders) {}

    fs::path CacheFolder() const {
        if (!GetParam().cacheUnusable) return dir.Path("cache");
        return fs::path(dir.Write("file", Bytes{1})) / "cache";
    }

    MidiRenders renders{GetParam().renderer,
                        MidiRenderCache(CacheFolder()),
                        {dir.Write("font.sf2", Bytes(64, 1)), 44100}};
};

TEST_P(RenderedMusicRunWithout, MusicThatCannotBeRenderedKeepsPlayingLive) {
    run.SetFileName(dir.Write("tune.mid", NotesMidi({{200, 300}})));
    Command("open");
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_TRUE(RenderingEnds(renders));
        if (pass > 0) Commands({"close", "open"});
        Command("play");
        EXPECT_FALSE(run.PlaysRender());
        loop.RunFor(500ms);
    }
    EXPECT_EQ(completions.size(), 3u);
    EXPECT_FALSE(loop.renderLook.IsRunning()) << "nothing left to look for";
    // One decoder, kept from pass to pass: the soundfont is loaded once.
    EXPECT_EQ(run.DecoderLoads(), 1);
    EXPECT_FALSE(fs::exists(dir.Path("cache")) && !fs::is_empty(dir.Path("cache")));
}

INSTANTIATE_TEST_SUITE_P(Music, RenderedMusicRunWithout, ::testing::ValuesIn(kUnrenderable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderedMusicRun, ARenderThatVanishesAfterItWasFoundFallsBackToLiveMusic) {
    // Another copy of the game may evict it between two passes.
    const std::string music = dir.Write("music.mid", NotesMidi({{0, 1000}}));
    const fs::path render = PutRender(music);
    OpenAndPlay(music);
    ASSERT_TRUE(run.PlaysRender());
    loop.RunFor(200ms);
    fs::remove(render);
    Calls();
    Commands({"rewind", "play"});
    EXPECT_FALSE(run.PlaysRender());
    EXPECT_TRUE(run.IsPlaying());
    EXPECT_EQ(Calls(), (CallList{"halt", "load file " + render.string(), "load midi", "play"}));
}

}  // namespace
