// The settle removes all full rows in one pass and moves each remaining row once. Its result must
// be the one of the rule as it reads, which removes the full rows one at a time: on random
// boards at the playfield's pixel sizes, every pixel of the well and the count must match.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "CoreWorld.h"

namespace {

constexpr int kBoards = 1500;

// The rule one step at a time: the scan from the bottom row up; a full row is filled with the
// background, every row above it is copied one row down cell by cell (the top row keeps its
// cells), and the same row is tested again. A full top row is removed before the scan, which
// would otherwise refill the rows below from it without end. Returns the rows removed.
int RemoveRowsOneByOne(Surface& well) {
    const auto full = [&](int y) {
        for (int x = 5; x <= 95; x += 10) {
            if (well.Point(x, y) == well.BackColor()) return false;
        }
        return true;
    };
    const auto remove = [&](int y) {
        well.FillBox(0, y - 5, 100, y + 5, well.BackColor());
        for (int yy = y - 10; yy >= 5; yy -= 10) {
            for (int x = 5; x <= 95; x += 10) {
                well.FillBox(x - 5, yy + 5, x + 5, yy + 15, well.Point(x, yy));
            }
        }
    };
    int removed = 0;
    if (full(5)) {
        remove(5);
        ++removed;
    }
    for (int y = 205; y >= 5;) {
        if (full(y)) {
            remove(y);
            ++removed;
        } else {
            y -= 10;
        }
    }
    return removed;
}

struct Box {
    int x1, y1, x2, y2;
    int32_t colour;
};

// A board as the boxes that draw it: rows that are full, empty or partly filled in random
// colours, a full top row now and then, and on some boards boxes off the cell grid, so that
// cells are not all of one colour and the copies must take the colour at each cell's centre.
std::vector<Box> RandomBoard(std::mt19937& random) {
    static constexpr std::array<char, 9> kColours{'#', 'a', 'b', 'c', '1', '2', '5', '7', '.'};
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<size_t> colour(0, kColours.size() - 2);
    std::vector<Box> boxes;
    for (int r = 0; r <= 20; ++r) {
        const int fullChance = r == 0 ? 10 : 15;
        const bool full = percent(random) < fullChance;
        const int taken = full ? 100 : percent(random);
        for (int c = 0; c < 10; ++c) {
            if (full || percent(random) < taken) {
                boxes.push_back(
                    {10 * c, 10 * r, 10 * c + 10, 10 * r + 10, ColourOf(kColours[colour(random)])});
            }
        }
    }
    if (percent(random) < 30) {
        std::uniform_int_distribution<int> x(-5, 105), y(-5, 215);
        std::uniform_int_distribution<size_t> anyColour(0, kColours.size() - 1);
        for (int i = percent(random) % 6; i >= 0; --i) {
            boxes.push_back({x(random), y(random), x(random), y(random),
                             ColourOf(kColours[anyColour(random)])});
        }
    }
    return boxes;
}

void Draw(Surface& well, const std::vector<Box>& boxes) {
    well.SetBackColor(kBackground);
    for (const Box& box : boxes) well.FillBox(box.x1, box.y1, box.x2, box.y2, box.colour);
}

struct PixelSize {
    int width;
    int height;
};

std::string Name(const testing::TestParamInfo<PixelSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

class SettleRule : public testing::TestWithParam<PixelSize> {
  protected:
    SettleRule() : world(GetParam().width, GetParam().height) {}
    CoreWorld world;
    std::mt19937 random{20260};
};

TEST_P(SettleRule, LeavesTheBoardAndCountOfTheOneByOneRule) {
    for (int board = 0; board < kBoards; ++board) {
        Draw(world.pic1, RandomBoard(random));
        Surface reference = world.pic1;
        world.state.PieceX = 30;
        world.state.PieceY = 0;
        world.state.Points = 0;
        world.state.LineCount = 0;
        world.state.Level = 0;

        world.drop.SettlePiece();

        const int removed = RemoveRowsOneByOne(reference);
        ASSERT_EQ(world.state.ClearedNow, removed) << "board " << board;
        ASSERT_EQ(world.pic1.Pixels(), reference.Pixels()) << "board " << board;
    }
}

TEST_P(SettleRule, DropRowsAboveCopiesCellByCell) {
    std::uniform_int_distribution<int> row(0, 20);
    for (int board = 0; board < kBoards / 4; ++board) {
        Draw(world.pic1, RandomBoard(random));
        Surface reference = world.pic1;
        const int y = 10 * row(random) + 5;

        world.drop.DropRowsAbove(static_cast<int16_t>(y));

        for (int yy = y - 10; yy >= 5; yy -= 10) {
            for (int x = 5; x <= 95; x += 10) {
                reference.FillBox(x - 5, yy + 5, x + 5, yy + 15, reference.Point(x, yy));
            }
        }
        ASSERT_EQ(world.pic1.Pixels(), reference.Pixels()) << "board " << board << ", y " << y;
    }
}

// One pixel per unit, 96 dpi, 1.25, 1.5 and 2 times that, and an odd size.
INSTANTIATE_TEST_SUITE_P(Drop, SettleRule,
                         testing::Values(PixelSize{100, 210}, PixelSize{193, 352},
                                         PixelSize{241, 440}, PixelSize{290, 528},
                                         PixelSize{386, 704}, PixelSize{101, 211}),
                         Name);

}  // namespace
