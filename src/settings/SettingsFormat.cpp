/*
 * Converts the settings to and from the text of their file. ReadSettings pulls items one by one
 * from an ItemReader, checks numbers with ReadNumber and stores each value at once; WriteSettings
 * puts out the same values in the same order. The file carries no names for its values, so the
 * order of the loops is the format, and both functions must change together.
 */
#include "settings/SettingsFormat.h"

#include <charconv>

namespace {

constexpr int32_t kLargestColour = 16777215;
constexpr std::string_view kTrue = "#TRUE#";
constexpr std::string_view kFalse = "#FALSE#";
constexpr std::string_view kLineEnd = "\r\n";

bool IsDelimiter(char c) { return c == ',' || c == '\r' || c == '\n'; }

// Splits the bytes of a settings file into items, one at a time.
class ItemReader {
  public:
    // Keeps a view, as do the items it returns, so the bytes must outlive both.
    explicit ItemReader(std::string_view bytes) : bytes_(bytes) {}

    // The next item's text; nothing when the bytes end before an item begins, or inside a
    // quoted item that has no closing quote.
    std::optional<std::string_view> Next() {
        while (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;
        // An empty item is not the same as no item: ",5" gives an empty text and then 5, while
        // "5," gives 5 and then nothing.
        if (pos_ >= bytes_.size()) return std::nullopt;
        std::string_view item;
        if (bytes_[pos_] == '"') {
            const size_t close = bytes_.find('"', pos_ + 1);
            if (close == std::string_view::npos) return std::nullopt;
            item = bytes_.substr(pos_ + 1, close - pos_ - 1);
            // Moves past the closing quote, then past stray text up to the delimiter: the line
            // "a,b" x,7 gives the items a,b and 7.
            pos_ = close + 1;
            while (pos_ < bytes_.size() && !IsDelimiter(bytes_[pos_])) ++pos_;
        } else {
            const size_t start = pos_;
            while (pos_ < bytes_.size() && !IsDelimiter(bytes_[pos_])) ++pos_;
            item = bytes_.substr(start, pos_ - start);
            while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        }
        SkipDelimiter();
        return item;
    }

  private:
    void SkipDelimiter() {
        if (pos_ >= bytes_.size()) return;
        const char c = bytes_[pos_++];
        // CR LF counts as one delimiter; otherwise the LF would give an empty item between two
        // lines.
        if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    }

    std::string_view bytes_;
    size_t pos_ = 0;
};

// A decimal whole number with an optional sign and nothing else, within [low, high].
std::optional<int64_t> ReadNumber(std::optional<std::string_view> item, int64_t low, int64_t high) {
    if (!item) return std::nullopt;
    std::string_view text = *item;
    // from_chars takes a minus but no plus, so one plus is removed here: +5 reads as 5, while +-5
    // keeps its plus and is refused.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, as in 12x; an empty item fails with an error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

Settings SettingsOf(const SharedState& state) {
    // The values are matched by position, so their order must follow the fields of Settings.
    return {state.Colours, state.MusicFiles, state.SoundOn, state.RotateKeys};
}

void ApplySettings(const Settings& settings, SharedState& state) {
    state.Colours = settings.Colours;
    state.MusicFiles = settings.MusicFiles;
    state.SoundOn = settings.SoundOn;
    state.RotateKeys = settings.RotateKeys;
}

bool ReadSettings(std::string_view bytes, Settings& settings) {
    ItemReader items(bytes);
    for (int32_t& colour : settings.Colours) {
        const auto value = ReadNumber(items.Next(), 0, kLargestColour);
        if (!value) return false;
        colour = static_cast<int32_t>(*value);
    }
    for (std::string& file : settings.MusicFiles) {
        const auto item = items.Next();
        if (!item) return false;
        file = std::string(*item);
    }
    const auto sound = items.Next();
    if (!sound || (*sound != kTrue && *sound != kFalse)) return false;
    settings.SoundOn = *sound == kTrue;
    for (int16_t& key : settings.RotateKeys) {
        const auto value = ReadNumber(items.Next(), INT16_MIN, INT16_MAX);
        if (!value) return false;
        key = static_cast<int16_t>(*value);
    }
    return true;
}

std::string WriteSettings(const Settings& settings) {
    std::string out;
    for (const int32_t colour : settings.Colours) {
        out += std::to_string(colour);
        out += kLineEnd;
    }
    for (const std::string& file : settings.MusicFiles) {
        // The quotes let a name hold commas and leading spaces; nothing inside is escaped, which
        // is why SaveSettings asks UnstorableMusicFile first.
        out += '"';
        out += file;
        out += '"';
        out += kLineEnd;
    }
    out += settings.SoundOn ? kTrue : kFalse;
    out += kLineEnd;
    for (const int16_t key : settings.RotateKeys) {
        out += std::to_string(key);
        out += kLineEnd;
    }
    return out;
}

std::optional<int> UnstorableMusicFile(const Settings& settings) {
    for (int k = 0; k < static_cast<int>(settings.MusicFiles.size()); ++k) {
        if (settings.MusicFiles[k].find_first_of("\"\r\n") != std::string::npos) return k;
    }
    return std::nullopt;
}
