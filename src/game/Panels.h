#pragma once

#include <cstdint>

#include "platform/Surface.h"

// The three number panels of the game window.
struct GamePanels {
    Surface& picpoint;
    Surface& picLines;
    Surface& PicLevel;
};

// Clears the panel and prints the number at its top-left corner; a number that is not negative
// is preceded by one space, where a minus sign would stand.
void ShowNumber(Surface& panel, int32_t value);
