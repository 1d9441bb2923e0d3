// The main menu's window under the offscreen platform: its buttons, where they stand and what a
// click on each does.
#include "app/ui/frmMainMenu.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QPushButton>
#include <QTest>

#include "Fakes.h"
#include "WindowPixels.h"
#include "platform/qt/Artwork.h"

namespace {

// The member order is the wiring order: the fakes take the address of log_, menu_ is built from
// the fakes and window_ from menu_, and destruction runs the other way. Each test gets a new
// fixture, so nothing from another test is in log_.
class MainMenuWindowTest : public ::testing::Test {
  protected:
    EventLog log_;
    FakeWindow menuWindow_{"menu", &log_};
    FakeWindow game_{"game", &log_};
    FakeWindow options_{"options", &log_};
    FakeHighScoreView scores_{&log_};
    // The end action only writes "end" to the log, so a test can trigger it and go on.
    MainMenu menu_{{menuWindow_, game_, options_, scores_}, {}, [this] { log_.push_back("end"); }};
    frmMainMenu window_{menu_};
};

TEST_F(MainMenuWindowTest, IsAFixedWindowWithoutButtonsOfItsOwn) {
    EXPECT_EQ(window_.windowTitle(), "Main Menu");
    // The width is where the last button stops: 384 + 105 = 489.
    EXPECT_EQ(window_.size(), QSize(489, 116));
    EXPECT_EQ(window_.minimumSize(), window_.maximumSize());
    const Qt::WindowFlags flags = window_.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    // The result is non-zero if even one of these hints is set, so the check needs all of them
    // gone.
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowSystemMenuHint));
    EXPECT_TRUE(window_.autoFillBackground());
    // QIcon has no equality operator; equal cache keys mean that both share the same icon data.
    EXPECT_EQ(window_.windowIcon().cacheKey(), PlokkaIcon().cacheKey());
}

TEST_F(MainMenuWindowTest, BackgroundPictureCoversTheWholeWindow) {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    EXPECT_EQ(EdgePixelsOffThePicture(window_), 0);
}

struct ButtonCase {
    const char* name;
    // A member pointer, because the table is built before any fixture, and so any window of it,
    // exists.
    QPushButton* (frmMainMenu::*button)() const;
    const char* caption;
    QRect geometry;
    EventLog clicked;
};

// GoogleTest finds this by argument lookup and prints the name in failures instead of the struct's
// raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class MainMenuWindowButtonTest : public MainMenuWindowTest,
                                 public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MainMenuWindowButtonTest, StandsInTheRowAndRunsItsAction) {
    QPushButton* button = (window_.*GetParam().button)();
    EXPECT_EQ(button->text(), GetParam().caption);
    EXPECT_EQ(button->geometry(), GetParam().geometry);
    EXPECT_TRUE(button->font().bold());
    EXPECT_EQ(button->font().pointSizeF(), 13.5);

    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    QTest::mouseClick(button, Qt::LeftButton);

    // Comparing the whole log also catches an extra step or a swapped order, such as the game
    // shown before the menu hides.
    EXPECT_EQ(log_, GetParam().clicked);
}

// Twips at 15 to the pixel: top 480 is 32, height 735 is 49.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MainMenuWindowButtonTest,
    ::testing::Values(
        ButtonCase{"cmdPlay",
                   &frmMainMenu::cmdPlay,
                   "&Play!",
                   QRect(0, 32, 105, 49),
                   {"menu hide", "game show"}},
        ButtonCase{"cmdOps",
                   &frmMainMenu::cmdOps,
                   "&Options",
                   QRect(112, 32, 121, 49),
                   {"menu hide", "options show"}},
        ButtonCase{
            "cmdScore",
            &frmMainMenu::cmdScore,
            "&High Score",
            QRect(240, 32, 137, 49),
            {"menu hide", "scores print [" + std::string(kShortHeader) + "]", "scores show"}},
        ButtonCase{"cmdEnd", &frmMainMenu::cmdEnd, "&End", QRect(384, 32, 105, 49), {"end"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuWindowTest, ClosingThroughTheWindowManagerEndsTheProgram) {
    window_.show();
    window_.close();

    EXPECT_EQ(log_, EventLog{"end"});
}

}  // namespace
