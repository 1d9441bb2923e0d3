/*
 * Turns a score table into the list's lines of text, one per entry, with names converted from
 * Windows-1252 to UTF-8.
 */
#include "scores/ScoreList.h"

#include <cstdint>

#include "shared/Cp1252.h"

namespace {

constexpr std::size_t kNumberWidth = 10;

std::string RightAligned(int32_t value) {
    std::string text = std::to_string(value);
    // Without the size check the subtraction would wrap for -2147483648, which has 11 characters;
    // 1234 gets six spaces.
    if (text.size() < kNumberWidth) text.insert(0, kNumberWidth - text.size(), ' ');
    return text;
}

}  // namespace

std::vector<std::string> ScoreListLines(const ScoreTable& table, std::string_view header) {
    std::vector<std::string> lines{std::string(header), std::string()};
    for (std::size_t k = 0; k < ScoreTable::kEntries; ++k) {
        lines.push_back(Cp1252ToUtf8(table.EntryNames[k]) + RightAligned(table.EntryPoints[k]) +
                        RightAligned(table.EntryLines[k]));
    }
    return lines;
}
