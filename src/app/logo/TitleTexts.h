#pragma once

#include <QImage>
#include <QPalette>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/Surface.h"

// One of the title window's texts, in the font and colour its label is drawn in.
struct TitleText {
    const char* name;  // the label's name, and its pictures' ("Label1.pixels", "Label1@2x.pixels")
    const char* text;
    FontSpec font;
    // A colour of its own, or else the label palette's colour of this role.
    std::optional<int32_t> colour;
    QPalette::ColorRole role = QPalette::WindowText;
};

extern const TitleText kLabel1;
extern const TitleText kLabel2;
extern const TitleText kLabel3;
inline const std::array<const TitleText*, 3> kTitleTexts{&kLabel1, &kLabel2, &kLabel3};

// The text as a label of its own size draws it in its font (through the program's font
// substitutions, which must be installed), on a transparent background, at 1x or 2x.
QImage DrawTitleText(const TitleText& title, int scale);
