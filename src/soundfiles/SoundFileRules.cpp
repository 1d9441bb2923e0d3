#include "soundfiles/SoundFileRules.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "shared/FileAccess.h"

namespace {

// How a kind of file begins ('?' stands for any byte).
constexpr std::string_view kWaveHeader = "RIFF????WAVE";

// Whether the bytes begin as `pattern` says.
template <typename Bytes>
bool BeginsAs(const Bytes& bytes, std::string_view pattern) {
    return bytes.size() >= pattern.size() &&
           std::equal(pattern.begin(), pattern.end(), bytes.begin(), [](char want, auto got) {
               return want == '?' || static_cast<uint8_t>(want) == static_cast<uint8_t>(got);
           });
}

// The kinds of music file taken, by the bytes they begin with.
struct MusicHeader {
    std::string_view pattern;
    bool midi;
};
constexpr MusicHeader kMusicHeaders[] = {
    {"MThd", true}, {kWaveHeader, false}, {"OggS", false},     {"fLaC", false},
    {"ID3", false}, {"\xFF\xFB", false},  {"\xFF\xFA", false},
};

// Whether the bytes begin as a MIDI file, as another kind of music, or as nothing taken.
std::optional<bool> IsMidiHeader(const std::vector<uint8_t>& bytes) {
    for (const auto& header : kMusicHeaders) {
        if (BeginsAs(bytes, header.pattern)) return header.midi;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PlayableMusic> ReadPlayableMusic(const std::string& path) {
    auto content = ReadPlainFile(path, kLargestMusicFile);
    if (!content) return std::nullopt;
    const auto midi = IsMidiHeader(content->bytes);
    if (!midi) return std::nullopt;
    PlayableMusic music{content->stamp, std::move(content->bytes), std::nullopt};
    if (*midi) {
        music.midi = PlayableMidiLength(music.bytes);
        if (!music.midi) return std::nullopt;
    }
    return music;
}

std::optional<MidiLength> PlayableMidiLength(std::span<const uint8_t> midi) {
    if (midi.size() > kLargestMusicFile) return std::nullopt;
    auto length = ReadMidiLength(midi);
    if (!length || !length->hasNotes) return std::nullopt;
    return length;
}

bool IsPlayableEffect(const std::string& path) {
    // Asked of the file system first, so that no byte of a file too large is read.
    const auto stamp = StampOfPlainFile(path);
    std::string start;
    return stamp && stamp->size <= kLargestEffectFile &&
           !ReadFileStart(path, kWaveHeader.size(), start) && BeginsAs(start, kWaveHeader);
}
