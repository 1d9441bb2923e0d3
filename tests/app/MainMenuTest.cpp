// The main menu's way to the other windows, with fake windows that log what they are asked.
#include "app/MainMenu.h"

#include <gtest/gtest.h>

#include <ostream>

#include "Fakes.h"

namespace {

class MainMenuTest : public ::testing::Test {
  protected:
    EventLog log_;
    FakeWindow menuWindow_{"menu", &log_};
    FakeWindow game_{"game", &log_};
    FakeWindow options_{"options", &log_};
    FakeHighScoreView scores_{&log_};
    MainMenu menu_{{menuWindow_, game_, options_, scores_},
                   [this] { log_.push_back("load"); },
                   [this] { log_.push_back("end"); }};
};

// The load runs before the menu first appears, and never again on the way back from another
// window.
TEST_F(MainMenuTest, LoadRunsOnceAtTheFirstShowing) {
    menu_.Show();
    menu_.ClickOptions();
    menu_.Show();
    menu_.ClickHighScore();
    menu_.Show();

    EXPECT_EQ(log_, (EventLog{"load", "menu show", "menu hide", "options show", "menu show",
                              "menu hide", "scores print [" + std::string(kShortHeader) + "]",
                              "scores show", "menu show"}));
}

struct ButtonCase {
    const char* name;
    void (MainMenu::*click)();
    EventLog expected;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class MainMenuButtonTest : public MainMenuTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MainMenuButtonTest, HidesTheMenuBeforeTheNextWindow) {
    menu_.Show();
    log_.clear();

    (menu_.*GetParam().click)();

    EXPECT_EQ(log_, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MainMenuButtonTest,
    ::testing::Values(ButtonCase{"Play", &MainMenu::ClickPlay, {"menu hide", "game show"}},
                      ButtonCase{"Options", &MainMenu::ClickOptions, {"menu hide", "options show"}},
                      ButtonCase{"HighScore",
                                 &MainMenu::ClickHighScore,
                                 {"menu hide", "scores print [" + std::string(kShortHeader) + "]",
                                  "scores show"}},
                      // The end leaves the windows as they are: the program goes with them.
                      ButtonCase{"End", &MainMenu::ClickEnd, {"end"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
