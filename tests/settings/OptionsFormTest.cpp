/*
 * Drives the options logic without a window: a test fills the form from a shared state with Load,
 * sends it the clicks and edits a user would make, then checks both what the form shows and what
 * the state holds. Answers for the colour and file choosers are queued in the fake dialogs
 * beforehand, and the dialogs record what was shown. Edits reach the state at once, so only the
 * last test creates the folder and saves to disk.
 */
#include "settings/OptionsForm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Fakes.h"
#include "SettingsFixture.h"

namespace {

// The colour expected wherever a shape leaves its sample free.
constexpr int32_t kWhite = 0xFFFFFF;

// The options logic over a state holding the sample settings, with its file in a folder that
// does not exist: a test that saves makes the folder first.
class OptionsFormTest : public ::testing::Test {
  protected:
    // The sample's first key, 81, is replaced by 90, so the box starts with Z and a test that
    // types q can see the key change to 81.
    OptionsFormTest() : file_(state_, Folder(), dialogs_), form_(state_, file_, dialogs_) {
        ApplySettings(SampleSettings(), state_);
        state_.RotateKeys = {90, 88};
    }
    // Removing a folder that was never made is no error, so tests that save nothing need no
    // special case.
    ~OptionsFormTest() override { std::filesystem::remove_all(Folder()); }

    // The process id keeps test processes running side by side apart. Tests within one process
    // share the name, which is why the destructor has to clear the folder.
    static std::filesystem::path Folder() {
        return std::filesystem::temp_directory_path() /
               ("plokka-options-" + std::to_string(::getpid()));
    }

    // Members are built in the order they are declared: the state and the dialogs must stay above
    // the file and the form, whose constructors are given them.
    SharedState state_;
    FakeDialogs dialogs_;
    SettingsFile file_;
    OptionsForm form_;
};

TEST_F(OptionsFormTest, LoadFillsTheBoxesFromTheSettings) {
    form_.Load();
    EXPECT_EQ(form_.RotateText(0), "Z");
    EXPECT_EQ(form_.RotateText(1), "X");
    for (int k = 0; k < OptionsForm::kSlots; ++k)
        EXPECT_EQ(form_.MusicText(k), state_.MusicFiles[k]);
    EXPECT_TRUE(form_.SoundTicked());

    // A default state has its sound off. Filling the tick box from it must not switch the setting
    // on as a side effect.
    SharedState quiet;
    OptionsForm other(quiet, file_, dialogs_);
    other.Load();
    EXPECT_FALSE(other.SoundTicked());
    EXPECT_FALSE(quiet.SoundOn);
}

// One key code before and after Load: `stored` goes into the state, `shown` is the box's text, and
// `after` is the code the state must then hold.
struct LoadedKey {
    const char* name;
    int16_t stored;
    std::string shown;  // Windows-1252
    int16_t after;
};

// Load corrects the state as well as the box: 122 (z) shows as Z and is stored back as 90. Small y
// diaeresis, 255, becomes 0x9F, where Windows-1252 keeps its capital. Codes outside 0 to 255 leave
// the box empty and stay as they were, so 256 must not be cut down to its low byte.
TEST_F(OptionsFormTest, LoadShowsEachKeyAsItsUpperCaseCharacter) {
    const std::vector<LoadedKey> cases = {
        {"letter", 81, "Q", 81},
        {"lower-case letter", 122, "Z", 90},
        {"digit", 55, "7", 55},
        {"accented capital", 0xC9, "\xC9", 0xC9},
        {"accented small", 0xE9, "\xC9", 0xC9},
        {"capital y diaeresis", 0x9F, "\x9F", 0x9F},
        {"last code of a character", 255, "\x9F", 0x9F},
        {"first code beyond 8 bits", 256, "", 256},
        {"beyond 8 bits", 300, "", 300},
        {"negative", -5, "", -5},
    };
    for (const LoadedKey& key : cases) {
        SCOPED_TRACE(key.name);
        SharedState state;
        state.RotateKeys = {key.stored, 88};
        OptionsForm form(state, file_, dialogs_);
        form.Load();
        EXPECT_EQ(form.RotateText(0), key.shown);
        EXPECT_EQ(state.RotateKeys[0], key.after);
    }
}

struct Typed {
    const char* name;
    std::string text;  // the box's whole text after the edit
    std::string shown;
    int16_t key;
};

// The first character of the edited text wins, wherever the new one was typed: "Zw" stays Z (90),
// while "wZ" becomes W (87). An emptied box turns into a space, key 32, so it still holds one
// character.
TEST_F(OptionsFormTest, RotateBoxKeepsOneUpperCaseCharacter) {
    const std::vector<Typed> cases = {
        {"letter typed over the selection", "q", "Q", 81},
        {"box emptied", "", " ", 32},
        {"second character behind the first", "Zw", "Z", 90},
        {"second character in front", "wZ", "W", 87},
        {"accented letter", "\xE9", "\xC9", 0xC9},
        {"digit", "5", "5", 53},
    };
    for (const Typed& typed : cases) {
        SCOPED_TRACE(typed.name);
        // Load refills the box from the state, which still holds the key left by the case before.
        form_.Load();
        form_.ChangeRotateText(0, typed.text);
        EXPECT_EQ(form_.RotateText(0), typed.shown);
        EXPECT_EQ(state_.RotateKeys[0], typed.key);
        EXPECT_EQ(state_.RotateKeys[1], 88);
    }
}

TEST_F(OptionsFormTest, SamplesShowTheColours) {
    form_.Load();
    const Surface& background = form_.Sample(0);
    EXPECT_EQ(background.BackColor(), state_.Colours[0]);
    ASSERT_EQ(background.Lines().size(), 3u);
    EXPECT_EQ(background.Lines()[1].text, "   ground");
    EXPECT_EQ(background.Lines()[1].colour, 0x0000FF);

    // The L: an upright bar of three cells with a foot to its right.
    const Surface& l = form_.Sample(3);
    // The sample is four units wide, so the points below count in cells. Colour 3 is 65535 in the
    // sample settings, which differs from white and lets the shape be told from its surroundings.
    EXPECT_EQ(l.ScaleWidth(), 4);
    for (const auto& [x, y] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 3}}) {
        EXPECT_EQ(l.Point(x, y), state_.Colours[3]) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{0, 0}, {2, 2}, {3, 3}, {2, 1}}) {
        EXPECT_EQ(l.Point(x, y), kWhite) << x << "," << y;
    }
}

TEST_F(OptionsFormTest, ColourChosenWithOkRedrawsItsSample) {
    form_.Load();
    // The answers are used up in order: the first goes to sample 5, the second to the background.
    dialogs_.colourAnswers = {0x00AA00, 0x123456};
    form_.ClickSample(5);
    EXPECT_EQ(state_.Colours[5], 0x00AA00);
    EXPECT_EQ(form_.Sample(5).Point(1, 1), 0x00AA00);

    form_.ClickSample(0);
    EXPECT_EQ(state_.Colours[0], 0x123456);
    EXPECT_EQ(form_.Sample(0).BackColor(), 0x123456);
    // Exactly three lines: a redraw must neither lose the text nor add a second copy below it.
    EXPECT_EQ(form_.Sample(0).Lines().size(), 3u);
}

TEST_F(OptionsFormTest, CancelledColourChooserChangesNoColour) {
    form_.Load();
    const auto before = state_.Colours;
    for (int k = 0; k < OptionsForm::kSamples; ++k) form_.ClickSample(k);
    EXPECT_EQ(state_.Colours, before);
    EXPECT_EQ(dialogs_.shown.size(), 8u);
    // The samples are drawn again all the same: a colour changed elsewhere shows now.
    state_.Colours[2] = 0x0000AA;
    form_.ClickSample(6);
    EXPECT_EQ(form_.Sample(2).Point(1, 2), 0x0000AA);
}

// Slot 0 asks for Midi files, slots 1 and 3 for Wave files, and the brackets hold the slot's
// present name. The empty answer in the middle stands for a cancelled dialog, after which slot 1
// keeps its name in both the state and the box.
TEST_F(OptionsFormTest, BrowseOffersTheSlotsFileTypeAndTakesTheChoice) {
    form_.Load();
    dialogs_.fileAnswers = {"/music/new.mid", std::nullopt, "/fx/d.wav"};
    form_.ClickLoadMusic(0);
    form_.ClickLoadMusic(1);
    form_.ClickLoadMusic(3);
    EXPECT_EQ(dialogs_.shown[0], "open file Midi files|*.mid [/home/ann/music/theme.mid]");
    EXPECT_EQ(dialogs_.shown[1], "open file Wave files|*.wav [/home/ann/sounds/one, two.wav]");
    EXPECT_EQ(dialogs_.shown[2], "open file Wave files|*.wav []");
    EXPECT_EQ(state_.MusicFiles[0], "/music/new.mid");
    EXPECT_EQ(form_.MusicText(0), "/music/new.mid");
    EXPECT_EQ(state_.MusicFiles[1], "/home/ann/sounds/one, two.wav");
    EXPECT_EQ(form_.MusicText(1), "/home/ann/sounds/one, two.wav");
    EXPECT_EQ(state_.MusicFiles[3], "/fx/d.wav");
}

// Each edit stores the box's whole text, so "/a" is already in the settings before "/ab" replaces
// it; no save is needed in between.
TEST_F(OptionsFormTest, SwitchesAndTypingGoStraightToTheSettings) {
    form_.Load();
    form_.ClickSound(false);
    EXPECT_FALSE(state_.SoundOn);
    form_.ChangeMusicText(4, "/a");
    EXPECT_EQ(state_.MusicFiles[4], "/a");
    form_.ChangeMusicText(4, "/ab");
    EXPECT_EQ(state_.MusicFiles[4], "/ab");
}

TEST_F(OptionsFormTest, SaveWritesTheSettingsFile) {
    std::filesystem::create_directory(Folder());
    form_.Load();
    form_.ChangeRotateText(0, "q");
    form_.ClickSave();
    // Reading back into a fresh state shows that the new key reached the disk and not just the
    // form's own state.
    SharedState next;
    ASSERT_TRUE(SettingsFile(next, Folder(), dialogs_).LoadSettings());
    EXPECT_EQ(next.RotateKeys[0], 81);
    EXPECT_TRUE(dialogs_.shown.empty());
}

}  // namespace
