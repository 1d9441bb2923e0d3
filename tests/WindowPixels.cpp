#include "WindowPixels.h"

#include <QPixmap>
#include <QWidget>

QImage Shot(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

namespace {

bool RowHasInk(const QImage& image, int y, QRgb background) {
    for (int x = 0; x < image.width(); ++x) {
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
        if (ink && !inBand) bands.push_back({y, y});
        if (ink) bands.back().last = y;
        inBand = ink;
    }
    return bands;
}

QRect InkBounds(const QImage& image, QRgb background) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}
