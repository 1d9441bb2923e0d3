#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Dialogs.h"
#include "platform/Surface.h"
#include "settings/SettingsFile.h"
#include "shared/SharedState.h"

// A filled box of a colour sample, in the sample's logical units (0 to 4 each way).
struct SampleBox {
    int x1, y1, x2, y2;
};

// One colour sample: its place and size in twips and the boxes of its piece (none for the
// background sample, which shows its colour as the whole background).
struct SampleLayout {
    int left, top, width, height;
    int boxCount;
    std::array<SampleBox, 2> boxes;
};

// The samples pic(0) to pic(7): the background, then the square, bar, L, J, T, S and Z.
inline constexpr std::array<SampleLayout, 8> kSampleLayouts = {{
    {120, 120, 1215, 855, 0, {}},
    {1440, 120, 1215, 855, 1, {{{1, 1, 3, 3}}}},
    {2760, 120, 1215, 855, 1, {{{1, 0, 2, 4}}}},
    {120, 1080, 1215, 975, 2, {{{1, 1, 2, 4}, {2, 3, 3, 4}}}},
    {2760, 1080, 1215, 975, 2, {{{2, 1, 3, 4}, {1, 3, 2, 4}}}},
    {120, 2160, 1215, 855, 2, {{{0, 2, 3, 3}, {1, 1, 2, 2}}}},
    {1440, 2160, 1215, 855, 2, {{{1, 1, 3, 2}, {0, 2, 2, 3}}}},
    {2760, 2160, 1215, 855, 2, {{{0, 1, 2, 2}, {1, 2, 3, 3}}}},
}};

// The behaviour of the options window, frmOptions, without its widgets: the colour samples, the
// texts of the sound-file and rotate-key boxes, the sound box, and what each click and each
// change of a text does to the settings. The window shows what this holds and forwards its
// events here.
class OptionsForm {
  public:
    static constexpr int kSamples = 8;
    static constexpr int kSlots = 6;

    OptionsForm(SharedState& state, SettingsFile& file, Dialogs& dialogs);

    // The window's load: scales the piece samples, draws all samples and fills the boxes from
    // the settings (the rotate keys as upper-case characters), then ticks the sound box when
    // sound is on.
    void Load();

    // Draws all eight samples from Colours.
    void DrawColourSamples();

    // A click on pic(k): the colour chooser; OK sets Colours(k), Cancel leaves it.
    void ClickSample(int k);

    // A click on cmdLoadMusic(k): the file dialog preset with the box's text; the chosen path,
    // or the preset after Cancel, becomes MusicFiles(k) and the box's text.
    void ClickLoadMusic(int k);

    // A change of the text of txtMusic(k), in the file system's bytes: MusicFiles(k) follows.
    void ChangeMusicText(int k, std::string text);

    // A change of the text of txtRotate0 (box 0) or txtRotate1 (box 1), in Windows-1252: the
    // box keeps its first character in upper case, or a space when emptied, and the rotate key
    // becomes that character's code.
    void ChangeRotateText(int box, std::string text);

    // A click on chkSound: SoundOn follows the box.
    void ClickSound(bool ticked);

    // A click on cmdSave: writes the settings; a failure is told by the settings file itself.
    void ClickSave();

    Surface& Sample(int k) { return samples_[k]; }
    const std::string& MusicText(int k) const { return musicTexts_[k]; }
    const std::string& RotateText(int box) const { return rotateTexts_[box]; }
    bool SoundTicked() const { return soundTicked_; }

  private:
    SharedState& state_;
    SettingsFile& file_;
    Dialogs& dialogs_;
    std::array<Surface, kSamples> samples_;
    std::array<std::string, kSlots> musicTexts_;
    std::array<std::string, 2> rotateTexts_;
    bool soundTicked_ = false;
};
