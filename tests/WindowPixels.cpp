/*
 * Measures what widgets draw by grabbing them as images and comparing pixels with a background
 * colour, a picture or a second grab. Images count device pixels while widgets are placed in
 * logical ones, so the code converts between them by the image's device pixel ratio. The contrast
 * check shoots a label's window with and without its text, first under the current palette and
 * then under a dark one that a scoped object sets and takes back. The font check takes no shot: it
 * compares the fonts of widgets and of the lines on their surfaces.
 */
#include "WindowPixels.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/qt/Fonts.h"
#include "platform/qt/SurfaceWidget.h"

QImage Shot(QWidget& widget) {
    // One fixed format for every shot lets pixels of two images be compared as plain numbers.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

namespace {

bool RowHasInk(const QImage& image, int y, QRgb background) {
    for (int x = 0; x < image.width(); ++x) {
        // The mask drops the alpha byte, so a background given with or without alpha matches
        // alike.
        if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) return true;
    }
    return false;
}

}  // namespace

std::vector<InkBand> InkBands(const QImage& image, QRgb background) {
    std::vector<InkBand> bands;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        const bool ink = RowHasInk(image, y, background);
        // A band opens at the first inked row after a blank one, and later rows only move its end:
        // ink in rows 2, 3, 4 and 7 gives {2, 4} and {7, 7}. The last band needs no closing at the
        // image's bottom.
        if (ink && !inBand) bands.push_back({y, y});
        if (ink) bands.back().last = y;
        inBand = ink;
    }
    return bands;
}

int EdgePixelsOffThePicture(QWidget& window) {
    const QImage shown = Shot(window);
    const QImage picture = window.palette()
                               .brush(QPalette::Window)
                               .texture()
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shown.devicePixelRatio();
    std::vector<QPoint> edge;
    for (int x = 0; x < shown.width(); ++x) edge.emplace_back(x, shown.height() - 1);
    for (int y = 0; y < shown.height(); ++y) edge.emplace_back(shown.width() - 1, y);
    int off = 0;
    for (const QPoint& pixel : edge) {
        // childAt takes logical coordinates: at a ratio of 1.5, pixel 149 is place 99, still
        // inside a widget 100 wide.
        const QPoint place(int(pixel.x() / ratio), int(pixel.y() / ratio));
        if (window.childAt(place)) continue;
        // The bounds test comes first because pixel() needs a position inside the image. Without a
        // background picture the rectangle is empty, and every uncovered edge pixel counts.
        if (!picture.rect().contains(pixel) || picture.pixel(pixel) != shown.pixel(pixel)) ++off;
    }
    return off;
}

QRect InkBounds(const QImage& image, QRgb background) {
    // A default QRect is null, and uniting it with a pixel gives that pixel alone, so the origin
    // is not drawn into the bounds.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

namespace {

double RelativeLuminance(QRgb colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white 1.
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) +
           0.0722 * linear(qBlue(colour));
}

// The contrast ratio of two colours as WCAG defines it, from their relative luminance.
double ContrastRatio(QRgb first, QRgb second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // The brighter colour goes on top, so the order of the arguments does not matter and the ratio
    // is at least 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The contrast of a label's text (or picture) against what stands behind it: the greatest
// contrast between a pixel of the window with the label's text and the same pixel without it.
double TextContrast(QLabel& label) {
    QWidget& window = *label.window();
    const QImage with = Shot(window);
    // clear() drops text and picture alike, so both are kept beforehand to restore whichever the
    // label had.
    const QString text = label.text();
    const QPixmap picture = label.pixmap();
    label.clear();
    const QImage without = Shot(window);
    if (picture.isNull())
        label.setText(text);
    else
        label.setPixmap(picture);

    const qreal ratio = with.devicePixelRatio();
    const QRect place(label.mapTo(&window, QPoint(0, 0)), label.size());
    // Cut to the image, so that a label reaching past the window's edge does not lead to reads
    // outside it.
    const QRect pixels =
        QRect(QPoint(qRound(place.left() * ratio), qRound(place.top() * ratio)),
              QSize(qRound(place.width() * ratio), qRound(place.height() * ratio))) &
        with.rect();
    // 1 is the ratio of equal colours, and so the result when clearing the label changes no pixel.
    double most = 1;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            most = std::max(most, ContrastRatio(with.pixel(x, y), without.pixel(x, y)));
    }
    return most;
}

// A dark desktop theme's palette, light text on dark grey, as Adwaita's dark variant gives it.
QPalette DarkPalette() {
    const QColor window(53, 53, 53);
    const QColor text(238, 238, 236);
    // The constructor takes window text, button, light, dark, mid, text, bright text, base and
    // window, in that order. The highlight colours are not among them and are set afterwards.
    QPalette dark(text, window, window.lighter(130), window.darker(130), window.darker(110), text,
                  Qt::white, QColor(45, 45, 45), window);
    dark.setColor(QPalette::Highlight, QColor(21, 83, 158));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

// Gives the application a palette for the scope's lifetime, as a desktop theme gives it at
// start, and then the one it had.
class ScopedApplicationPalette {
  public:
    explicit ScopedApplicationPalette(const QPalette& palette) : before_(QApplication::palette()) {
        QApplication::setPalette(palette);
        // The widgets hear of the change through posted events.
        QCoreApplication::sendPostedEvents();
    }
    ~ScopedApplicationPalette() {
        QApplication::setPalette(before_);
        // Delivered at once, so that the next shot already shows the restored palette.
        QCoreApplication::sendPostedEvents();
    }
    ScopedApplicationPalette(const ScopedApplicationPalette&) = delete;
    ScopedApplicationPalette& operator=(const ScopedApplicationPalette&) = delete;

  private:
    QPalette before_;
};

}  // namespace

testing::AssertionResult KeepsContrastUnderADarkTheme(QLabel& label, double least) {
    const double standard = TextContrast(label);
    double dark;
    {
        // The inner block ends the dark theme before the results are judged, so each return leaves
        // the application's palette as it was.
        const ScopedApplicationPalette darkTheme(DarkPalette());
        dark = TextContrast(label);
    }
    if (standard < least) {
        return testing::AssertionFailure()
               << "contrast " << standard << " under the default theme, below " << least;
    }
    // A difference either way fails, a higher contrast too: 4.50 against 4.60 differs by 0.10. The
    // label's colours must not follow the theme.
    if (std::abs(dark - standard) > 0.01) {
        return testing::AssertionFailure()
               << "contrast " << dark << " under a dark theme against " << standard;
    }
    return testing::AssertionSuccess();
}

std::vector<std::string> TextsInOtherFonts(QWidget& window,
                                           const std::vector<FontSpec>& loadedAhead) {
    std::vector<QFont> fonts{QApplication::font()};
    for (const FontSpec& spec : loadedAhead) fonts.push_back(ToQFont(spec));
    const auto other = [&fonts](const QFont& font) {
        // Whole fonts are compared, so the same family in another size counts as another font.
        return std::find(fonts.begin(), fonts.end(), font) == fonts.end();
    };
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    // findChildren leaves out the window itself.
    widgets.prepend(&window);
    std::vector<std::string> others;
    for (QWidget* widget : widgets) {
        if (other(widget->font())) others.push_back(widget->objectName().toStdString());
        if (auto* surface = qobject_cast<SurfaceWidget*>(widget)) {
            for (const PrintedLine& line : surface->surface().Lines()) {
                // A surface's lines carry fonts of their own, apart from the widget's, so one
                // surface can add its name and several lines.
                if (other(ToQFont(line.font))) {
                    others.push_back(surface->objectName().toStdString() + ": " + line.text);
                }
            }
        }
    }
    return others;
}
