#pragma once

#include <QFont>
#include <vector>

#include "platform/Surface.h"

class QWidget;

// Maps the font names the windows use ("MS Sans Serif", "Arial", "Arial Black", "Courier") to
// metric-compatible free fonts. Called once, after the application object exists.
void InstallFontSubstitutions();

QFont ToQFont(const FontSpec& spec);

// Once the window has first been drawn, when the program is next idle, loads the font database,
// the application's font and the given fonts, and renders the fonts' ASCII glyphs at the
// window's resolution, so the windows that follow find them ready and the first window need not
// wait for them.
void LoadFontsOnceDrawn(QWidget* window, std::vector<FontSpec> fonts);
