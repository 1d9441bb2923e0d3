#pragma once

#include <QKeyEvent>
#include <cstdint>

// The window system's virtual-key code of a key event: 37 to 40 for the arrows, 65 to 90 for
// letters, 48 to 57 for digits, the usual codes for the rest; 0 for keys that have none.
int16_t VirtualKeyCode(const QKeyEvent& event);
