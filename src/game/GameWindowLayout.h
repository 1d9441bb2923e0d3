#pragma once

#include "platform/Twips.h"

// A control's place and size in the game window, in twips.
struct TwipsPlace {
    int left, top, width, height;

    constexpr int PixelWidth() const { return TwipsToPixels(width); }
    constexpr int PixelHeight() const { return TwipsToPixels(height); }
};

// The game window as it is designed. The flow draws into the five picture boxes at their size
// in pixels, whatever the screen's scale.
inline constexpr TwipsPlace kGameWindow{0, 0, 4755, 6255};
inline constexpr TwipsPlace kPic1{600, 600, 2895, 5280};
inline constexpr TwipsPlace kPicPrev{3480, 600, 1215, 1215};
inline constexpr TwipsPlace kPicpoint{1200, 120, 2175, 375};
inline constexpr TwipsPlace kPicLevel{3720, 2400, 855, 495};
inline constexpr TwipsPlace kPicLines{3720, 3480, 855, 495};
inline constexpr TwipsPlace kCmdEnd{3600, 4200, 1095, 495};
inline constexpr TwipsPlace kCmdPause{3600, 4800, 1095, 495};
