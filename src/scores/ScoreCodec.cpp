/*
 * Converts the score table to and from the fixed-size record kept on disk. Names, points and lines
 * each form their own block, indexed by entry, and numbers are stored lowest byte first whatever
 * the machine's byte order.
 */
#include "scores/ScoreCodec.h"

#include <algorithm>
#include <cstdint>

namespace {

void PutInt32(ScoreRecord& record, std::size_t offset, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        // For example, 1000 (0x3E8) is stored as E8 03 00 00, and -1 as four FF bytes.
        record[offset + i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFF);
    }
}

int32_t GetInt32(std::span<const unsigned char, kScoreFileSize> record, std::size_t offset) {
    // Gathered unsigned, since a top byte of 128 or more shifted by 24 would not fit an int32_t.
    uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

}  // namespace

ScoreRecord EncodeScoreTable(const ScoreTable& table) {
    ScoreRecord record;
    // Spaces pad names shorter than kNameLength; without the fill, those bytes would be
    // indeterminate.
    record.fill(' ');
    for (std::size_t k = 0; k < ScoreTable::kEntries; ++k) {
        const std::string& name = table.EntryNames[k];
        const std::size_t length = std::min<std::size_t>(name.size(), ScoreTable::kNameLength);
        std::copy_n(name.begin(), length,
                    record.begin() + kScoreNamesOffset + ScoreTable::kNameLength * k);
        PutInt32(record, kScorePointsOffset + 4 * k, table.EntryPoints[k]);
        PutInt32(record, kScoreLinesOffset + 4 * k, table.EntryLines[k]);
    }
    return record;
}

ScoreTable DecodeScoreTable(std::span<const unsigned char, kScoreFileSize> record) {
    ScoreTable table;
    for (std::size_t k = 0; k < ScoreTable::kEntries; ++k) {
        const auto* name = record.data() + kScoreNamesOffset + ScoreTable::kNameLength * k;
        // Takes the full width, padding and any zero bytes included, so encoding the table again
        // yields the same bytes. HighScores::MergeWithFile compares records to decide whether the
        // file needs writing.
        table.EntryNames[k].assign(reinterpret_cast<const char*>(name), ScoreTable::kNameLength);
        table.EntryPoints[k] = GetInt32(record, kScorePointsOffset + 4 * k);
        table.EntryLines[k] = GetInt32(record, kScoreLinesOffset + 4 * k);
    }
    return table;
}
