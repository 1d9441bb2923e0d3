/*
 * Exercises Sound against fakes for the music player, the wave player and the dialogs, so the
 * results can be read back as plain lists. A test sets switches in the shared state, calls Sound,
 * and compares what the fakes recorded: the log for the order of music calls, the waves played,
 * the dialogs shown. The music needs sound on and the game not halted, effects need only sound on,
 * and the device check can switch sound off.
 */
#include "sound/Sound.h"

#include <gtest/gtest.h>

#include "Fakes.h"

namespace {

struct SoundTest : ::testing::Test {
    SoundTest() {
        // The position in this list is the slot: 0 is the background music and 1 to 5 are the
        // effects, so PlayEffect(5) plays over.wav.
        state.MusicFiles = {"music.mid", "one.wav", "two.wav", "three.wav", "four.wav", "over.wav"};
        state.SoundOn = true;
    }

    // Members are built in this order: the log must exist before the fakes that take its address,
    // and all of them before the Sound made from them.
    EventLog log;
    SharedState state;
    FakeMusicPlayer player{&log};
    FakeWavePlayer waves{&log};
    FakeDialogs dialogs{&log};
    Sound sound{state, player, waves, dialogs};
};

// The switches that silence the music: each row is what StartMusic and a completion of the
// music do under them.
struct Switches {
    const char* name;
    bool soundOn;
    bool gameHalted;
    bool musicGoes;
};

void PrintTo(const Switches& s, std::ostream* os) { *os << s.name; }

class MusicSwitches : public SoundTest, public ::testing::WithParamInterface<Switches> {};

TEST_P(MusicSwitches, StartMusicOpensAndPlaysTheBackgroundMusic) {
    state.SoundOn = GetParam().soundOn;
    state.GameHalted = GetParam().gameHalted;
    sound.StartMusic();
    if (GetParam().musicGoes) {
        EXPECT_EQ(player.FileName(), "music.mid");
        EXPECT_EQ(log, (EventLog{"music open", "music play"}));
        // The file name is set before the open that uses it.
        EXPECT_EQ(player.opened, (std::vector<std::string>{"music.mid"}));
    } else {
        EXPECT_EQ(player.FileName(), "");
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(player.opened.empty());
    }
}

TEST_P(MusicSwitches, EndOfTheMusicPlaysItAgainFromTheStart) {
    // The music starts under the fixture's switches, and the row's switches apply only afterwards,
    // so a silent row tests a completion that arrives after music was switched off or the game
    // halted.
    sound.StartMusic();
    log.clear();
    state.SoundOn = GetParam().soundOn;
    state.GameHalted = GetParam().gameHalted;
    player.Complete();
    player.Complete();
    if (GetParam().musicGoes) {
        // Two completions show that the replay repeats. The log was cleared after the start but
        // player.opened was not, so it holds three names: one from StartMusic and two from the
        // replays. The log comparison is case-sensitive, and a replay logs "music Play" where the
        // first start logs "music play".
        EXPECT_EQ(log, (EventLog{"music close", "music open", "music Play", "music close",
                                 "music open", "music Play"}));
        EXPECT_EQ(player.FileName(), "music.mid");
        EXPECT_EQ(player.opened, (std::vector<std::string>{"music.mid", "music.mid", "music.mid"}));
    } else {
        EXPECT_TRUE(log.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sound, MusicSwitches,
                         ::testing::Values(Switches{"SoundOnRunning", true, false, true},
                                           Switches{"SoundOnHalted", true, true, false},
                                           Switches{"SoundOffRunning", false, false, false},
                                           Switches{"SoundOffHalted", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, PlayEffectPlaysTheSlotsWaveWhileSoundIsOn) {
    for (int16_t k = 1; k <= 5; ++k) sound.PlayEffect(k);
    EXPECT_EQ(waves.played, (std::vector<std::string>{"one.wav", "two.wav", "three.wav", "four.wav",
                                                      "over.wav"}));
}

TEST_F(SoundTest, PlayEffectIsSilentWithSoundOffButNotWhileHalted) {
    // The game-over effect plays after the game has been halted.
    state.GameHalted = true;
    sound.PlayEffect(5);
    state.SoundOn = false;
    sound.PlayEffect(1);
    EXPECT_EQ(waves.played, (std::vector<std::string>{"over.wav"}));
}

TEST_F(SoundTest, PlayEffectIgnoresSlotsThatAreNotEffects) {
    // 0 is the music's slot, 6 is one past the last of the six files, and -1 lies below the list.
    for (int16_t k : {0, 6, -1}) sound.PlayEffect(k);
    EXPECT_TRUE(waves.played.empty());
}

TEST_F(SoundTest, AnEffectAskedForWhileOneIsPlayingIsNotPlayed) {
    // As a window event served during the wait could.
    waves.whilePlaying = [this] { sound.PlayEffect(2); };
    sound.PlayEffect(1);
    // Without the reset, slot 3 would ask for slot 2 again. That slot 3 plays shows that the
    // refusal ends with the effect that caused it.
    waves.whilePlaying = nullptr;
    sound.PlayEffect(3);
    EXPECT_EQ(waves.played, (std::vector<std::string>{"one.wav", "three.wav"}));
}

TEST_F(SoundTest, NoDeviceSwitchesSoundOffAndSaysSo) {
    for (int32_t devices : {0, -1}) {
        SCOPED_TRACE(devices);
        // The previous pass left sound off and a dialog recorded, so both are reset to make each
        // device count prove its own effect.
        state.SoundOn = true;
        dialogs.shown.clear();
        waves.deviceCount = devices;
        sound.CheckSoundDevice();
        EXPECT_FALSE(state.SoundOn);
        EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"No: No Soung"}));
    }
}

TEST_F(SoundTest, NoDeviceIsReportedAlsoWhenSoundWasAlreadyOff) {
    state.SoundOn = false;
    waves.deviceCount = 0;
    sound.CheckSoundDevice();
    EXPECT_FALSE(state.SoundOn);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"No: No Soung"}));
}

TEST_F(SoundTest, ADeviceLeavesTheSettingAlone) {
    // The false pass matters too: finding a device must not switch on sound that was turned off.
    for (bool on : {true, false}) {
        state.SoundOn = on;
        waves.deviceCount = 1;
        sound.CheckSoundDevice();
        EXPECT_EQ(state.SoundOn, on);
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
