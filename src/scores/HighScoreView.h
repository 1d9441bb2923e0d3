#pragma once

#include <string_view>

// The two header lines of the high-score list.
inline constexpr std::string_view kShortHeader = "    Name           Points       Lines";
inline constexpr std::string_view kLongHeader = "    Name           Points          Lines";

// What the rest of the program asks of the high-score window. The window loads at the first of
// these calls in a run (setting its button from GameHalted and printing the list under the long
// header), and afterwards is only hidden and shown.
class HighScoreView {
  public:
    virtual ~HighScoreView() = default;
    // Prints Scores under the header into the window's list box.
    virtual void PrintScoreList(std::string_view header) = 0;
    // "&Main Menu" or "&End".
    virtual void SetButtonCaption(std::string_view caption) = 0;
    virtual void Show() = 0;
};
