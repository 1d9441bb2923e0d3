#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "AudioSessions.h"
#include "Fakes.h"
#include "SoundFiles.h"
#include "app/GameMusic.h"
#include "sound/Sound.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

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

// The game's use of a real player on SDL's dummy driver, with each end of the music timed and
// then handed on to the game.
class MusicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveSoundfont()) GTEST_SKIP() << "no General MIDI soundfont installed";
        state.SoundOn = true;
        player.SetCompletionHandler([this](int) {
            ends.push_back(Clock::now());
            sound.RestartMusic();
        });
    }

    // Runs the event loop until the music has ended count times, for a few seconds at most.
    bool Loops(size_t count) {
        return RunEventsUntil([&] { return ends.size() >= count; }, 30s);
    }

    ScratchDir dir;
    DummySession session;
    GameMusic player{session.audio()};
    SharedState state;
    FakeWavePlayer waves;
    FakeDialogs dialogs;
    Sound sound{state, player, waves, dialogs};
    std::vector<Clock::time_point> ends;
};

class HostileMusicFile : public MusicFileTest,
                         public ::testing::WithParamInterface<HostileMusic> {};

TEST_P(HostileMusicFile, OpensOnlyWithinTheLimitsAndLoopsAtABoundedRate) {
    state.MusicFiles[0] = GetParam().write(dir.Path(""));
    ReadWatch watch(state.MusicFiles[0]);
    ASSERT_TRUE(watch.Watching());
    const auto started = Clock::now();
    sound.StartMusic();
    EXPECT_EQ(player.IsPlaying(), GetParam().opens);
    if (!GetParam().opens) {
        // Refused on its size alone: not a byte of it was read, by the player or the mixer.
        EXPECT_FALSE(watch.SawRead());
        EXPECT_EQ(player.DecoderLoads(), 0);
        RunEventsFor(300ms);
        EXPECT_TRUE(ends.empty());
        return;
    }
    if (!GetParam().loops) {
        // An end past every timer neither comes at once nor stops the music.
        RunEventsFor(600ms);
        EXPECT_TRUE(ends.empty());
        EXPECT_TRUE(player.IsPlaying());
        return;
    }
    ASSERT_TRUE(Loops(4));
    // Each pass is at least a quarter of a second long on the player's own steady clock, which
    // a slow machine can only lengthen; the file and the soundfont were loaded once.
    Clock::time_point passStart = started;
    for (const auto end : ends) {
        EXPECT_GE(end - passStart, 250ms);
        passStart = end;
    }
    EXPECT_EQ(player.DecoderLoads(), 1);
    EXPECT_TRUE(player.IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Sdl, HostileMusicFile, ::testing::ValuesIn(HostileMusicFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicFileTest, EachLoopKeepsTheDecoderUntilTheFileChanges) {
    state.MusicFiles[0] = dir.Write("music.mid", NotesMidi({{0, 300}}));
    sound.StartMusic();
    ASSERT_TRUE(Loops(2));
    EXPECT_EQ(player.DecoderLoads(), 1);

    // Written again, as an editor saves: a new stamp, so the next pass reads and decodes it.
    std::filesystem::last_write_time(state.MusicFiles[0],
                                     std::filesystem::last_write_time(state.MusicFiles[0]) + 1s);
    ASSERT_TRUE(Loops(3));
    EXPECT_EQ(player.DecoderLoads(), 2);

    // Replaced by a file that is not music: the loop ends there.
    std::filesystem::remove(state.MusicFiles[0]);
    dir.Write("music.mid", Bytes(64, 'x'));
    RunEventsUntil([&] { return !player.IsOpen(); }, 30s);
    EXPECT_FALSE(player.IsOpen());
}

TEST_F(MusicFileTest, APauseOrARewindMakesTheDecoderAgainBeforeTheMusicStartsOver) {
    state.MusicFiles[0] = dir.Write("music.mid", NotesMidi({{0, 300}}));
    sound.StartMusic();
    for (const char* word : {"stop", "rewind", "play", "rewind"}) player.Command(word);
    EXPECT_EQ(player.DecoderLoads(), 3);
    player.Command("play");
    ASSERT_TRUE(Loops(1));
    EXPECT_EQ(player.DecoderLoads(), 3);
}

}  // namespace
