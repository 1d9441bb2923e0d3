#include "platform/qt/Artwork.h"

#include <algorithm>

#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace {

int Between(int from, int to, int step, int steps) { return from + (to - from) * step / steps; }

// The colour seen through the faint white of a grid line.
QRgb UnderGrid(QRgb colour) {
    constexpr int kAlpha = 28;
    const auto lighten = [](int c) { return c + (255 - c) * kAlpha / 255; };
    return qRgb(lighten(qRed(colour)), lighten(qGreen(colour)), lighten(qBlue(colour)));
}

}  // namespace

QImage BackgroundPicture(QSize size, QColor top, QColor bottom) {
    // Each row of the gradient is of one colour, and each pixel of a grid line lightens it by
    // the same amount, so the picture is filled row by row: the painter, blending pixel by
    // pixel, took some 5 ms for one window, before the window could show.
    constexpr int kCell = 16;
    QImage image(size, QImage::Format_RGB32);
    const int steps = std::max(1, size.height() - 1);
    for (int y = 0; y < size.height(); ++y) {
        const QRgb gradient = qRgb(Between(top.red(), bottom.red(), y, steps),
                                   Between(top.green(), bottom.green(), y, steps),
                                   Between(top.blue(), bottom.blue(), y, steps));
        const bool gridRow = y % kCell == 0;
        const QRgb base = gridRow ? UnderGrid(gradient) : gradient;
        // Where a row of the grid crosses a column, both lines lighten the pixel.
        const QRgb column = UnderGrid(base);
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(row, row + size.width(), base);
        for (int x = 0; x < size.width(); x += kCell) row[x] = column;
    }
    return image;
}

void SetBackgroundPicture(QWidget* window, QColor top, QColor bottom) {
    QPalette palette = window->palette();
    palette.setBrush(QPalette::Window,
                     QPixmap::fromImage(BackgroundPicture(window->size(), top, bottom)));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

QImage IconPicture(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double cell = size / 3.0;
    // A T of four cells, each in a colour of its own, on a dark rounded square.
    painter.setBrush(QColor(30, 30, 60));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 8.0, size / 8.0);
    const QColor colours[] = {QColor(230, 70, 70), QColor(250, 200, 60), QColor(80, 200, 120),
                              QColor(80, 140, 240)};
    const QPointF cells[] = {{0, 0.5}, {1, 0.5}, {2, 0.5}, {1, 1.5}};
    for (int i = 0; i < 4; ++i) {
        const QRectF box(cells[i].x() * cell, cells[i].y() * cell, cell, cell);
        painter.setBrush(colours[i]);
        painter.drawRect(box.adjusted(size / 64.0, size / 64.0, -size / 64.0, -size / 64.0));
    }
    return image;
}

QIcon PlokkaIcon() {
    // Drawn once for every window: copies of a QIcon share its pictures. The sizes are those
    // of title bars, task bars and window lists; larger ones come from the installed theme
    // icons. Each size is drawn and sent to the X server before a window maps: with 128 and
    // 256 as well, the title window took some 4 ms longer to show.
    static const QIcon icon = [] {
        QIcon sizes;
        for (const int size : {16, 24, 32, 48, 64})
            sizes.addPixmap(QPixmap::fromImage(IconPicture(size)));
        return sizes;
    }();
    return icon;
}
