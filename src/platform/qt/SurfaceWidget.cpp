#include "platform/qt/SurfaceWidget.h"

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/Colours.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/SurfaceAccessible.h"
#include "platform/qt/VirtualKey.h"

namespace {

bool IsClickKey(const QKeyEvent& event) {
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    return event.key() == Qt::Key_Space || event.key() == Qt::Key_Return ||
           event.key() == Qt::Key_Enter;
}

// Dashes of black over white read on a sample of any colour.
void DrawFocusFrame(QPainter& painter, const QRect& rect) {
    const QRect frame = rect.adjusted(1, 1, -1, -1);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::black, 2, Qt::DashLine));
    painter.drawRect(frame);
}

}  // namespace

SurfaceWidget::SurfaceWidget(Surface& surface, QWidget* parent)
    : QWidget(parent), surface_(surface) {
    InstallSurfaceAccessibility();
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.SetChangeHandler([this] { SurfaceChanged(); });
}

SurfaceWidget::~SurfaceWidget() { surface_.SetChangeHandler(nullptr); }

void SurfaceWidget::SetKeyDownHandler(std::function<void(int16_t)> onKeyDown) {
    onKeyDown_ = std::move(onKeyDown);
    setFocusPolicy(onKeyDown_ ? Qt::StrongFocus : Qt::NoFocus);
}

void SurfaceWidget::SetClickHandler(std::function<void()> onClick) {
    onClick_ = std::move(onClick);
    // Only the keyboard gives the focus: a click opens what it opens and leaves the focus where
    // it was, as before the widget took any.
    if (!onKeyDown_) setFocusPolicy(onClick_ ? Qt::TabFocus : Qt::NoFocus);
}

void SurfaceWidget::Click() {
    if (onClick_) onClick_();
}

void SurfaceWidget::SetAccessibleNameSource(std::function<QString()> name) {
    nameSource_ = std::move(name);
    FollowNameSource();
}

void SurfaceWidget::SetAccessibleRows(int firstLine, std::function<QStringList()> rows) {
    firstRowLine_ = firstLine;
    rows_ = std::move(rows);
}

QRect SurfaceWidget::RowRect(int row) const {
    int top = 0;
    const std::vector<PrintedLine>& lines = surface_.Lines();
    const int line = firstRowLine_ + row;
    for (int k = 0; k < line && k < int(lines.size()); ++k) {
        top += QFontMetrics(ToQFont(lines[k].font)).height();
    }
    const FontSpec& font = line < int(lines.size()) ? lines[line].font : surface_.Font();
    return QRect(0, top, width(), QFontMetrics(ToQFont(font)).height());
}

void SurfaceWidget::SurfaceChanged() {
    update();
    // A surface is often drawn in several steps (a panel is cleared, then printed): the name
    // follows once they are done, so a screen reader hears only the name that stays.
    if (!nameSource_ || nameFollowPending_) return;
    nameFollowPending_ = true;
    QMetaObject::invokeMethod(this, &SurfaceWidget::FollowNameSource, Qt::QueuedConnection);
}

void SurfaceWidget::FollowNameSource() {
    nameFollowPending_ = false;
    if (!nameSource_) return;
    // Setting a new name announces it.
    const QString name = nameSource_();
    if (name != accessibleName()) setAccessibleName(name);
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
    if (onClick_ && hasFocus()) DrawFocusFrame(painter, rect());
}

void SurfaceWidget::keyPressEvent(QKeyEvent* event) {
    if (!onKeyDown_) {
        if (onClick_ && IsClickKey(*event)) {
            // Holding the key down clicks once.
            if (!event->isAutoRepeat()) onClick_();
            return;
        }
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
