/*
 * Paints boxes on a Surface in logical units and reads them back, by Point or as raw pixels. The
 * parameterized tests lay the same 100 x 210 units over eight pixel sizes, so that rounding
 * between units and pixels shows up as gaps, overlaps or misread cells. The other tests cover
 * exact colours, clipping, printed lines and the change handler. Each test builds its own surface,
 * so none depends on another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Surface.h"

namespace {

struct PixelSize {
    int width;
    int height;
};

void PrintTo(const PixelSize& s, std::ostream* os) { *os << s.width << 'x' << s.height; }

// gtest wants test names that are unique and made of letters, digits and underscores, so a size
// listed twice would clash.
std::string Name(const testing::TestParamInfo<PixelSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The playfield's logical grid of 10 x 21 cells at pixel sizes the window can have: 96 dpi
// (193 x 352), odd sizes, fractional and whole HiDPI multiples, and one pixel per unit.
class PlayfieldMapping : public testing::TestWithParam<PixelSize> {
  protected:
    PlayfieldMapping() : surface(GetParam().width, GetParam().height, 0x000000) {
        // A cell is 10 x 10 units at every size, while a unit is 1.93 pixels wide on a surface of
        // 193 pixels and 0.37 on one of 37.
        surface.SetScale(100, 210);
    }
    Surface surface;
};

// Differs for each cell and starts at 1, so no cell has the background's 0: column 3 of row 2
// gives 24, the last cell 210.
int32_t CellColour(int c, int r) { return 1 + c + 10 * r; }

}  // namespace

TEST_P(PlayfieldMapping, CellBoxesTileAndCellCentresReadTheirCell) {
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 10; ++c) {
            surface.FillBox(10 * c, 10 * r, 10 * c + 10, 10 * r + 10, CellColour(c, r));
        }
    }
    // No pixel is left in the background colour: neighbouring boxes leave no gap.
    for (const uint32_t pixel : surface.Pixels()) ASSERT_NE(pixel, 0xFF000000u);
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(surface.Point(10 * c + 5, 10 * r + 5), CellColour(c, r)) << c << "," << r;
        }
    }
}

TEST_P(PlayfieldMapping, BoxColoursExactlyItsCells) {
    surface.FillBox(30, 40, 50, 70, 0xABCDEF);
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 10; ++c) {
            // The right and bottom edges of a box are excluded: 30 to 50 covers columns 3 and 4,
            // and 40 to 70 covers rows 4 to 6.
            const bool inside = c >= 3 && c < 5 && r >= 4 && r < 7;
            EXPECT_EQ(surface.Point(10 * c + 5, 10 * r + 5), inside ? 0xABCDEF : 0)
                << c << "," << r;
        }
    }
}

TEST_P(PlayfieldMapping, PointsOutsideReadMinusOne) {
    // 100 and 210 are already outside, the last units being 99 and 209. Colours run from 0 to
    // 0xFFFFFF, so -1 cannot be mistaken for one.
    for (const auto& [x, y] : {std::pair{-5, 5}, {105, 5}, {5, 215}, {5, -5}, {100, 0}, {0, 210}}) {
        EXPECT_EQ(surface.Point(x, y), -1) << x << "," << y;
    }
    EXPECT_EQ(surface.Point(0, 0), 0);
    EXPECT_EQ(surface.Point(99, 209), 0);
}

// A row of cell boxes drawn at once covers the pixels of its boxes drawn one by one, clipped
// alike where the band reaches past the surface.
TEST_P(PlayfieldMapping, BoxRowPaintsTheSamePixelsAsItsBoxes) {
    Surface oneByOne(GetParam().width, GetParam().height, 0x000000);
    oneByOne.SetScale(100, 210);
    std::vector<int32_t> colours;
    for (int c = 0; c < 10; ++c) colours.push_back(CellColour(c, 3));
    // The bands lie on cell edges, past the top, past the bottom, off the cell edges, and with
    // their ends reversed. Neither surface is cleared in between, so both must get the same calls
    // in the same order.
    for (const auto& [y1, y2] : {std::pair{30, 40}, {-5, 5}, {205, 215}, {47, 101}, {60, 50}}) {
        surface.FillBoxRow(y1, y2, 10, colours);
        for (int c = 0; c < 10; ++c) oneByOne.FillBox(10 * c, y1, 10 * c + 10, y2, colours[c]);
        EXPECT_EQ(surface.Pixels(), oneByOne.Pixels()) << y1 << "-" << y2;
    }
    surface.FillBoxRow(0, 210, 30, {colours.data(), 4});  // the last box reaches past the edge
    for (int c = 0; c < 4; ++c) oneByOne.FillBox(30 * c, 0, 30 * c + 30, 210, colours[c]);
    EXPECT_EQ(surface.Pixels(), oneByOne.Pixels());
}

INSTANTIATE_TEST_SUITE_P(Surface, PlayfieldMapping,
                         testing::Values(PixelSize{193, 352}, PixelSize{100, 210},
                                         PixelSize{241, 440}, PixelSize{290, 528},
                                         PixelSize{386, 704}, PixelSize{579, 1056},
                                         PixelSize{101, 211}, PixelSize{37, 73}),
                         Name);

TEST(Surface, ReadsBackEveryColourExactly) {
    Surface surface(4, 4);
    // The step of 0x03030A changes all three colour bytes and ends at 0xFCFF48 after 85 colours,
    // so the list below adds white and the pure channels.
    for (int32_t colour = 0; colour <= 0xFFFFFF; colour += 0x010101 * 3 + 7) {
        surface.FillBox(0, 0, 4, 4, colour);
        ASSERT_EQ(surface.Point(1, 1), colour);
    }
    for (const int32_t colour : {0, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x123456}) {
        surface.FillBox(0, 0, 4, 4, colour);
        EXPECT_EQ(surface.Point(3, 3), colour);
    }
}

TEST(Surface, BoxesOutsideTheSurfaceAreClipped) {
    Surface surface(193, 352, 0);
    surface.SetScale(100, 210);
    surface.FillBox(-20, -10, 10, 10, 7);  // reaches left of and above the surface
    surface.FillBox(90, 200, 130, 250, 9);
    EXPECT_EQ(surface.Point(5, 5), 7);
    // A box pushed inside instead of cut would keep its width of 30 units and colour this point
    // too.
    EXPECT_EQ(surface.Point(15, 5), 0);
    EXPECT_EQ(surface.Point(95, 205), 9);
    EXPECT_EQ(surface.Point(85, 205), 0);
    surface.FillBox(0, -10, 10, 0, 5);  // entirely above: nothing drawn
    EXPECT_EQ(surface.Point(5, 5), 7);
}

TEST(Surface, BackColourRepaintsAndClearForgetsText) {
    Surface surface(40, 40, 0xFFFFFF);
    // A unit is 10 pixels here, so the box below covers pixels 10 to 29 each way and (2, 2) lies
    // within it.
    surface.SetScale(4, 4);
    surface.FillBox(1, 1, 3, 3, 0);
    surface.Print("one");
    surface.Print("two");
    ASSERT_EQ(surface.Lines().size(), 2u);
    EXPECT_EQ(surface.Lines()[1].text, "two");
    surface.SetBackColor(0x00FF00);
    // Read inside the black box: a new back colour covers what was drawn as well as the old
    // background.
    EXPECT_EQ(surface.Point(2, 2), 0x00FF00);
    EXPECT_TRUE(surface.Lines().empty());
    surface.Print("again");
    surface.Clear();
    EXPECT_TRUE(surface.Lines().empty());
    EXPECT_EQ(surface.BackColor(), 0x00FF00);
}

TEST(Surface, ReportsEveryChange) {
    Surface surface(10, 10);
    int changes = 0;
    surface.SetChangeHandler([&] { ++changes; });
    surface.FillBox(0, 0, 5, 5, 1);
    surface.Print("x");
    surface.Clear();
    EXPECT_EQ(changes, 3);
    static_cast<void>(surface.Point(1, 1));
    EXPECT_EQ(changes, 3);
    const int32_t cells[] = {1, 2};
    surface.FillBoxRow(0, 5, 5, cells);  // one change for the whole row
    EXPECT_EQ(changes, 4);
}
