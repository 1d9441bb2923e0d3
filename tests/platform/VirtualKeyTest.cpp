#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/qt/VirtualKey.h"

struct KeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int16_t code;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class VirtualKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeys, TranslateToWindowsCodes) {
    const QKeyEvent event(QEvent::KeyPress, GetParam().qtKey, GetParam().modifiers);
    EXPECT_EQ(VirtualKeyCode(event), GetParam().code);
}

// The codes of a US layout: letters and digits at the ends of their ranges, every shifted digit
// at its digit's code, and each punctuation key, shifted or not, at its key's code.
// clang-format off
const KeyCase kKeyCases[] = {
    {"Left", Qt::Key_Left, Qt::NoModifier, 37},
    {"Up", Qt::Key_Up, Qt::NoModifier, 38},
    {"Right", Qt::Key_Right, Qt::NoModifier, 39},
    {"Down", Qt::Key_Down, Qt::NoModifier, 40},
    {"LetterA", Qt::Key_A, Qt::NoModifier, 65},
    {"LetterZ", Qt::Key_Z, Qt::NoModifier, 90},
    {"ShiftedLetterX", Qt::Key_X, Qt::ShiftModifier, 88},
    {"Digit0", Qt::Key_0, Qt::NoModifier, 48},
    {"Digit7", Qt::Key_7, Qt::NoModifier, 55},
    {"Digit9", Qt::Key_9, Qt::NoModifier, 57},
    {"ShiftedDigit0", Qt::Key_ParenRight, Qt::ShiftModifier, 48},
    {"ShiftedDigit1", Qt::Key_Exclam, Qt::ShiftModifier, 49},
    {"ShiftedDigit2", Qt::Key_At, Qt::ShiftModifier, 50},
    {"ShiftedDigit3", Qt::Key_NumberSign, Qt::ShiftModifier, 51},
    {"ShiftedDigit4", Qt::Key_Dollar, Qt::ShiftModifier, 52},
    {"ShiftedDigit5", Qt::Key_Percent, Qt::ShiftModifier, 53},
    {"ShiftedDigit6", Qt::Key_AsciiCircum, Qt::ShiftModifier, 54},
    {"ShiftedDigit7", Qt::Key_Ampersand, Qt::ShiftModifier, 55},
    {"ShiftedDigit8", Qt::Key_Asterisk, Qt::ShiftModifier, 56},
    {"ShiftedDigit9", Qt::Key_ParenLeft, Qt::ShiftModifier, 57},
    {"Space", Qt::Key_Space, Qt::NoModifier, 32},
    {"F1", Qt::Key_F1, Qt::NoModifier, 112},
    {"F24", Qt::Key_F24, Qt::NoModifier, 135},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, 27},
    {"Semicolon", Qt::Key_Semicolon, Qt::NoModifier, 186},
    {"Colon", Qt::Key_Colon, Qt::ShiftModifier, 186},
    {"Equal", Qt::Key_Equal, Qt::NoModifier, 187},
    {"Plus", Qt::Key_Plus, Qt::ShiftModifier, 187},
    {"Comma", Qt::Key_Comma, Qt::NoModifier, 188},
    {"Less", Qt::Key_Less, Qt::ShiftModifier, 188},
    {"Minus", Qt::Key_Minus, Qt::NoModifier, 189},
    {"Underscore", Qt::Key_Underscore, Qt::ShiftModifier, 189},
    {"Period", Qt::Key_Period, Qt::NoModifier, 190},
    {"Greater", Qt::Key_Greater, Qt::ShiftModifier, 190},
    {"Slash", Qt::Key_Slash, Qt::NoModifier, 191},
    {"Question", Qt::Key_Question, Qt::ShiftModifier, 191},
    {"BracketLeft", Qt::Key_BracketLeft, Qt::NoModifier, 219},
    {"Backslash", Qt::Key_Backslash, Qt::NoModifier, 220},
    {"BracketRight", Qt::Key_BracketRight, Qt::NoModifier, 221},
    {"Apostrophe", Qt::Key_Apostrophe, Qt::NoModifier, 222},
    {"NoCode", Qt::Key_MediaPlay, Qt::NoModifier, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Platform, VirtualKeys, testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });
