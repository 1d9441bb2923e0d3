#include "platform/qt/VirtualKey.h"

#include <array>
#include <utility>

namespace {

// clang-format off
// Qt keys whose virtual-key code is not their own character code.
constexpr std::array<std::pair<int, int16_t>, 38> kSpecialKeys = {{
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},        {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},     {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},   {Qt::Key_Alt, 18},       {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},  {Qt::Key_Escape, 27},    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},    {Qt::Key_PageDown, 34},  {Qt::Key_End, 35},
    {Qt::Key_Home, 36},      {Qt::Key_Left, 37},      {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},     {Qt::Key_Down, 40},      {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},    {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},    {Qt::Key_Plus, 187},     {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},     {Qt::Key_Minus, 189},    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},   {Qt::Key_Greater, 190},  {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191}, {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_Apostrophe, 222},
}};

// Shifted digits give the code of their digit key on a US layout: the reading for key events
// that carry no scan code.
constexpr std::array<std::pair<int, int16_t>, 10> kShiftedDigits = {{
    {Qt::Key_ParenRight, '0'}, {Qt::Key_Exclam, '1'},  {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},  {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
}};
// clang-format on

// The keys of the top row's digits by their place, whatever they type on the layout: X11 and
// Wayland give a key's evdev code plus 8 as its native scan code, 10 for the 1 key to 18 for the
// 9 key, then 19 for the 0 key.
constexpr quint32 kDigitOneScanCode = 10;
constexpr quint32 kDigitZeroScanCode = 19;

}  // namespace

int16_t VirtualKeyCode(const QKeyEvent& event) {
    const quint32 scanCode = event.nativeScanCode();
    if (scanCode == kDigitZeroScanCode) return '0';
    if (scanCode >= kDigitOneScanCode && scanCode < kDigitZeroScanCode)
        return static_cast<int16_t>('1' + (scanCode - kDigitOneScanCode));
    const int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return static_cast<int16_t>(key);  // Qt uses the capital letter's and digit's code.
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<int16_t>(112 + key - Qt::Key_F1);
    for (const auto& [qtKey, code] : kSpecialKeys) {
        if (qtKey == key) return code;
    }
    for (const auto& [qtKey, code] : kShiftedDigits) {
        if (qtKey == key) return code;
    }
    return 0;
}
