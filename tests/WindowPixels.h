#pragma once

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <string>
#include <vector>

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

// The names of the window's widgets, itself included, whose font is none of the given ones.
std::vector<std::string> WidgetsInOtherFonts(QWidget& window, const std::vector<QFont>& fonts);

// The smallest rectangle around every pixel that is not the background colour; empty when there
// is none.
QRect InkBounds(const QImage& image, QRgb background);

// The contrast ratio of two colours as WCAG defines it, from their relative luminance: 1 for
// the same colour, 21 for black on white.
double ContrastRatio(QRgb first, QRgb second);

// The contrast of a label's text (or picture) against what stands behind it, as its window shows
// them: the greatest contrast between a pixel of the window with the label's text and the same
// pixel without it.
double TextContrast(QLabel& label);

// A dark desktop theme's palette, light text on dark grey, as Adwaita's dark variant gives it.
QPalette DarkPalette();

// A label's TextContrast under the application's palette and under a dark theme's.
struct ThemedContrast {
    double standard;
    double dark;
};
ThemedContrast ContrastUnderThemes(QLabel& label);

// Gives the application a palette for the scope's lifetime, as a desktop theme gives it at
// start, and then the one it had.
class ScopedApplicationPalette {
  public:
    explicit ScopedApplicationPalette(const QPalette& palette);
    ~ScopedApplicationPalette();
    ScopedApplicationPalette(const ScopedApplicationPalette&) = delete;
    ScopedApplicationPalette& operator=(const ScopedApplicationPalette&) = delete;

  private:
    QPalette before_;
};
