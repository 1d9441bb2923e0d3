#include "platform/qt/Fonts.h"

#include <QStringList>

void InstallFontSubstitutions() {
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Arial", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Arial Black", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Courier", {"Liberation Mono", "DejaVu Sans Mono"});
}

QFont ToQFont(const FontSpec& spec) {
    QFont font(QString::fromStdString(spec.family));
    font.setPointSizeF(spec.pointSize);
    // "Arial Black" is a heavy face of its own on Windows; its substitute draws it black.
    font.setWeight(spec.family == "Arial Black" ? QFont::Black
                   : spec.bold                  ? QFont::Bold
                                                : QFont::Normal);
    font.setItalic(spec.italic);
    if (spec.family == "Courier") font.setStyleHint(QFont::Monospace);
    return font;
}
