#include "platform/qt/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>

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

void LoadFontsOnceDrawn(QWidget* window, std::vector<FontSpec> fonts) {
    // For a window gone before it was drawn, whoever needs the fonts then loads them.
    RunOnceDrawn(window, [fonts = std::move(fonts)] {
        QFontDatabase::families();
        static_cast<void>(QFontMetrics(QGuiApplication::font()).height());
        for (const FontSpec& spec : fonts) static_cast<void>(QFontMetrics(ToQFont(spec)).height());
    });
}
