#pragma once

#include <cstdint>

// The window system's virtual-key codes, which the settings store and the game compares. A
// letter key gives the code of its capital letter (65 to 90), a digit key that of the digit.
namespace KeyCode {
constexpr int16_t Left = 37;
constexpr int16_t Up = 38;
constexpr int16_t Right = 39;
constexpr int16_t Down = 40;
}  // namespace KeyCode
