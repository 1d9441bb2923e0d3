/*
 * Checks the game window from the outside: its layout and drawing, what a screen reader gets from
 * it, and what keys and clicks do to the game. The fixture shows a real window on fake music,
 * sound, dialogs and scores, and the tests find its child widgets by object name. Input goes in
 * through those widgets; results are read back from the printed surfaces, the shared state and the
 * fakes. The test of leaving the game builds its own state and window for each way out.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "AccessibleReading.h"
#include "Fakes.h"
#include "GameWindowHost.h"
#include "WindowPixels.h"
#include "game/Panels.h"
#include "platform/qt/Artwork.h"
#include "platform/qt/SurfaceWidget.h"
#include "platform/qt/Twips.h"
#include "scores/HighScores.h"
#include "shared/PieceKinds.h"
#include "sound/Sound.h"

namespace {

class GameWindow : public testing::Test {
  protected:
    // Show() creates the window and runs its load, so Load() here only hands back that same
    // window. The panels exist as children only from then on, which is why pic1 is looked up last.
    GameWindow() {
        host.Show();
        window = &host.Load();
        pic1 = Panel("pic1");
    }

    // Null both when no child has the name and when the child is another kind of widget, such as a
    // button. The tests use the result unchecked, so the name must be that of a drawing panel.
    SurfaceWidget* Panel(const char* name) {
        return dynamic_cast<SurfaceWidget*>(window->findChild<QWidget*>(name));
    }

    // The order of these members matters: sound, highScores and host take references to the ones
    // above them. Destruction runs the other way, so the window goes before the state and the
    // fakes it uses.
    SharedState state;
    FakeMusicPlayer MMc1;
    FakeWavePlayer wavePlayer;
    FakeDialogs dialogs;
    Sound sound{state, MMc1, wavePlayer, dialogs};
    HighScores highScores{state, dialogs};
    FakeHighScoreView frmHighScore;
    GameWindowHost host{state, sound, MMc1, highScores, frmHighScore, dialogs};
    frmGame* window = nullptr;
    SurfaceWidget* pic1 = nullptr;
};

TEST_F(GameWindow, IsAFixedWindowWithoutControlBox) {
    EXPECT_EQ(window->windowTitle(), "Plokka");
    // QIcon has no equality operator. Equal cache keys mean that both are copies of one icon, so
    // an icon built anew from the same picture would fail here.
    EXPECT_EQ(window->windowIcon().cacheKey(), PlokkaIcon().cacheKey());
    EXPECT_EQ(window->size(), TwipsSize(4755, 6255));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(GameWindow, BackgroundPictureCoversTheWholeWindow) {
    EXPECT_EQ(EdgePixelsOffThePicture(*window), 0);
}

TEST_F(GameWindow, ControlsStandAtTheirPlaces) {
    struct Control {
        const char* name;
        int left, top, width, height;
    };
    const Control controls[] = {
        {"pic1", 600, 600, 2895, 5280},      {"picPrev", 3480, 600, 1215, 1215},
        {"picpoint", 1200, 120, 2175, 375},  {"PicLevel", 3720, 2400, 855, 495},
        {"picLines", 3720, 3480, 855, 495},  {"cmdEnd", 3600, 4200, 1095, 495},
        {"cmdPause", 3600, 4800, 1095, 495},
    };
    for (const Control& c : controls) {
        auto* widget = window->findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), TwipsRect(c.left, c.top, c.width, c.height)) << c.name;
        // The two buttons have no surface and skip this part. For a panel, the surface must be as
        // large as the widget that shows it.
        if (auto* surface = dynamic_cast<SurfaceWidget*>(widget)) {
            EXPECT_EQ(surface->surface().PixelWidth(), TwipsToPixels(c.width)) << c.name;
            EXPECT_EQ(surface->surface().PixelHeight(), TwipsToPixels(c.height)) << c.name;
        }
    }

    struct Caption {
        const char* name;
        const char* text;
        int left, top;
    };
    const Caption labels[] = {{"Label2", "Points", 120, 120},
                              {"Label1", "Next", 3720, 120},
                              {"Label3", "Level", 3720, 1920},
                              {"Label4", "Lines", 3720, 3000}};
    for (const Caption& c : labels) {
        auto* label = window->findChild<QLabel*>(c.name);
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_EQ(label->text(), c.text);
        // Only the corner is compared. The zero width and height are there because TwipsRect is
        // used just to convert the position.
        EXPECT_EQ(label->pos(), TwipsRect(c.left, c.top, 0, 0).topLeft()) << c.name;
        EXPECT_TRUE(label->font().bold()) << c.name;
        // A label that filled its own background would cover the window's picture behind the text.
        EXPECT_FALSE(label->autoFillBackground()) << c.name;
    }
    EXPECT_EQ(window->findChild<QPushButton*>("cmdEnd")->text(), "&End");
    EXPECT_EQ(window->findChild<QPushButton*>("cmdPause")->text(), "&Pause");

    // The keyboard order: the widgets that Tab reaches, from the well on.
    std::vector<std::string> order;
    // The focus chain is a ring that also holds widgets Tab skips, so the policy is tested before
    // a name is kept. The walk starts at the well and ends on coming back to it; the limit of 20
    // names stops it if the chain holds a long run of unexpected stops.
    QWidget* next = pic1;
    do {
        if (next->focusPolicy() & Qt::TabFocus) order.push_back(next->objectName().toStdString());
        next = next->nextInFocusChain();
    } while (next != pic1 && order.size() < 20);
    EXPECT_EQ(order, (std::vector<std::string>{"pic1", "picPrev", "picpoint", "PicLevel",
                                               "picLines", "cmdEnd", "cmdPause"}));
}

// The captions stand on the window's own light picture: they read as well under a dark desktop
// theme as under the default one.
TEST_F(GameWindow, CaptionsKeepTheirContrastUnderADarkTheme) {
    for (const char* name : {"Label2", "Label1", "Label3", "Label4"}) {
        auto* label = window->findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(KeepsContrastUnderADarkTheme(*label, 4.5)) << name;
    }
}

TEST_F(GameWindow, LoadShowsTheStartOfAGame) {
    const auto lines = [this](const char* name) {
        std::vector<std::string> texts;
        for (const PrintedLine& line : Panel(name)->surface().Lines()) texts.push_back(line.text);
        return texts;
    };
    EXPECT_EQ(lines("PicLevel"), std::vector<std::string>{" 0"});
    EXPECT_EQ(lines("picLines"), std::vector<std::string>{" 0"});
    // The points panel stays blank at the start, unlike the other two: its first number is printed
    // when a piece lands.
    EXPECT_TRUE(lines("picpoint").empty());
    EXPECT_EQ(Panel("picpoint")->surface().Font().family, "MS Sans Serif");
    EXPECT_TRUE(Panel("picpoint")->surface().Font().italic);
    EXPECT_EQ(pic1->surface().BackColor(), state.Colours[0]);
    EXPECT_TRUE(window->tmrDrop().IsRunning());
    EXPECT_EQ(window->tmrDrop().Interval(), 3000);
    EXPECT_FALSE(state.GameHalted);
}

// Each panel at the largest value its counter holds shows the same ink as the number printed
// into a box with room to spare, with background left on every side.
TEST_F(GameWindow, PanelsShowTheirLargestValuesWhole) {
    struct Case {
        const char* panel;
        int32_t value;
    };
    for (const Case& c :
         {Case{"picpoint", 2147483647}, Case{"PicLevel", 32767}, Case{"picLines", 32767}}) {
        SurfaceWidget* panel = Panel(c.panel);
        ShowNumber(panel->surface(), c.value);
        // The reference box takes the panel's own font and goes through the same widget and Shot()
        // path, so a difference in ink can only come from the panel's size.
        Surface roomy(400, 100);
        roomy.SetFont(panel->surface().Font());
        ShowNumber(roomy, c.value);
        SurfaceWidget roomyWidget(roomy, nullptr);
        roomyWidget.resize(roomy.PixelWidth(), roomy.PixelHeight());

        const QImage shot = Shot(*panel);
        SCOPED_TRACE(testing::Message() << c.panel << " at " << shot.devicePixelRatio() << "x");
        const QRect ink = InkBounds(shot, qRgb(255, 255, 255));
        const QRect whole = InkBounds(Shot(roomyWidget), qRgb(255, 255, 255));
        // Digits cut off at an edge would make the panel's ink narrower or lower than the
        // reference.
        EXPECT_EQ(ink.width(), whole.width());
        EXPECT_EQ(ink.height(), whole.height());
        EXPECT_GT(ink.left(), 0);
        EXPECT_GT(ink.top(), 0);
        // QRect::right() is the last column inside the rectangle. In a shot 100 pixels wide the
        // ink may reach column 98 at most, which leaves column 99 as background.
        EXPECT_LT(ink.right(), shot.width() - 1);
        EXPECT_LT(ink.bottom(), shot.height() - 1);
    }
}

// A screen reader reads what the well, the preview and each panel show, and hears each new
// number once: not the empty panel between its clearing and its printing.
TEST_F(GameWindow, ScreenReaderReadsThePanelsAndHearsEachNewNumber) {
    // Handles what the window's load left in the event queue, so that it is not mixed with the
    // announcements recorded below.
    QCoreApplication::processEvents();
    EXPECT_EQ(AccessibleName(pic1), "Playfield");
    EXPECT_EQ(AccessibleName(Panel("picpoint")), "Points: none");
    EXPECT_EQ(AccessibleName(Panel("PicLevel")), "Level: 0");
    EXPECT_EQ(AccessibleName(Panel("picLines")), "Lines: 0");
    EXPECT_EQ(AccessibleRole(Panel("picLines")), QAccessible::StaticText);

    AnnouncedNames announced;
    ShowNumber(Panel("picLines")->surface(), 12);
    ShowNumber(Panel("PicLevel")->surface(), -3);
    QCoreApplication::processEvents();
    EXPECT_EQ(announced.For(Panel("picLines")), std::vector<std::string>{"Lines: 12"});
    EXPECT_EQ(announced.For(Panel("PicLevel")), std::vector<std::string>{"Level: -3"});
    EXPECT_EQ(AccessibleName(Panel("PicLevel")), "Level: -3");

    // Dropping the piece to the floor lands it: the points panel shows its first number, and the
    // preview the kind after the next.
    for (int press = 0; press < 40 && Panel("picpoint")->surface().Lines().empty(); ++press) {
        // The loop stops at the first text on the points panel. Should nothing ever be printed, it
        // gives up after 40 presses and the check of the announcement fails.
        QTest::keyClick(pic1, Qt::Key_Down);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(announced.For(Panel("picpoint")), std::vector<std::string>{"Points: 0"});
    EXPECT_EQ(AccessibleName(Panel("picPrev")),
              "Next piece: " + std::string(PieceKindName(state.NextKind)));
}

TEST_F(GameWindow, KeysOnTheWellMoveThePiece) {
    // QApplication::focusWidget() is null while no window of the program is active, so the test
    // must wait for activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(QApplication::focusWidget(), pic1);
    state.RotateKeys = {90, 88};

    QTest::keyClick(pic1, Qt::Key_Left);
    EXPECT_EQ(state.PieceX, 20);
    QTest::keyClick(pic1, Qt::Key_Down);
    EXPECT_EQ(state.PieceY, 10);
    // A held key repeats its key-down, and each repeat moves the piece again.
    for (int i = 0; i < 2; ++i) {
        // The last argument marks the event as an auto-repeat. sendEvent() returns only after the
        // event is handled, so the position can be read straight away: two steps of 10 take PieceX
        // from 20 to 40.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(pic1, &repeat);
    }
    EXPECT_EQ(state.PieceX, 40);
    EXPECT_EQ(state.PieceY, 10);
}

TEST_F(GameWindow, PauseGivesTheFocusBackToTheWell) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* pause = window->findChild<QPushButton*>("cmdPause");
    // Takes the focus away from the well first. Otherwise the last check would also pass if the
    // pause never moved the focus at all.
    pause->setFocus();
    QTest::mouseClick(pause, Qt::LeftButton);

    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Paused: Click to resume"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->tmrDrop().IsRunning());
    // The well is the window's focus widget again, so keys reach it as soon as the window is
    // active, not the pause button that was clicked.
    EXPECT_EQ(window->focusWidget(), pic1);
}

TEST_F(GameWindow, ClosingItLeavesTheGameAsTheEndButtonDoes) {
    struct Way {
        const char* name;
        std::function<void(frmGame*)> leave;
    };
    const Way ways[] = {
        {"end button",
         [](frmGame* w) {
             QTest::mouseClick(w->findChild<QPushButton*>("cmdEnd"), Qt::LeftButton);
         }},
        {"window manager", [](frmGame* w) { w->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way starts from a game that is still running. With a shared state, the first way
        // would leave GameHalted set and the second would pass that check without doing anything.
        SharedState own;
        FakeHighScoreView scoresView;
        Sound ownSound{own, MMc1, wavePlayer, dialogs};
        GameWindowHost game{own, ownSound, MMc1, highScores, scoresView, dialogs};
        game.Show();
        way.leave(&game.Load());
        // Leaving hides the window but does not destroy it, so Load() still returns the same one
        // and its timer can be read.
        EXPECT_FALSE(game.Load().isVisible());
        EXPECT_TRUE(own.GameHalted);
        EXPECT_FALSE(game.Load().tmrDrop().IsRunning());
        EXPECT_TRUE(scoresView.shown);
        EXPECT_EQ(scoresView.caption, "&End");
        // Comparing the whole list also proves that the scores are printed just once, under the
        // short header.
        EXPECT_EQ(scoresView.printed, std::vector<std::string>{std::string(kShortHeader)});
    }
}

}  // namespace
