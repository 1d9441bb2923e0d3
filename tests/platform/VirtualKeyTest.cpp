#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/qt/VirtualKey.h"

struct KeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int16_t code;
    // What the key types and its place, as the window system gives them; none in events made
    // by the program.
    const char* text = "";
    quint32 scanCode = 0;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class VirtualKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeys, TranslateToWindowsCodes) {
    const KeyCase& c = GetParam();
    const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, c.scanCode, 0, 0,
                          QString::fromUtf8(c.text));
    EXPECT_EQ(VirtualKeyCode(event), c.code);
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
// clang-format off
const KeyCase kLayoutCases[] = {
    // French AZERTY: the digit row types & é " ' ( - è _ ç à, and the digits with Shift.
    {"FrenchDigit1", Qt::Key_Ampersand, Qt::NoModifier, 49, "&", 10},
    {"FrenchDigit2", Qt::Key_Eacute, Qt::NoModifier, 50, "\u00e9", 11},
    {"FrenchDigit3", Qt::Key_QuoteDbl, Qt::NoModifier, 51, "\"", 12},
    {"FrenchDigit4", Qt::Key_Apostrophe, Qt::NoModifier, 52, "'", 13},
    {"FrenchDigit5", Qt::Key_ParenLeft, Qt::NoModifier, 53, "(", 14},
    {"FrenchDigit6", Qt::Key_Minus, Qt::NoModifier, 54, "-", 15},
    {"FrenchDigit7", Qt::Key_Egrave, Qt::NoModifier, 55, "\u00e8", 16},
    {"FrenchDigit8", Qt::Key_Underscore, Qt::NoModifier, 56, "_", 17},
    {"FrenchDigit9", Qt::Key_Ccedilla, Qt::NoModifier, 57, "\u00e7", 18},
    {"FrenchDigit0", Qt::Key_Agrave, Qt::NoModifier, 48, "\u00e0", 19},
    {"FrenchShiftedDigit1", Qt::Key_1, Qt::ShiftModifier, 49, "1", 10},
    {"FrenchShiftedDigit0", Qt::Key_0, Qt::ShiftModifier, 48, "0", 19},
    {"FrenchAltGrDigit2", Qt::Key_AsciiTilde, Qt::GroupSwitchModifier, 50, "~", 11},
    {"FrenchLetterA", Qt::Key_A, Qt::NoModifier, 65, "a", 24},
    {"FrenchLetterZ", Qt::Key_Z, Qt::NoModifier, 90, "z", 25},
    {"FrenchLetterQ", Qt::Key_Q, Qt::NoModifier, 81, "q", 38},
    {"FrenchLetterW", Qt::Key_W, Qt::NoModifier, 87, "w", 52},
    {"FrenchLetterM", Qt::Key_M, Qt::NoModifier, 77, "m", 47},
    {"FrenchShiftedLetterX", Qt::Key_X, Qt::ShiftModifier, 88, "X", 53},
    {"FrenchComma", Qt::Key_Comma, Qt::NoModifier, 188, ",", 58},
    // German QWERTZ: the digits, and with Shift ! " § $ % & / ( ) =.
    {"GermanDigit1", Qt::Key_1, Qt::NoModifier, 49, "1", 10},
    {"GermanDigit0", Qt::Key_0, Qt::NoModifier, 48, "0", 19},
    {"GermanShiftedDigit1", Qt::Key_Exclam, Qt::ShiftModifier, 49, "!", 10},
    {"GermanShiftedDigit2", Qt::Key_QuoteDbl, Qt::ShiftModifier, 50, "\"", 11},
    {"GermanShiftedDigit3", Qt::Key_section, Qt::ShiftModifier, 51, "\u00a7", 12},
    {"GermanShiftedDigit6", Qt::Key_Ampersand, Qt::ShiftModifier, 54, "&", 15},
    {"GermanShiftedDigit7", Qt::Key_Slash, Qt::ShiftModifier, 55, "/", 16},
    {"GermanShiftedDigit8", Qt::Key_ParenLeft, Qt::ShiftModifier, 56, "(", 17},
    {"GermanShiftedDigit9", Qt::Key_ParenRight, Qt::ShiftModifier, 57, ")", 18},
    {"GermanShiftedDigit0", Qt::Key_Equal, Qt::ShiftModifier, 48, "=", 19},
    {"GermanLetterZ", Qt::Key_Z, Qt::NoModifier, 90, "z", 29},
    {"GermanLetterY", Qt::Key_Y, Qt::NoModifier, 89, "y", 52},
    // The keys beside the digit row are no digits.
    {"GermanSharpS", Qt::Key_ssharp, Qt::NoModifier, 0, "\u00df", 20},
    {"GermanCircumflex", Qt::Key_Dead_Circumflex, Qt::NoModifier, 0, "", 49},
    // US: the same keys with scan codes read as without.
    {"USShiftedDigit1", Qt::Key_Exclam, Qt::ShiftModifier, 49, "!", 10},
    {"USDigit9", Qt::Key_9, Qt::NoModifier, 57, "9", 18},
    {"USLetterQ", Qt::Key_Q, Qt::NoModifier, 81, "q", 24},
    {"USLeft", Qt::Key_Left, Qt::NoModifier, 37, "", 113},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Layouts, VirtualKeys, testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });
