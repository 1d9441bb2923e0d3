/*
 * Draws solid boxes into a pixel buffer and keeps printed text as separate lines. Drawing calls
 * map logical corners to pixel columns and rows by one shared floor division, clamp them to the
 * buffer, fill, and then notify the change handler. Reading a point uses the same mapping, so it
 * finds the pixel that a box over that point filled.
 */
#include "platform/Surface.h"

#include <algorithm>
#include <cstddef>

namespace {

uint32_t ToPixel(int32_t colour) {
    const auto c = static_cast<uint32_t>(colour);
    const uint32_t red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// Drops the alpha byte, so the result lies between 0 and 0xFFFFFF and can't be mistaken for the -1
// that Point returns outside the surface.
int32_t FromPixel(uint32_t pixel) {
    const uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    return static_cast<int32_t>(red | (green << 8) | (blue << 16));
}

// Division rounding towards minus infinity, so boxes that reach left of or above the surface
// map like those inside it.
int FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    // C++ division truncates towards zero: with 10 pixels over 20 units, x = -1 gives -10 / 20 =
    // 0, corrected here to -1.
    return static_cast<int>((a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q);
}

}  // namespace

// The pixel sizes are declared before the scale and the buffer, which are initialised from them.
// The minimum of 1 leaves at least one pixel.
Surface::Surface(int pixelWidth, int pixelHeight, int32_t backColour)
    : pixelWidth_(std::max(pixelWidth, 1)),
      pixelHeight_(std::max(pixelHeight, 1)),
      scaleWidth_(pixelWidth_),
      scaleHeight_(pixelHeight_),
      backColour_(backColour),
      pixels_(static_cast<size_t>(pixelWidth_) * pixelHeight_, ToPixel(backColour)) {}

void Surface::SetScale(int width, int height) {
    // At least 1, because PixelX and PixelY divide by the scale. Pixels already drawn stay as they
    // are.
    scaleWidth_ = std::max(width, 1);
    scaleHeight_ = std::max(height, 1);
}

int Surface::PixelX(int x) const {
    return FloorDiv(static_cast<int64_t>(x) * pixelWidth_, scaleWidth_);
}

int Surface::PixelY(int y) const {
    return FloorDiv(static_cast<int64_t>(y) * pixelHeight_, scaleHeight_);
}

void Surface::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), ToPixel(backColour_));
    lines_.clear();
    Changed();
}

void Surface::FillBox(int x1, int y1, int x2, int y2, int32_t colour) {
    const int left = std::clamp(PixelX(std::min(x1, x2)), 0, pixelWidth_);
    const int right = std::clamp(PixelX(std::max(x1, x2)), 0, pixelWidth_);
    const int top = std::clamp(PixelY(std::min(y1, y2)), 0, pixelHeight_);
    const int bottom = std::clamp(PixelY(std::max(y1, y2)), 0, pixelHeight_);
    // A box outside the surface clamps to nothing, and one narrower than a pixel can too: with 10
    // pixels over 20 units, 2 to 3 maps to 1 and 1. No change is notified then.
    if (left >= right || top >= bottom) return;
    const uint32_t pixel = ToPixel(colour);
    for (int py = top; py < bottom; ++py) {
        auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(py) * pixelWidth_;
        std::fill(row + left, row + right, pixel);
    }
    Changed();
}

void Surface::FillBoxRow(int y1, int y2, int boxWidth, std::span<const int32_t> colours) {
    const int top = std::clamp(PixelY(std::min(y1, y2)), 0, pixelHeight_);
    const int bottom = std::clamp(PixelY(std::max(y1, y2)), 0, pixelHeight_);
    if (top >= bottom || colours.empty()) return;
    const int rowEnd = static_cast<int>(colours.size()) * boxWidth;
    const int left = std::clamp(PixelX(std::min(0, rowEnd)), 0, pixelWidth_);
    const int right = std::clamp(PixelX(std::max(0, rowEnd)), 0, pixelWidth_);
    if (left >= right) return;
    const auto first = pixels_.begin() + static_cast<std::ptrdiff_t>(top) * pixelWidth_;
    for (size_t i = 0; i < colours.size(); ++i) {
        const int x1 = static_cast<int>(i) * boxWidth, x2 = x1 + boxWidth;
        const int boxLeft = std::clamp(PixelX(std::min(x1, x2)), 0, pixelWidth_);
        const int boxRight = std::clamp(PixelX(std::max(x1, x2)), 0, pixelWidth_);
        if (boxLeft < boxRight) std::fill(first + boxLeft, first + boxRight, ToPixel(colours[i]));
    }
    // Neighbouring boxes share a mapped edge, so the first row is filled from left to right
    // without gaps and can be copied whole.
    for (int py = top + 1; py < bottom; ++py) {
        std::copy(first + left, first + right,
                  pixels_.begin() + static_cast<std::ptrdiff_t>(py) * pixelWidth_ + left);
    }
    Changed();
}

int32_t Surface::Point(int x, int y) const {
    // Below the scale, the mapped pixel is also below the pixel size, so the index needs no
    // clamping.
    if (x < 0 || y < 0 || x >= scaleWidth_ || y >= scaleHeight_) return -1;
    const int px = PixelX(x), py = PixelY(y);
    return FromPixel(pixels_[static_cast<size_t>(py) * pixelWidth_ + px]);
}

void Surface::SetBackColor(int32_t colour) {
    backColour_ = colour;
    Clear();
}

void Surface::Print(std::string_view line) {
    // Stores the current colour and font with the line, so later setter calls don't alter it.
    lines_.push_back({std::string(line), foreColour_, font_});
    Changed();
}

void Surface::Changed() const {
    if (onChange_) onChange_();
}
