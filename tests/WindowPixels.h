#pragma once

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <string>
#include <vector>

#include "platform/Surface.h"

class QLabel;
class QWidget;

// What a widget shows on the screen, in device pixels: at a scale of 1.5 a widget of 100 x 100
// gives 150 x 150 pixels.
QImage Shot(QWidget& widget);

// A run of pixel rows, first and last, each holding at least one pixel that is not the
// background colour: one printed line of text.
struct InkBand {
    int first;
    int last;
};
std::vector<InkBand> InkBands(const QImage& image, QRgb background);

// How many pixels along the window's bottom and right edges, where no child covers it, do not
// show its background picture's own pixel at that place (or lie beyond the picture): 0 when the
// picture covers the whole client area, pixel for pixel.
int EdgePixelsOffThePicture(QWidget& window);

// What the window draws in a font that is neither the application's, which widgets that draw no
// text of their own keep, nor one of `loadedAhead`: the names of its widgets, itself included,
// and the lines its surfaces print.
std::vector<std::string> TextsInOtherFonts(QWidget& window,
                                           const std::vector<FontSpec>& loadedAhead);

// The smallest rectangle around every pixel that is not the background colour; empty when there
// is none.
QRect InkBounds(const QImage& image, QRgb background);

// Whether a label's text (or picture) stands out from what stands behind it, as its window shows
// them, by a contrast ratio (WCAG's: 1 for the same colour, 21 for black on white) of at least
// `least` under the application's palette, and by the same under a dark desktop theme's.
testing::AssertionResult KeepsContrastUnderADarkTheme(QLabel& label, double least);
