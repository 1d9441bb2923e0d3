#pragma once

#include <QKeyEvent>
#include <cstdint>

// The window system's virtual-key code of a key event: 37 to 40 for the arrows, 65 to 90 for
// letters, 48 to 57 for digits, the usual codes for the rest; 0 for keys that have none. Letters
// follow the key's printed letter on any layout; the top row's digit keys give their digit with
// or without Shift on any layout, read from the key's place (its native scan code) where the
// event carries one, and through a US layout where it does not.
int16_t VirtualKeyCode(const QKeyEvent& event);
