#include "platform/qt/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

QImage BackgroundPicture(QSize size, QColor top, QColor bottom) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    constexpr int kCell = 16;
    painter.setPen(QColor(255, 255, 255, 28));
    for (int x = 0; x < size.width(); x += kCell) painter.drawLine(x, 0, x, size.height());
    for (int y = 0; y < size.height(); y += kCell) painter.drawLine(0, y, size.width(), y);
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
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(IconPicture(size)));
    return icon;
}
