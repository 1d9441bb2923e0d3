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

// Key events as X11 and Wayland deliver them on other layouts: the Qt key and text of what the
// key types, and the key's place as its native scan code (evdev code plus 8; the digit row runs
// from 10 for the 1 key to 19 for the 0 key). The digit row gives its digit's code whatever the
// key types, with or without Shift; letters give the code of the letter printed on the key,
// wherever the layout puts it.
struct LayoutKeyCase {
    const char* name;
    int qtKey;
    const char* text;
    quint32 scanCode;
    Qt::KeyboardModifiers modifiers;
    int16_t code;
};

void PrintTo(const LayoutKeyCase& c, std::ostream* os) { *os << c.name; }

class LayoutKeys : public testing::TestWithParam<LayoutKeyCase> {};

TEST_P(LayoutKeys, FollowTheKeyPressed) {
    const LayoutKeyCase& c = GetParam();
    const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, c.scanCode, 0, 0,
                          QString::fromUtf8(c.text));
    EXPECT_EQ(VirtualKeyCode(event), c.code);
}

// clang-format off
const LayoutKeyCase kLayoutCases[] = {
    // French AZERTY: the digit row types & é " ' ( - è _ ç à, and the digits with Shift.
    {"FrenchDigit1", Qt::Key_Ampersand, "&", 10, Qt::NoModifier, 49},
    {"FrenchDigit2", Qt::Key_Eacute, "\u00e9", 11, Qt::NoModifier, 50},
    {"FrenchDigit3", Qt::Key_QuoteDbl, "\"", 12, Qt::NoModifier, 51},
    {"FrenchDigit4", Qt::Key_Apostrophe, "'", 13, Qt::NoModifier, 52},
    {"FrenchDigit5", Qt::Key_ParenLeft, "(", 14, Qt::NoModifier, 53},
    {"FrenchDigit6", Qt::Key_Minus, "-", 15, Qt::NoModifier, 54},
    {"FrenchDigit7", Qt::Key_Egrave, "\u00e8", 16, Qt::NoModifier, 55},
    {"FrenchDigit8", Qt::Key_Underscore, "_", 17, Qt::NoModifier, 56},
    {"FrenchDigit9", Qt::Key_Ccedilla, "\u00e7", 18, Qt::NoModifier, 57},
    {"FrenchDigit0", Qt::Key_Agrave, "\u00e0", 19, Qt::NoModifier, 48},
    {"FrenchShiftedDigit1", Qt::Key_1, "1", 10, Qt::ShiftModifier, 49},
    {"FrenchShiftedDigit0", Qt::Key_0, "0", 19, Qt::ShiftModifier, 48},
    {"FrenchAltGrDigit2", Qt::Key_AsciiTilde, "~", 11, Qt::GroupSwitchModifier, 50},
    {"FrenchLetterA", Qt::Key_A, "a", 24, Qt::NoModifier, 65},
    {"FrenchLetterZ", Qt::Key_Z, "z", 25, Qt::NoModifier, 90},
    {"FrenchLetterQ", Qt::Key_Q, "q", 38, Qt::NoModifier, 81},
    {"FrenchLetterW", Qt::Key_W, "w", 52, Qt::NoModifier, 87},
    {"FrenchLetterM", Qt::Key_M, "m", 47, Qt::NoModifier, 77},
    {"FrenchShiftedLetterX", Qt::Key_X, "X", 53, Qt::ShiftModifier, 88},
    {"FrenchComma", Qt::Key_Comma, ",", 58, Qt::NoModifier, 188},
    // German QWERTZ: the digits, and with Shift ! " § $ % & / ( ) =.
    {"GermanDigit1", Qt::Key_1, "1", 10, Qt::NoModifier, 49},
    {"GermanDigit0", Qt::Key_0, "0", 19, Qt::NoModifier, 48},
    {"GermanShiftedDigit1", Qt::Key_Exclam, "!", 10, Qt::ShiftModifier, 49},
    {"GermanShiftedDigit2", Qt::Key_QuoteDbl, "\"", 11, Qt::ShiftModifier, 50},
    {"GermanShiftedDigit3", Qt::Key_section, "\u00a7", 12, Qt::ShiftModifier, 51},
    {"GermanShiftedDigit6", Qt::Key_Ampersand, "&", 15, Qt::ShiftModifier, 54},
    {"GermanShiftedDigit7", Qt::Key_Slash, "/", 16, Qt::ShiftModifier, 55},
    {"GermanShiftedDigit8", Qt::Key_ParenLeft, "(", 17, Qt::ShiftModifier, 56},
    {"GermanShiftedDigit9", Qt::Key_ParenRight, ")", 18, Qt::ShiftModifier, 57},
    {"GermanShiftedDigit0", Qt::Key_Equal, "=", 19, Qt::ShiftModifier, 48},
    {"GermanLetterZ", Qt::Key_Z, "z", 29, Qt::NoModifier, 90},
    {"GermanLetterY", Qt::Key_Y, "y", 52, Qt::NoModifier, 89},
    // The keys beside the digit row are no digits.
    {"GermanSharpS", Qt::Key_ssharp, "\u00df", 20, Qt::NoModifier, 0},
    {"GermanCircumflex", Qt::Key_Dead_Circumflex, "", 49, Qt::NoModifier, 0},
    // US: the same keys with scan codes read as without.
    {"USShiftedDigit1", Qt::Key_Exclam, "!", 10, Qt::ShiftModifier, 49},
    {"USDigit9", Qt::Key_9, "9", 18, Qt::NoModifier, 57},
    {"USLetterQ", Qt::Key_Q, "q", 24, Qt::NoModifier, 81},
    {"USLeft", Qt::Key_Left, "", 113, Qt::NoModifier, 37},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Platform, LayoutKeys, testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });
