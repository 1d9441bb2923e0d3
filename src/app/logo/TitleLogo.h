#pragma once

#include <QPixmap>

#include "app/logo/TitleTexts.h"

// The text's picture for a screen of the given device pixel ratio, as built into the program:
// the 1x picture at 1x and below, the 2x picture above 1x, smoothly scaled where the ratio is
// neither. Its device-independent size is the 1x picture's.
QPixmap TitleLogoPixmap(const TitleText& title, qreal devicePixelRatio);
