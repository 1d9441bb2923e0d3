#include "settings/OptionsForm.h"

#include "platform/Twips.h"
#include "shared/Cp1252.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0x0000FF;
constexpr int kPieceScale = 4;

Surface MakeSample(int k) {
    const SampleLayout& layout = kSampleLayouts[k];
    Surface surface(TwipsToPixels(layout.width), TwipsToPixels(layout.height), kWhite);
    surface.SetFont({"MS Sans Serif", k == 0 ? 9.75 : 8.25, k == 0});
    return surface;
}

// The character whose upper-case form is c, or c itself.
unsigned char Cp1252ToLower(unsigned char c) {
    for (int lower = 0; lower < 256; ++lower) {
        if (lower != c && Cp1252ToUpper(static_cast<unsigned char>(lower)) == c) {
            return static_cast<unsigned char>(lower);
        }
    }
    return c;
}

// The text a rotate-key box gets at the window's load. A key code outside 0 to 255 has no
// character; the box is left empty, which is no change of its empty text, so the key keeps its
// code until the player types one.
std::string KeyText(int16_t key) {
    if (key < 0 || key > 255) return {};
    return std::string(1, static_cast<char>(Cp1252ToLower(static_cast<unsigned char>(key))));
}

}  // namespace

OptionsForm::OptionsForm(SharedState& state, SettingsFile& file, Dialogs& dialogs)
    : state_(state), file_(file), dialogs_(dialogs), samples_{MakeSample(0), MakeSample(1),
                                                              MakeSample(2), MakeSample(3),
                                                              MakeSample(4), MakeSample(5),
                                                              MakeSample(6), MakeSample(7)} {}

void OptionsForm::Load() {
    for (int k = 1; k < kSamples; ++k) samples_[k].SetScale(kPieceScale, kPieceScale);
    DrawColourSamples();
    for (int k = 0; k < kSlots; ++k) ChangeMusicText(k, state_.MusicFiles[k]);
    ChangeRotateText(1, KeyText(state_.RotateKeys[1]));
    ChangeRotateText(0, KeyText(state_.RotateKeys[0]));
    if (state_.SoundOn) ClickSound(true);
}

void OptionsForm::DrawColourSamples() {
    Surface& background = samples_[0];
    background.SetBackColor(state_.Colours[0]);
    background.Clear();
    background.SetForeColor(kRed);
    for (const char* line : {"   Back--", "   ground", "   Colour"}) background.Print(line);

    // The piece samples are not cleared: the new boxes cover the old ones exactly.
    for (int k = 1; k < kSamples; ++k) {
        const SampleLayout& layout = kSampleLayouts[k];
        for (int b = 0; b < layout.boxCount; ++b) {
            const SampleBox& box = layout.boxes[b];
            samples_[k].FillBox(box.x1, box.y1, box.x2, box.y2, state_.Colours[k]);
        }
    }
}

void OptionsForm::ClickSample(int k) {
    if (const auto chosen = dialogs_.ChooseColour()) state_.Colours[k] = *chosen;
    DrawColourSamples();
}

void OptionsForm::ClickLoadMusic(int k) {
    const bool midi = k == 0;
    state_.MusicFiles[k] = dialogs_.OpenFile(midi ? "Midi files" : "Wave files",
                                             midi ? "*.mid" : "*.wav", musicTexts_[k]);
    ChangeMusicText(k, state_.MusicFiles[k]);
}

void OptionsForm::ChangeMusicText(int k, std::string text) {
    if (text == musicTexts_[k]) return;
    musicTexts_[k] = std::move(text);
    state_.MusicFiles[k] = musicTexts_[k];
}

void OptionsForm::ChangeRotateText(int box, std::string text) {
    // Each pass is one change of the box's text. The handling sets the box to a single
    // character, which is a further change unless the box holds that character already.
    while (text != rotateTexts_[box]) {
        rotateTexts_[box] = text;
        const unsigned char key =
            text.empty() ? ' ' : Cp1252ToUpper(static_cast<unsigned char>(text.front()));
        state_.RotateKeys[box] = key;
        text = std::string(1, static_cast<char>(key));
    }
}

void OptionsForm::ClickSound(bool ticked) {
    soundTicked_ = ticked;
    state_.SoundOn = ticked;
}

void OptionsForm::ClickSave() { file_.SaveSettings(); }
