#pragma once

#include <QFont>
#include <vector>

#include "platform/Surface.h"

class QWidget;

// Maps the font names the windows use ("MS Sans Serif", "Arial", "Arial Black", "Courier") to
// metric-compatible free fonts. Called once, after the application object exists.
void InstallFontSubstitutions();

QFont ToQFont(const FontSpec& spec);

// Loads the font database, the application's font and the given fonts, and renders the fonts'
// ASCII glyphs at the resolution of onScreen's screen, so that windows shown there find them
// ready.
void LoadFonts(const QWidget& onScreen, const std::vector<FontSpec>& fonts);

// Once the window has first been drawn, when the program is next idle, runs LoadFonts for it, so
// the windows that follow find the fonts ready and the first window need not wait for them.
void LoadFontsOnceDrawn(QWidget* window, std::vector<FontSpec> fonts);
