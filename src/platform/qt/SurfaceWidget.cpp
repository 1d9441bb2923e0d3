#include "platform/qt/SurfaceWidget.h"

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/Colours.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/VirtualKey.h"

SurfaceWidget::SurfaceWidget(Surface& surface, QWidget* parent)
    : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.SetChangeHandler([this] { update(); });
}

SurfaceWidget::~SurfaceWidget() { surface_.SetChangeHandler(nullptr); }

void SurfaceWidget::SetKeyDownHandler(std::function<void(int16_t)> onKeyDown) {
    onKeyDown_ = std::move(onKeyDown);
    setFocusPolicy(onKeyDown_ ? Qt::StrongFocus : Qt::NoFocus);
}

void SurfaceWidget::SetClickHandler(std::function<void()> onClick) {
    onClick_ = std::move(onClick);
}

void SurfaceWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage image(reinterpret_cast<const uchar*>(surface_.Pixels().data()),
                       surface_.PixelWidth(), surface_.PixelHeight(), QImage::Format_RGB32);
    painter.drawImage(rect(), image);
    int top = 0;
    for (const PrintedLine& line : surface_.Lines()) {
        const QFont font = ToQFont(line.font);
        const QFontMetrics metrics(font);
        painter.setFont(font);
        painter.setPen(ToQColor(line.colour));
        painter.drawText(0, top + metrics.ascent(), QString::fromStdString(line.text));
        top += metrics.height();
    }
}

void SurfaceWidget::keyPressEvent(QKeyEvent* event) {
    if (!onKeyDown_) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Tab still moves the focus; every other key belongs to the handler.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        QWidget::keyPressEvent(event);
        return;
    }
    onKeyDown_(VirtualKeyCode(*event));
}

void SurfaceWidget::mousePressEvent(QMouseEvent* event) {
    if (onClick_ && event->button() == Qt::LeftButton) {
        onClick_();
        return;
    }
    QWidget::mousePressEvent(event);
}
