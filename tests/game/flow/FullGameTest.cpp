#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FlowWorld.h"
#include "platform/KeyCodes.h"

namespace {

namespace fs = std::filesystem;

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "plokka-flow-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

int32_t LittleEndianAt(const std::vector<char>& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return static_cast<int32_t>(value);
}

// A whole game on real surfaces and the real high-score table, fed with squares only so the
// course is known: five squares side by side fill the two bottom rows, which vanish; then
// squares stack in the middle until the next one has no room.
class FullGame : public testing::Test {
  protected:
    FullGame() {
        EXPECT_TRUE(world.highScores.OpenScoreFile(folder.path()));
        world.state.Colours = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000,
                               0x00FFFF, 0xFF00FF, 0xFFFF00, 0x808080};
        world.Load();
        world.state.PieceKind = 1;
        world.state.NextKind = 1;
    }

    bool GameOverShown() const {
        for (const std::string& box : world.dialogs.shown)
            if (box == "Loser: Game Over") return true;
        return false;
    }

    // Ticks until the falling square lands; false if the game ended instead.
    void DropSquare() {
        for (int ticks = 0; ticks < 30; ++ticks) {
            world.state.NextKind = 1;
            const int16_t before = world.state.PieceY;
            world.tmrDrop.Tick();
            if (world.state.PieceY <= before) {
                ++squares;
                return;
            }
        }
        FAIL() << "the square never landed";
    }

    void PlaceSquareAtColumn(int column) {
        const int16_t key = column < 3 ? KeyCode::Left : KeyCode::Right;
        for (int step = 0; step < std::abs(column - 3); ++step) world.flow.KeyDown(key);
        DropSquare();
    }

    void PlayToGameOver() {
        for (int column : {0, 2, 4, 6, 8}) PlaceSquareAtColumn(column);
        EXPECT_EQ(world.state.LineCount, 2);
        EXPECT_EQ(world.state.Points, 100);
        while (!GameOverShown() && squares < 40) DropSquare();
    }

    TempFolder folder;
    FlowWorld world;
    int squares = 0;
};

TEST_F(FullGame, EndsWhenTheStackReachesTheTop) {
    world.dialogs.inputAnswers = {std::string("Ada")};
    world.dialogs.yesNoAnswers = {false};
    PlayToGameOver();

    // Ten squares stack rows 20 up to 1; the tenth leaves no room at the spawn point.
    EXPECT_EQ(squares, 15);
    EXPECT_EQ(world.state.Points, 100);
    EXPECT_EQ(world.state.LineCount, 2);
    EXPECT_EQ(world.state.Level, 0);
    EXPECT_EQ(world.wavePlayer.played, (std::vector<std::string>{"double.wav", "over.wav"}));
    EXPECT_EQ(world.dialogs.shown,
              (std::vector<std::string>{"Loser: Game Over", "Top List: Input name please [Top Ten]",
                                        "Continue: Play again?"}));
    EXPECT_EQ(world.state.Scores.EntryNames[0], "Ada            ");
    EXPECT_EQ(world.state.Scores.EntryPoints[0], 100);
    EXPECT_EQ(world.state.Scores.EntryLines[0], 2);

    std::ifstream file(folder.path() / "Highscore.dat", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(bytes.size(), 345u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 15), "Ada            ");
    EXPECT_EQ(LittleEndianAt(bytes, 225), 100);
    EXPECT_EQ(LittleEndianAt(bytes, 285), 2);

    EXPECT_FALSE(world.frmGame.visible);
    EXPECT_FALSE(world.tmrDrop.IsRunning());
    EXPECT_TRUE(world.state.GameHalted);
    EXPECT_EQ(world.log.back(), "scores show");
}

TEST_F(FullGame, PlayAgainStartsAFreshGameInTheSameWindow) {
    world.dialogs.yesNoAnswers = {true};
    PlayToGameOver();
    ASSERT_TRUE(GameOverShown());

    const auto question =
        std::find(world.log.begin(), world.log.end(), "box Continue: Play again?");
    ASSERT_NE(question, world.log.end());
    EXPECT_EQ(std::vector<std::string>(question + 1, question + 5),
              (std::vector<std::string>{"timer interval 3000", "music rewind", "music play",
                                        "timer start"}));
    EXPECT_EQ(world.state.Points, 0);
    EXPECT_EQ(world.state.LineCount, 0);
    EXPECT_EQ(world.state.Level, 0);
    EXPECT_EQ(world.tmrDrop.Interval(), 3000);
    EXPECT_TRUE(world.tmrDrop.IsRunning());
    EXPECT_FALSE(world.state.GameHalted);
    EXPECT_EQ(world.state.PieceTurn, 1);

    // The tick that found the blocked spawn goes on with the new game's first piece: the well
    // holds that square in row 1 and nothing else.
    const Playfield& well = world.flow.playfield();
    for (int row = 0; row < 21; ++row) {
        for (int column = 0; column < 10; ++column) {
            const bool square = (column == 3 || column == 4) && (row == 1 || row == 2);
            EXPECT_EQ(well.IsFree(column * 10 + 5, row * 10 + 5), !square)
                << "column " << column << " row " << row;
        }
    }
    world.tmrDrop.Tick();
    EXPECT_EQ(world.state.PieceY, 20) << "pieces fall on the timer again";
}

}  // namespace
