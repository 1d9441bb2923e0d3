#include "platform/qt/Artwork.h"

#include <algorithm>
#include <vector>

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <QtMath>

namespace {

int Between(int from, int to, int step, int steps) { return from + (to - from) * step / steps; }

// The colour seen through the faint white of a grid line.
QRgb UnderGrid(QRgb colour) {
    constexpr int kAlpha = 28;
    const auto lighten = [](int c) { return c + (255 - c) * kAlpha / 255; };
    return qRgb(lighten(qRed(colour)), lighten(qGreen(colour)), lighten(qBlue(colour)));
}

}  // namespace

QImage BackgroundPicture(QSize pixels, qreal ratio, QColor top, QColor bottom) {
    // Each row of the gradient is of one colour, and each pixel of a grid line lightens it by
    // the same amount, so the picture is filled row by row: the painter, blending pixel by
    // pixel, took some 5 ms for one window, before the window could show.
    const int cell = std::max(1, qRound(16 * ratio));
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const int steps = std::max(1, pixels.height() - 1);
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb gradient = qRgb(Between(top.red(), bottom.red(), y, steps),
                                   Between(top.green(), bottom.green(), y, steps),
                                   Between(top.blue(), bottom.blue(), y, steps));
        const bool gridRow = y % cell == 0;
        const QRgb base = gridRow ? UnderGrid(gradient) : gradient;
        // Where a row of the grid crosses a column, both lines lighten the pixel.
        const QRgb column = UnderGrid(base);
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(row, row + pixels.width(), base);
        for (int x = 0; x < pixels.width(); x += cell) row[x] = column;
    }
    return image;
}

namespace {

struct PreparedPicture {
    QSize pixels;
    qreal ratio;
    QRgb top;
    QRgb bottom;
    QPixmap picture;
};

// The pictures drawn ahead of the windows that show them, each until its window takes it.
std::vector<PreparedPicture>& PreparedPictures() {
    static std::vector<PreparedPicture> pictures;
    return pictures;
}

QPixmap TakeOrDrawPicture(QSize pixels, qreal ratio, QColor top, QColor bottom) {
    auto& prepared = PreparedPictures();
    const auto found = std::find_if(prepared.begin(), prepared.end(), [&](const auto& p) {
        return p.pixels == pixels && p.ratio == ratio && p.top == top.rgb() &&
               p.bottom == bottom.rgb();
    });
    if (found == prepared.end())
        return QPixmap::fromImage(BackgroundPicture(pixels, ratio, top, bottom));
    QPixmap picture = std::move(found->picture);
    prepared.erase(found);
    return picture;
}

QSize DevicePixels(QSize size, qreal ratio) {
    return QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
}

// Keeps a window's background picture as large as the window in device pixels: it is drawn
// again when the window changes its size or moves to a screen of another scale.
class BackgroundKeeper : public QObject {
  public:
    BackgroundKeeper(QWidget* window, QColor top, QColor bottom)
        : QObject(window), window_(window), top_(top), bottom_(bottom) {
        window->installEventFilter(this);
    }

    void SetColours(QColor top, QColor bottom) {
        top_ = top;
        bottom_ = bottom;
        drawn_ = {};
        Draw();
    }

    void Draw() {
        // At a scale such as 1.5 a window of 417 rows covers 625.5 device rows and shows 626; a
        // picture of only 417 rows, stretched, repeated its first row along the bottom edge.
        const qreal ratio = window_->devicePixelRatioF();
        const QSize pixels = DevicePixels(window_->size(), ratio);
        // A window's first showing repeats the size it was given before.
        if (pixels == drawn_) return;
        drawn_ = pixels;
        QPalette palette = window_->palette();
        palette.setBrush(QPalette::Window, TakeOrDrawPicture(pixels, ratio, top_, bottom_));
        window_->setPalette(palette);
        window_->setAutoFillBackground(true);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::ScreenChangeInternal)
            Draw();
        return false;
    }

  private:
    QWidget* window_;
    QColor top_;
    QColor bottom_;
    QSize drawn_;
};

}  // namespace

void SetBackgroundPicture(QWidget* window, QColor top, QColor bottom) {
    for (QObject* child : window->children()) {
        if (auto* keeper = dynamic_cast<BackgroundKeeper*>(child)) {
            keeper->SetColours(top, bottom);
            return;
        }
    }
    (new BackgroundKeeper(window, top, bottom))->Draw();
}

void PrepareBackgroundPicture(const QWidget& onScreen, QSize size, QColor top, QColor bottom) {
    const qreal ratio = onScreen.devicePixelRatioF();
    const QSize pixels = DevicePixels(size, ratio);
    PreparedPictures().push_back(
        {pixels, ratio, top.rgb(), bottom.rgb(),
         QPixmap::fromImage(BackgroundPicture(pixels, ratio, top, bottom))});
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
