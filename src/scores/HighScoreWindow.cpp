/*
 * Keeps the high-score list as an in-memory surface plus a caption string, and passes showing and
 * hiding on to the Window. The calls that print, set the caption or show all run the one-time load
 * first and then do their own work, so what the caller asked for replaces what the load set.
 */
#include "scores/HighScoreWindow.h"

#include "platform/Twips.h"
#include "scores/ScoreList.h"

namespace {

constexpr int kListWidth = 6615;  // twips
constexpr int kListHeight = 4335;
// Red sits in the lowest byte and blue in the third: 128, 128, 255 gives 0xFF8080.
constexpr int32_t kLightBlue = 128 | (128 << 8) | (255 << 16);

}  // namespace

HighScoreWindow::HighScoreWindow(const SharedState& state, Window& window, Actions actions)
    : state_(state), window_(window), actions_(std::move(actions)) {}

Surface& HighScoreWindow::List() {
    // Not made with the window's logic, which the program builds before its title window
    // shows: filling half a megabyte of pixels held that window back.
    if (!list_) {
        list_.emplace(TwipsToPixels(kListWidth), TwipsToPixels(kListHeight), kLightBlue);
        list_->SetFont(kListFont);
    }
    return *list_;
}

void HighScoreWindow::LoadIfNeeded() {
    if (loaded_) return;
    // Set before the work below, because PrintScoreList calls back into this method and would
    // otherwise recurse without end.
    loaded_ = true;
    SetCaption(state_.GameHalted ? "&End" : "&Main Menu");
    PrintScoreList(kLongHeader);
}

void HighScoreWindow::PrintScoreList(std::string_view header) {
    LoadIfNeeded();
    Surface& list = List();
    list.Clear();
    // A copy, so later changes to Scores don't reach ListedTable() until the next printing.
    listed_ = state_.Scores;
    for (const std::string& line : ScoreListLines(state_.Scores, header)) list.Print(line);
}

void HighScoreWindow::SetButtonCaption(std::string_view caption) {
    LoadIfNeeded();
    SetCaption(std::string(caption));
}

void HighScoreWindow::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    // A handler set after the load isn't told the current caption; it hears only of later changes.
    if (onCaption_) onCaption_(caption_);
}

void HighScoreWindow::Show() {
    LoadIfNeeded();
    window_.Show();
}

void HighScoreWindow::ClickMain() {
    if (state_.GameHalted) {
        if (actions_.quit) actions_.quit();
        return;
    }
    window_.Hide();
    if (actions_.showMainMenu) actions_.showMainMenu();
}
