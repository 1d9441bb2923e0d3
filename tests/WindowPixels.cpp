#include "WindowPixels.h"

#include <QPalette>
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
        const QPoint place(int(pixel.x() / ratio), int(pixel.y() / ratio));
        if (window.childAt(place)) continue;
        if (!picture.rect().contains(pixel) || picture.pixel(pixel) != shown.pixel(pixel)) ++off;
    }
    return off;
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
