/*
 * Switches between the menu and its windows, running the load once at the first showing.
 */
#include "app/MainMenu.h"

MainMenu::MainMenu(Windows windows, std::function<void()> load, std::function<void()> endProgram)
    : windows_(windows), load_(std::move(load)), endProgram_(std::move(endProgram)) {}

void MainMenu::Show() {
    if (!loaded_) {
        // Set before the load runs, so a Show() made during it cannot start it again.
        loaded_ = true;
        if (load_) load_();
    }
    windows_.frmMainMenu.Show();
}

void MainMenu::Hide() { windows_.frmMainMenu.Hide(); }

void MainMenu::ClickPlay() {
    Hide();
    windows_.frmGame.Show();
}

void MainMenu::ClickOptions() {
    Hide();
    windows_.frmOptions.Show();
}

void MainMenu::ClickHighScore() {
    Hide();
    windows_.frmHighScore.PrintScoreList(kShortHeader);
    windows_.frmHighScore.Show();
}

void MainMenu::ClickEnd() {
    if (endProgram_) endProgram_();
}
