#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/SharedState.h"

// The list's line that shows the first entry, under the header and the empty line.
inline constexpr int kFirstEntryLine = 2;

// The seventeen lines of the high-score list, in UTF-8: the header, an empty line, then one line
// per entry of the name as stored (all 15 characters), the points and the lines, each number
// right-aligned in 10 characters. A longer number is given whole and makes its line longer.
std::vector<std::string> ScoreListLines(const ScoreTable& table, std::string_view header);
