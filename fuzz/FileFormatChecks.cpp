/*
 * Checks the settings and score formats by round trips and returns the first mismatch as text,
 * with an empty text for a pass. The settings and record checks work in memory, while the score
 * file check writes a real file, opens it through HighScores, records one result and opens it
 * again with fresh state. Scores are compared in encoded form, so one comparison covers the whole
 * record. The helpers supply scripted dialogs, raw file bytes and numbers taken from the input.
 */
#include "FileFormatChecks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/Dialogs.h"
#include "scores/HighScores.h"
#include "scores/ScoreCodec.h"
#include "settings/SettingsFormat.h"

namespace {

// Compares these four fields only; a field added to Settings needs a term here, or its loss on
// reading back shows only if the rewritten bytes differ.
bool SameSettings(const Settings& a, const Settings& b) {
    return a.Colours == b.Colours && a.MusicFiles == b.MusicFiles && a.SoundOn == b.SoundOn &&
           a.RotateKeys == b.RotateKeys;
}

// Answers the name prompt with a fixed name and takes every other box silently.
class NamingDialogs : public Dialogs {
  public:
    void Message(std::string_view, std::string_view) override {}
    bool AskYesNo(std::string_view, std::string_view) override { return false; }
    std::string InputBox(std::string_view, std::string_view, std::string_view) override {
        return "Fuzzy";
    }
    std::optional<int32_t> ChooseColour() override { return std::nullopt; }
    std::string OpenFile(std::string_view, std::string_view, std::string_view preset) override {
        return std::string(preset);
    }
};

// A file that cannot be opened gives an empty string, which never equals a full score record, so
// the callers' comparisons fail as they should.
std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string AsText(const ScoreRecord& record) {
    return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

// Four bytes of the input, little-endian, so the recorded result varies with it.
int32_t NumberFrom(std::string_view bytes, std::size_t offset) {
    // Bytes past the end count as zero: 01 02 at offset 0 gives 0x0201, or 513, and FF FF FF FF
    // gives -1.
    uint32_t bits = 0;
    for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); ++i) {
        bits |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return static_cast<int32_t>(bits);
}

}  // namespace

std::string CheckSettingsBytes(std::string_view bytes) {
    Settings read;
    // Input the reader rejects passes, since the round trip is promised only for settings that
    // were read.
    if (!ReadSettings(bytes, read)) return {};
    // A name with a double quote or a line break reads from an unquoted or a quoted item, but
    // saving refuses it, so the program never writes it.
    if (UnstorableMusicFile(read)) return {};
    const std::string written = WriteSettings(read);
    Settings again;
    if (!ReadSettings(written, again)) return "the written settings do not read back";
    if (!SameSettings(again, read)) return "the written settings read back different";
    if (WriteSettings(again) != written) return "writing the read-back settings changes the bytes";
    return {};
}

std::string CheckScoreRecord(std::span<const unsigned char> bytes) {
    // The zeros matter when the input is short, because the copy below fills only the bytes it
    // has.
    ScoreRecord record{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    const ScoreTable table = DecodeScoreTable(record);
    for (const std::string& name : table.EntryNames) {
        if (name.size() != ScoreTable::kNameLength) return "a decoded name is not 15 bytes long";
    }
    if (EncodeScoreTable(table) != record) return "the decoded table encodes to other bytes";
    return {};
}

std::string CheckScoreFile(std::string_view bytes, const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "Highscore.dat";
    {
        // The inner scope closes the stream before the game opens the path, and truncation keeps a
        // longer earlier input from leaving its tail behind.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return "the test could not write the file";
    }
    ScoreRecord expected = EncodeScoreTable(ScoreTable{});
    // Only the exact size counts: one byte fewer or more leaves the blank table as the expected
    // one.
    if (bytes.size() == kScoreFileSize) std::memcpy(expected.data(), bytes.data(), kScoreFileSize);

    SharedState state;
    NamingDialogs dialogs;
    {
        HighScores scores(state, dialogs);
        if (!scores.OpenScoreFile(folder)) return "a regular file did not open";
        if (EncodeScoreTable(state.Scores) != expected) return "the loaded table is wrong";
        if (ReadWholeFile(path) != AsText(expected)) return "the opened file holds other bytes";

        state.Points = NumberFrom(bytes, 0);
        // The cast keeps the low 16 bits, so bytes FF FF at offset 4 give -1 lines.
        state.LineCount = static_cast<int16_t>(NumberFrom(bytes, 4));
        // Copied before recording, which may push this entry out of the table.
        const int32_t last = state.Scores.EntryPoints[ScoreTable::kEntries - 1];
        scores.RecordHighScore();
        // A result below the last entry leaves the table alone, sorted or not.
        const ScoreTable& table = state.Scores;
        // Reading backwards in ascending order means the points never rise from first to last;
        // equal neighbours pass.
        if (state.Points >= last &&
            !std::is_sorted(table.EntryPoints.rbegin(), table.EntryPoints.rend())) {
            return "the table is not sorted";
        }
        bool entered = false;
        for (int k = 0; k < ScoreTable::kEntries; ++k) {
            entered = entered || (table.EntryPoints[k] == state.Points &&
                                  table.EntryLines[k] == state.LineCount &&
                                  table.EntryNames[k] == "Fuzzy          ");
        }
        // A tie with the last entry need not be entered, so only a strictly higher result is
        // required here.
        if (state.Points > last && !entered) return "the new result is not in the table";
    }
    const ScoreRecord recorded = EncodeScoreTable(state.Scores);
    if (ReadWholeFile(path) != AsText(recorded)) return "the file does not hold the new table";

    SharedState next;
    // Starts from its own blank state, so a matching table can only have come from the disk.
    HighScores reopened(next, dialogs);
    if (!reopened.OpenScoreFile(folder)) return "the written file did not open again";
    if (EncodeScoreTable(next.Scores) != recorded) return "a new run finds another table";
    return {};
}
