#pragma once

#include <QFont>

#include "platform/Surface.h"

// Maps the font names the windows use ("MS Sans Serif", "Arial", "Arial Black", "Courier") to
// metric-compatible free fonts. Called once, after the application object exists.
void InstallFontSubstitutions();

QFont ToQFont(const FontSpec& spec);
