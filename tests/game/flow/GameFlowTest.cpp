/*
 * Checks the course of a game from Load through Pause, End and EndOfGame. Each test drives a
 * FlowWorld, whose fakes write timer, music, window and box steps into one shared log, so
 * comparing that log checks the order across all of them. What holds while a modal box is open
 * cannot be seen after the call returns, so it is taken from the moments the dialogs note.
 * FlowWorld::Load clears the log after loading; tests that look at the loading steps themselves
 * call flow.Load instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowWorld.h"

namespace {

using Log = std::vector<std::string>;

// The log entry left when the score table is printed with the short header, shared by the ways of
// leaving a game.
const std::string kPrintShort = "scores print [" + std::string(kShortHeader) + "]";

// Samples one point at the centre of each cell, x 5 to 95 and y 5 to 205, so it relies on the
// scale of 100 by 210 that Load sets.
bool AllCellsFree(const Surface& pic1) {
    for (int y = 5; y < 210; y += 10)
        for (int x = 5; x < 100; x += 10)
            if (pic1.Point(x, y) != pic1.BackColor()) return false;
    return true;
}

// The cell argument is the edge of a cell in the surface's own units. The well uses 10 and samples
// at offset 5; the preview uses 1, where the half rounds down to 0 and the sample is the cell's
// top left corner.
int TakenCells(const Surface& surface, int columns, int rows, int cell) {
    int taken = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            taken += surface.Point(c * cell + cell / 2, r * cell + cell / 2) != surface.BackColor();
    return taken;
}

std::vector<std::string> Texts(const Surface& panel) {
    std::vector<std::string> texts;
    for (const PrintedLine& line : panel.Lines()) texts.push_back(line.text);
    return texts;
}

// With sound on, the log holds two "music play" entries: the first comes from the reset, before a
// file is open, the second follows the opening of the theme. The timer starts last in both cases.
TEST(GameFlowLoad, StartsAGameWithTheMusicAndTheTimer) {
    struct Case {
        bool soundOn;
        Log steps;
    };
    const Case cases[] = {
        {true,
         {"timer interval 3000", "music rewind", "music play", "music open", "music play",
          "timer start"}},
        // Without sound the reset still talks to the player, which has no file open.
        {false, {"timer interval 3000", "music rewind", "music play", "timer start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundOn ? "sound on" : "sound off");
        FlowWorld world;
        world.state.SoundOn = c.soundOn;
        // FlowWorld::Load would clear the very steps compared below.
        world.flow.Load();
        EXPECT_EQ(world.log, c.steps);
        EXPECT_TRUE(world.tmrDrop.IsRunning());
        EXPECT_EQ(world.tmrDrop.Interval(), 3000);
        EXPECT_FALSE(world.state.GameHalted);
        EXPECT_EQ(world.MMc1.FileName(), c.soundOn ? "theme.mid" : "");
    }
}

TEST(GameFlowLoad, SetsUpTheWellAndThePanelsWithoutDrawingAPiece) {
    FlowWorld world;
    world.state.Colours[0] = 0x123456;
    // These values stand for what an earlier game left behind; Load must overwrite them all.
    world.state.Points = 77;
    world.state.Level = 3;
    world.state.LineCount = 31;
    world.state.PieceX = 70;
    world.state.PieceY = 120;
    world.state.PieceTurn = 3;
    world.picpoint.Print(" 77");
    world.flow.Load();

    const SharedState& s = world.state;
    EXPECT_EQ(world.pic1.ScaleWidth(), 100);
    EXPECT_EQ(world.pic1.ScaleHeight(), 210);
    EXPECT_EQ(world.picPrev.ScaleWidth(), 4);
    EXPECT_EQ(world.picPrev.ScaleHeight(), 4);
    EXPECT_EQ(world.pic1.BackColor(), 0x123456);
    // The piece has its kind and position by now, but the well stays empty until the first tick.
    EXPECT_TRUE(AllCellsFree(world.pic1));
    EXPECT_GE(s.PieceKind, 1);
    EXPECT_LE(s.PieceKind, 7);
    EXPECT_GE(s.NextKind, 1);
    EXPECT_LE(s.NextKind, 7);
    // The spawn point is column 3 in row 0, in units of ten per cell.
    EXPECT_EQ(s.PieceX, 30);
    EXPECT_EQ(s.PieceY, 0);
    EXPECT_EQ(s.PieceTurn, 1);
    EXPECT_EQ(s.Points, 0);
    EXPECT_EQ(s.Level, 0);
    EXPECT_EQ(s.LineCount, 0);
    EXPECT_EQ(Texts(world.PicLevel), Log{" 0"});
    EXPECT_EQ(Texts(world.picLines), Log{" 0"});
    // The points panel is only cleared, while the level and line panels show a zero.
    EXPECT_TRUE(world.picpoint.Lines().empty());
    EXPECT_EQ(TakenCells(world.picPrev, 4, 4, 1), 4) << "the preview shows the next kind";
}

// Each load yields two kinds, so 200 loads give 400 draws. If the kinds are drawn evenly, missing
// one of the seven is practically impossible. It would fail, though, if every load started from
// the same random sequence.
TEST(GameFlowLoad, KindsCoverAllSevenOverManyLoads) {
    // Eight entries let kinds 1 to 7 serve as indices directly; entry 0 is not checked.
    std::vector<bool> seen(8, false);
    for (int i = 0; i < 200; ++i) {
        FlowWorld world;
        world.flow.Load();
        seen[world.state.PieceKind] = true;
        seen[world.state.NextKind] = true;
    }
    for (int kind = 1; kind <= 7; ++kind) EXPECT_TRUE(seen[kind]) << "kind " << kind;
}

TEST(GameFlowLoad, FirstTickDrawsThePieceInRowOne) {
    FlowWorld world;
    world.Load();
    world.tmrDrop.Tick();
    // The tick moves the frame from y 0 to 10 before anything is drawn, so no cell may show in row
    // 0, whichever kind came up.
    EXPECT_EQ(world.state.PieceY, 10);
    int inRowZero = 0;
    for (int x = 5; x < 100; x += 10) inRowZero += !world.flow.playfield().IsFree(x, 5);
    EXPECT_EQ(inRowZero, 0);
    EXPECT_EQ(TakenCells(world.pic1, 10, 21, 10), 4);
}

TEST(GameFlowPause, HidesTheWindowUntilTheBoxIsConfirmed) {
    FlowWorld world;
    world.Load();
    // The music may reach its end while the box is open; it must stay silent then.
    world.dialogs.insideBox = [&world] { world.MMc1.Complete(); };
    world.flow.Pause();

    // The hook runs before the box writes its own entry, so music restarted by the completion
    // would show between "frmGame hide" and "box Paused". On resuming, the music plays without a
    // rewind.
    EXPECT_EQ(world.log,
              (Log{"music stop", "timer stop", "frmGame hide", "box Paused: Click to resume",
                   "frmGame show", "music play", "timer start", "focus pic1"}));
    ASSERT_EQ(world.dialogs.moments.size(), 1u);
    EXPECT_FALSE(world.dialogs.moments[0].timerRunning);
    EXPECT_TRUE(world.dialogs.moments[0].gameHalted);
    EXPECT_FALSE(world.dialogs.moments[0].gameWindowVisible);
    // The game already counts as halted when the stop command goes out, not just once the box is
    // open.
    EXPECT_EQ(world.MMc1.haltedAtStop, std::vector<bool>{true});
    EXPECT_TRUE(world.tmrDrop.IsRunning());
    EXPECT_FALSE(world.state.GameHalted);
}

// Leaving by End records no result: despite 5000 points, neither a name box nor any other box may
// appear.
TEST(GameFlowEnd, LeavesForTheCurrentTableWithAnEndButton) {
    FlowWorld world;
    world.Load();
    world.state.Points = 5000;
    world.state.LineCount = 40;
    world.flow.End();

    // The timer stops too: a game left running behind the table would end in "Game Over" and
    // enter its result.
    EXPECT_EQ(world.log, (Log{"music stop", "music close", "timer stop", "frmGame hide",
                              kPrintShort, "scores caption &End", "scores show"}));
    // One entry for the stop and one for the close, both sent after the halt was set.
    EXPECT_EQ(world.MMc1.haltedAtStop, (std::vector<bool>{true, true}));
    EXPECT_TRUE(world.state.GameHalted);
    EXPECT_FALSE(world.tmrDrop.IsRunning());
    EXPECT_TRUE(world.dialogs.shown.empty());
    // Nothing restarts the closed music.
    world.MMc1.Complete();
    EXPECT_EQ(world.log.back(), "scores show");
}

// One answer to "Play again?" with the steps that must follow it, and the timer and halt state
// once EndOfGame has returned. The name becomes part of the test's name, so it must consist of
// letters, digits or underscores.
struct EndOfGameCase {
    const char* name;
    bool playAgain;
    Log afterQuestion;
    bool timerRunning;
    bool gameHalted;
};

class GameFlowEndOfGame : public testing::TestWithParam<EndOfGameCase> {};

TEST_P(GameFlowEndOfGame, RunsTheGameOverSequenceInOrder) {
    const EndOfGameCase& c = GetParam();
    FlowWorld world;
    world.Load();
    world.dialogs.yesNoAnswers = {c.playAgain};
    // The music reaches its end inside each of the three boxes, and the exact log below leaves no
    // room for a restart.
    world.dialogs.insideBox = [&world] { world.MMc1.Complete(); };
    // Enough to enter the table, so its name box shows where the result is recorded.
    world.state.Points = 100;
    world.flow.EndOfGame();

    Log expected{"timer stop",
                 "music stop",
                 "wave over.wav",
                 "box Loser: Game Over",
                 "box Top List: Input name please [Top Ten]",
                 "box Continue: Play again?"};
    expected.insert(expected.end(), c.afterQuestion.begin(), c.afterQuestion.end());
    EXPECT_EQ(world.log, expected);
    // This holds for both answers, since a new game may start only after the last box has closed.
    for (const BoxMoment& moment : world.dialogs.moments) {
        EXPECT_FALSE(moment.timerRunning) << moment.box;
        EXPECT_TRUE(moment.gameHalted) << moment.box;
    }
    // A single stop and no close: unlike End, this path leaves the music file open, so playing
    // again needs no "music open".
    EXPECT_EQ(world.MMc1.haltedAtStop, std::vector<bool>{true});
    EXPECT_EQ(world.tmrDrop.IsRunning(), c.timerRunning);
    EXPECT_EQ(world.state.GameHalted, c.gameHalted);
    // The entry keeps the 100 points even when a new game has since begun.
    EXPECT_EQ(world.state.Scores.EntryPoints[0], 100);
}

// Playing again repeats the reset steps of Load without opening the music. Declining leaves for
// the score table with the same four steps that conclude End.
INSTANTIATE_TEST_SUITE_P(Answers, GameFlowEndOfGame,
                         testing::Values(EndOfGameCase{"PlayAgain",
                                                       true,
                                                       {"timer interval 3000", "music rewind",
                                                        "music play", "timer start"},
                                                       true,
                                                       false},
                                         EndOfGameCase{"Decline",
                                                       false,
                                                       {"frmGame hide", kPrintShort,
                                                        "scores caption &End", "scores show"},
                                                       false,
                                                       true}),
                         [](const testing::TestParamInfo<EndOfGameCase>& info) {
                             return info.param.name;
                         });

// The missing effect must not hold up the sequence: the "Game Over" box still comes first.
TEST(GameFlowEndOfGame, WithoutSoundPlaysNoEffect) {
    FlowWorld world;
    world.state.SoundOn = false;
    world.Load();
    world.flow.EndOfGame();
    EXPECT_TRUE(world.wavePlayer.played.empty());
    EXPECT_EQ(world.dialogs.shown.front(), "Loser: Game Over");
}

// The timer and GameHalted in each state of a game, reached the way a player reaches it.
TEST(GameFlowStates, TimerAndHaltFollowTheState) {
    struct Expect {
        const char* state;
        bool timerRunning;
        bool gameHalted;
    };
    const auto check = [](const Expect& e, bool timerRunning, bool gameHalted) {
        EXPECT_EQ(timerRunning, e.timerRunning) << e.state;
        EXPECT_EQ(gameHalted, e.gameHalted) << e.state;
    };
    // The three halted states expect the same values; they are kept apart so that a failure names
    // the state it happened in.
    const Expect running{"Running", true, false}, paused{"Paused", false, true},
        over{"Over", false, true}, left{"Left", false, true};

    FlowWorld world;
    world.flow.Load();
    check(running, world.tmrDrop.IsRunning(), world.state.GameHalted);

    world.flow.Pause();
    // Pause returns only after the game has resumed, so the paused state is read from the moment
    // noted inside the box.
    check(paused, world.dialogs.moments.back().timerRunning,
          world.dialogs.moments.back().gameHalted);
    check(running, world.tmrDrop.IsRunning(), world.state.GameHalted);

    // One answer for each of the two EndOfGame calls below: the first starts a new game, the
    // second leaves. Clearing the moments keeps the pause out of the loop over the "Game Over"
    // boxes.
    world.dialogs.yesNoAnswers = {true, false};
    world.dialogs.moments.clear();
    world.flow.EndOfGame();
    for (const BoxMoment& m : world.dialogs.moments) check(over, m.timerRunning, m.gameHalted);
    check(running, world.tmrDrop.IsRunning(), world.state.GameHalted);

    world.flow.EndOfGame();
    check(left, world.tmrDrop.IsRunning(), world.state.GameHalted);

    // The first world has already left its game, so End gets a new one and is called while that
    // game is running.
    FlowWorld ended;
    ended.flow.Load();
    ended.flow.End();
    check(left, ended.tmrDrop.IsRunning(), ended.state.GameHalted);
}

}  // namespace
