#pragma once

#include <QImage>
#include <QRect>
#include <vector>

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

// The smallest rectangle around every pixel that is not the background colour; empty when there
// is none.
QRect InkBounds(const QImage& image, QRgb background);
