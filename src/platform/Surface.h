#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A font as the windows name it ("MS Sans Serif", "Arial", "Courier"); the toolkit maps the
// names to installed fonts.
struct FontSpec {
    std::string family = "MS Sans Serif";
    double pointSize = 8.25;
    bool bold = false;
    bool italic = false;
};

// One line of text printed into a surface, in the font and colour it was printed with.
struct PrintedLine {
    std::string text;  // UTF-8
    int32_t colour = 0;
    FontSpec font;
};

// A picture box's drawing surface: a pixel buffer that keeps what is drawn into it, addressed
// in logical units. Colour values hold red in the lowest byte, then green, then blue.
//
// Logical coordinate x maps to pixel column floor(x * pixelWidth / scaleWidth), and y alike.
// A box covers the pixels from the mapped first corner up to, not including, the mapped second
// corner, so boxes on cell boundaries tile without gaps or overlap, and a cell centre always
// reads its own cell. A point exactly on a boundary reads the cell to its right or below.
//
// Printed text is kept as lines beside the pixels: nothing in the game reads text back, and the
// widget that shows the surface draws the lines over the pixels in its toolkit's fonts.
class Surface {
  public:
    Surface(int pixelWidth, int pixelHeight, int32_t backColour = 0xFFFFFF);

    // Logical coordinates run from (0, 0) at the top-left corner to (width, height) at the
    // bottom-right corner. Until set, one logical unit is one pixel.
    void SetScale(int width, int height);
    int ScaleWidth() const { return scaleWidth_; }
    int ScaleHeight() const { return scaleHeight_; }

    // Paints everything in the background colour and forgets the printed lines.
    void Clear();

    // Fills the box between the two corners, solid; parts outside the surface are not drawn.
    void FillBox(int x1, int y1, int x2, int y2, int32_t colour);
    // Fills the band between y1 and y2 with a row of boxes side by side from x = 0, each
    // boxWidth wide, in the given colours: the pixels of one FillBox per box, drawn as one pixel
    // row copied down the band, with one change notification.
    void FillBoxRow(int y1, int y2, int boxWidth, std::span<const int32_t> colours);

    // The colour last drawn at the point, or -1 when the point lies outside the surface.
    int32_t Point(int x, int y) const;

    int32_t BackColor() const { return backColour_; }
    // Repaints the whole surface in the new colour.
    void SetBackColor(int32_t colour);

    int32_t ForeColor() const { return foreColour_; }
    void SetForeColor(int32_t colour) { foreColour_ = colour; }
    const FontSpec& Font() const { return font_; }
    void SetFont(FontSpec font) { font_ = std::move(font); }

    // Prints one line at the print position, in the current font and fore colour; the print
    // position moves to the next line.
    void Print(std::string_view line);
    const std::vector<PrintedLine>& Lines() const { return lines_; }

    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    // Pixels as 0xffRRGGBB, row by row, ready for a 32-bit RGB image.
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

    // Called after every change, so a widget can repaint.
    void SetChangeHandler(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  private:
    int PixelX(int x) const;
    int PixelY(int y) const;
    void Changed() const;

    int pixelWidth_;
    int pixelHeight_;
    int scaleWidth_;
    int scaleHeight_;
    int32_t backColour_;
    int32_t foreColour_ = 0;
    FontSpec font_;
    std::vector<uint32_t> pixels_;
    std::vector<PrintedLine> lines_;
    std::function<void()> onChange_;
};
