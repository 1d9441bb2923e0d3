/*
 * Builds a MIDI file for the render tests from a tempo track and eight part tracks, and works out
 * which frames of the render belong to a given part. Both divide the length by kPartCount in the
 * same way, so the frame ranges match the notes.
 */
#include "Tunes.h"

#include <map>

namespace {

struct Part {
    uint8_t channel;
    uint8_t program;
    uint8_t lowestKey;
};
constexpr Part kParts[] = {
    {0, 0, 60},  {1, 33, 36}, {2, 48, 55}, {3, 61, 58},
    {4, 16, 64}, {5, 25, 52}, {6, 73, 72}, {9, 0, 35},
};
constexpr int kPartCount = 8;
constexpr int kNoteEveryMs = 250;
constexpr int kNoteMs = 200;

void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// Notes from fromMs until toMs; the track ends at endMs.
Bytes PartTrack(const Part& part, int fromMs, int toMs, int endMs) {
    // Sorted by time, then releases (0) before strikes (1), so a release at the same moment could
    // not cut off a new note of the same key.
    std::multimap<std::pair<int, int>, Bytes> events;
    for (int at = fromMs, n = 0; at + kNoteMs <= toMs; at += kNoteEveryMs, ++n) {
        // The steps of 5 modulo 12 give offsets 0, 5, 10, 3, 8 and so on, passing through all
        // twelve semitones before repeating.
        const auto key = static_cast<uint8_t>(part.lowestKey + (n * 5) % 12);
        events.insert({{at, 1}, Bytes{static_cast<uint8_t>(0x90 | part.channel), key, 100}});
        events.insert(
            {{at + kNoteMs, 0}, Bytes{static_cast<uint8_t>(0x80 | part.channel), key, 0}});
    }
    Bytes track{0x00, static_cast<uint8_t>(0xC0 | part.channel), part.program};
    int now = 0;
    for (const auto& [when, event] : events) {
        Append(track, VarLen(static_cast<uint32_t>(when.first - now)));
        Append(track, event);
        now = when.first;
    }
    Append(track, VarLen(static_cast<uint32_t>(endMs - now)));
    Append(track, {0xFF, 0x2F, 0x00});
    return track;
}

}  // namespace

Bytes EightPartTune(std::chrono::milliseconds length, Parts parts) {
    const int total = static_cast<int>(length.count());
    // 1000 ticks per quarter at 1,000,000 microseconds per quarter: a tick is a millisecond.
    std::vector<Bytes> tracks{{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0xFF, 0x2F, 0x00}};
    for (int i = 0; i < kPartCount; ++i) {
        const bool alone = parts == Parts::kOneAfterAnother;
        // With 8000 ms, part 1 runs from 1000 to 2000.
        const int from = alone ? total * i / kPartCount : 0;
        const int to = alone ? total * (i + 1) / kPartCount : total;
        tracks.push_back(PartTrack(kParts[i], from, to, total));
    }
    return MidiFile(1, 1000, tracks);
}

FrameRange PartFrames(std::chrono::milliseconds length, int part, int sampleRate) {
    const uint64_t total = static_cast<uint64_t>(length.count()) * sampleRate / 1000;
    const uint64_t first = total * part / kPartCount;
    // Subtracting two rounded bounds leaves no gaps: of 10 frames, part 3 gets 3 and 4.
    return {first, total * (part + 1) / kPartCount - first};
}
