#pragma once

#include <QRect>
#include <QSize>

// Places and sizes are given in twips. Fifteen twips make one device-independent pixel (96 dpi),
// so Qt's own scaling takes care of screens with a higher density.
constexpr int TwipsToPixels(int twips) { return (twips + 7) / 15; }

inline QSize TwipsSize(int width, int height) {
    return {TwipsToPixels(width), TwipsToPixels(height)};
}

inline QRect TwipsRect(int left, int top, int width, int height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}
