#include "platform/qt/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QWidget>
#include <QtMath>

#include "platform/qt/OnceDrawn.h"

void InstallFontSubstitutions() {
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Arial", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Arial Black", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Courier", {"Liberation Mono", "DejaVu Sans Mono"});
}

namespace {

// Courier's line is one em tall: 16 px at 12 points and 96 dpi, so seventeen printed lines take
// 272 px and the high-score list fits its 289 px box. The substitute's line is taller (Liberation
// Mono's is 1.13 em), so the substitute is set as much smaller as makes its line one em of the
// named size again. Its advance stays fixed, so the columns still line up.
void FitLineToCourier(QFont& font, double pointSize) {
    const QFontMetricsF metrics(font);
    const qreal lineInPoints = metrics.height() * 72.0 / metrics.fontDpi();
    font.setPointSizeF(pointSize * pointSize / lineInPoints);
}

}  // namespace

QFont ToQFont(const FontSpec& spec) {
    QFont font(QString::fromStdString(spec.family));
    font.setPointSizeF(spec.pointSize);
    // "Arial Black" is a heavy face of its own on Windows; its substitute draws it black.
    font.setWeight(spec.family == "Arial Black" ? QFont::Black
                   : spec.bold                  ? QFont::Bold
                                                : QFont::Normal);
    font.setItalic(spec.italic);
    if (spec.family == "Courier") {
        font.setStyleHint(QFont::Monospace);
        FitLineToCourier(font, spec.pointSize);
    }
    return font;
}

namespace {

// Draws every printable ASCII character in the font as a window on the same screen draws it:
// the font's engine for Latin text (with its fallbacks), its shaping and its rendered glyphs are
// then cached for the windows that draw text in it.
void DrawAsciiGlyphs(QImage& scratch, const QFont& font) {
    static const QString ascii = [] {
        QString text;
        for (char c = ' '; c <= '~'; ++c) text.append(QLatin1Char(c));
        return text;
    }();
    QPainter painter(&scratch);
    painter.setFont(font);
    painter.drawText(QPointF(0, QFontMetricsF(font, &scratch).ascent()), ascii);
}

}  // namespace

void LoadFonts(const QWidget& onScreen, const std::vector<FontSpec>& fonts) {
    QFontDatabase::families();
    static_cast<void>(QFontMetrics(QGuiApplication::font()).height());
    // The windows are opaque, so their backing stores are of 32-bit RGB; at the window's
    // resolution and scale the fonts come out at the same pixel sizes as in the windows.
    constexpr int kWidth = 2000;
    constexpr int kHeight = 64;
    const qreal ratio = onScreen.devicePixelRatioF();
    QImage scratch(qCeil(kWidth * ratio), qCeil(kHeight * ratio), QImage::Format_RGB32);
    scratch.setDevicePixelRatio(ratio);
    scratch.fill(Qt::white);
    scratch.setDotsPerMeterX(qRound(onScreen.logicalDpiX() / 0.0254));
    scratch.setDotsPerMeterY(qRound(onScreen.logicalDpiY() / 0.0254));
    for (const FontSpec& spec : fonts) DrawAsciiGlyphs(scratch, ToQFont(spec));
}

void LoadFontsOnceDrawn(QWidget* window, std::vector<FontSpec> fonts) {
    // For a window gone before it was drawn, whoever needs the fonts then loads them.
    RunOnceDrawn(window, [window, fonts = std::move(fonts)] { LoadFonts(*window, fonts); });
}
