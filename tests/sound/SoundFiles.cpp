/*
 * Builds small MIDI and WAV files byte by byte in memory, puts them in a temporary folder and
 * measures the sound in raw recordings. The MIDI side works in layers: events with their delta
 * times become a track, tracks become a file, and the tunes and the hostile files are made on top
 * of that. Builders return bytes and touch no disk; writing is a separate step that gives back the
 * path. The scratch folder owns what is written into it, so a path is good only while its folder
 * object lives.
 */
#include "SoundFiles.h"

#include "soundfiles/SoundFileRules.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <stdexcept>

namespace {

void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// Writes the low count bytes of value, highest first, as MIDI wants its numbers: 1000 in 2 bytes
// becomes 03 E8. Bits above those bytes are dropped.
void BigEndian(Bytes& to, uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) to.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void LittleEndian(Bytes& to, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) to.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Copies exactly four characters and no terminator, so text must hold at least four; chunk names
// shorter than that need padding, as in "fmt ".
void Text(Bytes& to, const char* text) {
    for (int i = 0; i < 4; ++i) to.push_back(static_cast<uint8_t>(text[i]));
}

}  // namespace

// Builds the number from its end: the lowest seven bits form the last byte, and each higher group
// goes in front with the top bit set to say that more follows. 480 becomes 83 60; zero still gives
// one byte, 00.
Bytes VarLen(uint32_t value) {
    Bytes bytes{static_cast<uint8_t>(value & 0x7F)};
    while (value >>= 7) bytes.insert(bytes.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
    return bytes;
}

Bytes TrackChunk(const Bytes& events) {
    Bytes chunk;
    Text(chunk, "MTrk");
    // The length counts the events alone, without the eight bytes of name and length.
    BigEndian(chunk, static_cast<uint32_t>(events.size()), 4);
    Append(chunk, events);
    return chunk;
}

Bytes MidiFile(uint16_t format, uint16_t division, const std::vector<Bytes>& tracks) {
    Bytes file;
    Text(file, "MThd");
    // Six bytes follow: format, track count and division, two each.
    BigEndian(file, 6, 4);
    BigEndian(file, format, 2);
    BigEndian(file, static_cast<uint32_t>(tracks.size()), 2);
    BigEndian(file, division, 2);
    for (const auto& track : tracks) Append(file, TrackChunk(track));
    return file;
}

Bytes NotesMidi(const std::vector<MidiNote>& notes, int endMs) {
    // Events by their time; at equal times a note's end comes before the next one's start.
    std::multimap<std::pair<int, int>, Bytes> events;
    for (const auto& note : notes) {
        const auto key = static_cast<uint8_t>(note.key);
        // The second half of the key orders events of the same millisecond: 0 for an end, 1 for a
        // start. With notes of one key at 0 to 300 and 300 to 600, the other order would let the
        // first note's end silence the second. A note's length must be above 0, or its end would
        // sort before its own start.
        events.insert({{note.startMs, 1}, Bytes{0x90, key, 110}});
        events.insert({{note.startMs + note.lengthMs, 0}, Bytes{0x80, key, 0}});
    }
    Bytes track;
    // 1000 ticks per quarter at 1,000,000 microseconds per quarter: a tick is a millisecond.
    Append(track, {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40});
    Append(track, {0x00, 0xC0, 80});  // square-wave lead
    int now = 0;
    for (const auto& [when, event] : events) {
        // The map holds absolute times, the file wants the wait since the previous event; sorted
        // order keeps the difference from going negative.
        Append(track, VarLen(static_cast<uint32_t>(when.first - now)));
        Append(track, event);
        now = when.first;
    }
    // After a last note ending at 300, an endMs of 1000 adds a wait of 700; the default of 0 adds
    // none.
    Append(track, VarLen(static_cast<uint32_t>(std::max(endMs - now, 0))));
    Append(track, {0xFF, 0x2F, 0x00});
    return MidiFile(0, 1000, {track});
}

Bytes ToneWav(std::chrono::milliseconds length, int sampleRate, int frequency) {
    // The product is taken in 64 bits, since rate times milliseconds soon passes an int: at 44100
    // Hz, after about 48 seconds.
    const auto frames = static_cast<uint32_t>(int64_t{sampleRate} * length.count() / 1000);
    Bytes wav;
    Text(wav, "RIFF");
    // 36 is what precedes the samples after this field: 4 for "WAVE", 24 for the format chunk, 8
    // for the data chunk's header.
    LittleEndian(wav, 36 + frames * 2, 4);
    Text(wav, "WAVE");
    Text(wav, "fmt ");
    LittleEndian(wav, 16, 4);
    LittleEndian(wav, 1, 2);  // PCM
    LittleEndian(wav, 1, 2);  // mono
    LittleEndian(wav, static_cast<uint32_t>(sampleRate), 4);
    LittleEndian(wav, static_cast<uint32_t>(sampleRate * 2), 4);
    LittleEndian(wav, 2, 2);
    LittleEndian(wav, 16, 2);
    Text(wav, "data");
    LittleEndian(wav, frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const double phase = 2 * std::numbers::pi * frequency * i / sampleRate;
        const auto sample = static_cast<int16_t>(std::lround(12000 * std::sin(phase)));
        LittleEndian(wav, static_cast<uint16_t>(sample), 2);
    }
    return wav;
}

namespace {

std::string WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// A playable tune followed by a chunk of an unknown kind, which readers skip, so that the file
// is exactly size bytes long.
Bytes PaddedMidi(uint64_t size) {
    Bytes file = NotesMidi({{0, 300}});
    // The 8 bytes are the extra chunk's own name and length. Size must be at least the tune's size
    // plus 8, or the unsigned subtraction wraps.
    const uint64_t padding = size - file.size() - 8;
    Text(file, "XPAD");
    BigEndian(file, static_cast<uint32_t>(padding), 4);
    file.resize(size);
    return file;
}

// A format-0 file of one track at the given division and tempo.
Bytes TempoMidi(uint16_t division, uint32_t microsecondsPerQuarter, const Bytes& events) {
    Bytes track{0x00, 0xFF, 0x51, 0x03};
    // The tempo field has three bytes, so 0xFFFFFF is the largest value it can carry.
    BigEndian(track, microsecondsPerQuarter, 3);
    Append(track, events);
    Append(track, {0x00, 0xFF, 0x2F, 0x00});
    return MidiFile(0, division, {track});
}

// At the slowest tempo a file can give (16.7 s a quarter note) and one tick a quarter note,
// rests of the given number of ticks after one note.
Bytes SlowestMidi(uint32_t restTicks, int rests) {
    Bytes events{0x00, 0x90, 69, 110, 0x01, 0x80, 69, 0};
    for (int i = 0; i < rests; ++i) {
        // A wait exists only as the delta time of an event, so each rest needs an event to end it.
        Append(events, VarLen(restTicks));
        Append(events, {0xFF, 0x01, 0x00});  // an empty text event
    }
    return TempoMidi(1, 0xFFFFFF, events);
}

}  // namespace

const std::vector<HostileMusic>& HostileMusicFiles() {
    // Built once on first use; the files themselves are made only when an entry's write is called.
    static const std::vector<HostileMusic> files = {
        {"AtTheSizeLimit", true, true,
         [](const std::filesystem::path& folder) {
             return WriteFile(folder / "limit.mid", PaddedMidi(kLargestMusicFile));
         }},
        {"OverTheSizeLimitByOneByte", false, false,
         [](const std::filesystem::path& folder) {
             return WriteFile(folder / "over.mid", PaddedMidi(kLargestMusicFile + 1));
         }},
        {"SparseTwoGiB", false, false,
         [](const std::filesystem::path& folder) {
             const std::string path = WriteFile(folder / "huge.mid", NotesMidi({{0, 300}}));
             // Grows the file with zeros after a tune that is itself complete, so its size is what
             // sets it apart.
             std::filesystem::resize_file(path, uint64_t{2} << 30);
             return path;
         }},
        {"ShortNote52ms", true, true,
         [](const std::filesystem::path& folder) {
             return WriteFile(folder / "short.mid", NotesMidi({{0, 52}}));
         }},
        {"ExtremeTempo", true, true,
         [](const std::filesystem::path& folder) {
             // A hundred notes of a quarter each, at one microsecond a quarter note.
             Bytes events{0x00, 0xC0, 0};
             for (int i = 0; i < 100; ++i) {
                 const auto key = static_cast<uint8_t>(40 + i % 48);
                 // 83 60 is a wait of 480 ticks, one quarter at this division, so the whole tune
                 // lasts 100 microseconds.
                 Append(events, {0x00, 0x90, key, 100, 0x83, 0x60, 0x80, key, 0});
             }
             return WriteFile(folder / "fast.mid", TempoMidi(480, 1, events));
         }},
        {"LengthPastTheTimersRange", true, false,
         [](const std::filesystem::path& folder) {
             // About 30 days: past the 24.8 days that a timer of milliseconds in an int holds.
             return WriteFile(folder / "month.mid", SlowestMidi(155000, 1));
         }},
        {"LengthPastEveryClock", true, false,
         [](const std::filesystem::path& folder) {
             // About 4.5e12 s: past the 292 years of a nanosecond clock.
             return WriteFile(folder / "forever.mid", SlowestMidi(0x0FFFFFFF, 1000));
         }},
    };
    return files;
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plokka-sound-XXXXXX");
    // mkdtemp replaces the X's in place, so the string holds the real folder's name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    dir_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code error;
    // Gives the owner back the rights a test may have taken from the folder, without which its
    // entries could not be removed. Both calls report through error, because an exception leaving
    // a destructor would end the program.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(dir_, error);
}

std::string ScratchDir::Write(const std::string& name, const Bytes& bytes) const {
    return WriteFile(dir_ / name, bytes);
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Stretch> SoundingStretches(const std::string& rawPath, double mergeGapMs) {
    constexpr int kRate = 44100;
    // Integer division gives 220 frames, so a window is really 4.99 ms.
    constexpr int kWindowFrames = kRate / 200;  // 5 ms
    constexpr int kThreshold = 1500;            // of 32767: above a released note's reverberation
    std::ifstream in(rawPath, std::ios::binary);
    const Bytes raw{std::istreambuf_iterator<char>(in), {}};
    // Four bytes a frame: two channels of 16 bits. An incomplete frame at the end is left out.
    const size_t frames = raw.size() / 4;

    std::vector<Stretch> stretches;
    for (size_t start = 0; start < frames; start += kWindowFrames) {
        int loudest = 0;
        for (size_t f = start; f < std::min(frames, start + kWindowFrames); ++f) {
            for (int c = 0; c < 2; ++c) {
                const size_t at = f * 4 + c * 2;
                const auto sample = static_cast<int16_t>(raw[at] | (raw[at + 1] << 8));
                // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
                loudest = std::max(loudest, std::abs(int{sample}));
            }
        }
        if (loudest <= kThreshold) continue;
        const double from = start * 1000.0 / kRate;
        const double to = (start + kWindowFrames) * 1000.0 / kRate;
        // Neighbouring loud windows have a gap of 0 and join. With a merge gap of 20 ms, four
        // quiet windows (19.95 ms) are bridged and five (24.94 ms) start a new stretch.
        if (!stretches.empty() && from - stretches.back().endMs <= mergeGapMs) {
            stretches.back().endMs = to;
        } else {
            stretches.push_back({from, to});
        }
    }
    return stretches;
}
