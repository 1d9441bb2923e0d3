#include "soundfiles/MidiLength.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note: 120 beats a minute

struct TempoChange {
    int64_t tick;
    uint32_t microsecondsPerQuarter;
};

// A bounded cursor over the file; every read checks the bytes that remain.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }
    size_t Remaining() const { return bytes_.size() - pos_; }

    std::optional<uint8_t> Byte() {
        if (AtEnd()) return std::nullopt;
        return bytes_[pos_++];
    }
    std::optional<uint8_t> Peek() const {
        if (AtEnd()) return std::nullopt;
        return bytes_[pos_];
    }
    std::optional<uint32_t> BigEndian(int count) {
        if (Remaining() < static_cast<size_t>(count)) return std::nullopt;
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = (value << 8) | bytes_[pos_++];
        return value;
    }
    // A variable-length quantity: at most four bytes of seven bits each.
    std::optional<uint32_t> VarLen() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            auto b = Byte();
            if (!b) return std::nullopt;
            value = (value << 7) | (*b & 0x7F);
            if ((*b & 0x80) == 0) return value;
        }
        return std::nullopt;
    }
    bool Skip(size_t count) {
        if (Remaining() < count) return false;
        pos_ += count;
        return true;
    }
    std::optional<std::span<const uint8_t>> Take(size_t count) {
        if (Remaining() < count) return std::nullopt;
        auto part = bytes_.subspan(pos_, count);
        pos_ += count;
        return part;
    }
    bool Tag(const char (&tag)[5]) {
        if (Remaining() < 4 || std::memcmp(bytes_.data() + pos_, tag, 4) != 0) return false;
        pos_ += 4;
        return true;
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

struct TrackSummary {
    int64_t lastTick = 0;
    bool hasNotes = false;
};

// Walks one track chunk's events, collecting its tempo changes into tempos.
std::optional<TrackSummary> ReadTrack(std::span<const uint8_t> chunk,
                                      std::vector<TempoChange>& tempos) {
    Reader in(chunk);
    TrackSummary summary;
    int64_t tick = 0;
    uint8_t runningStatus = 0;
    while (!in.AtEnd()) {
        auto delta = in.VarLen();
        auto next = delta ? in.Peek() : std::nullopt;
        if (!next) return std::nullopt;
        tick += *delta;
        summary.lastTick = tick;

        uint8_t status = *next;
        if (status & 0x80) {
            in.Skip(1);
        } else if (runningStatus != 0) {
            status = runningStatus;  // the first data byte is left to be read below
        } else {
            return std::nullopt;
        }

        if (status == 0xFF) {
            auto type = in.Byte();
            auto length = type ? in.VarLen() : std::nullopt;
            auto data = length ? in.Take(*length) : std::nullopt;
            if (!data) return std::nullopt;
            if (*type == 0x2F) break;  // end of track: later bytes are not part of the music
            if (*type == 0x51 && data->size() == 3) {
                const uint32_t tempo = ((*data)[0] << 16) | ((*data)[1] << 8) | (*data)[2];
                if (tempo > 0) tempos.push_back({tick, tempo});
            }
        } else if (status == 0xF0 || status == 0xF7) {
            auto length = in.VarLen();
            if (!length || !in.Skip(*length)) return std::nullopt;
        } else if (status >= 0xF1) {
            return std::nullopt;  // system common and real-time messages have no place in a file
        } else {
            // Channel messages: program change and channel pressure carry one data byte, the
            // others two. Running status persists across meta and system-exclusive events, as
            // many writers expect.
            runningStatus = status;
            const uint8_t kind = status & 0xF0;
            const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            auto data = in.Take(dataBytes);
            if (!data) return std::nullopt;
            if (kind == 0x90 && (*data)[1] > 0) summary.hasNotes = true;
        }
    }
    return summary;
}

// Seconds from the start to tick, through the tempo changes sorted by tick.
double TicksToSeconds(int64_t tick, uint16_t ticksPerQuarter,
                      const std::vector<TempoChange>& tempos) {
    double seconds = 0.0;
    int64_t from = 0;
    uint32_t tempo = kDefaultTempo;
    for (const auto& change : tempos) {
        if (change.tick >= tick) break;
        seconds += static_cast<double>(change.tick - from) * tempo / 1e6 / ticksPerQuarter;
        from = change.tick;
        tempo = change.microsecondsPerQuarter;
    }
    return seconds + static_cast<double>(tick - from) * tempo / 1e6 / ticksPerQuarter;
}

}  // namespace

std::optional<MidiLength> ReadMidiLength(std::span<const uint8_t> file) {
    Reader in(file);
    if (!in.Tag("MThd")) return std::nullopt;
    auto headerLength = in.BigEndian(4);
    if (!headerLength || *headerLength < 6) return std::nullopt;
    auto format = in.BigEndian(2);
    auto trackCount = in.BigEndian(2);
    auto division = in.BigEndian(2);
    if (!division || !in.Skip(*headerLength - 6) || *format > 2 || *trackCount == 0 ||
        *division == 0) {
        return std::nullopt;
    }

    std::vector<TempoChange> tempos;
    MidiLength length;
    int64_t lastTick = 0;
    int tracksRead = 0;
    while (tracksRead < static_cast<int>(*trackCount) && !in.AtEnd()) {
        const bool isTrack = in.Tag("MTrk");
        if (!isTrack && !in.Skip(4)) return std::nullopt;
        auto chunkLength = in.BigEndian(4);
        auto chunk = chunkLength ? in.Take(*chunkLength) : std::nullopt;
        if (!chunk) return std::nullopt;
        if (!isTrack) continue;  // chunks of unknown kinds are skipped
        auto track = ReadTrack(*chunk, tempos);
        if (!track) return std::nullopt;
        lastTick = std::max(lastTick, track->lastTick);
        length.hasNotes = length.hasNotes || track->hasNotes;
        ++tracksRead;
    }
    if (tracksRead == 0) return std::nullopt;

    if (*division & 0x8000) {
        // SMPTE timing: the high byte is minus the frame rate, the low byte ticks per frame;
        // tempo changes do not apply.
        const int framesPerSecond = -static_cast<int8_t>(*division >> 8);
        const int ticksPerFrame = *division & 0xFF;
        if (framesPerSecond <= 0 || ticksPerFrame == 0) return std::nullopt;
        const double rate = framesPerSecond == 29 ? 29.97 : framesPerSecond;
        length.seconds = static_cast<double>(lastTick) / (rate * ticksPerFrame);
    } else {
        std::stable_sort(tempos.begin(), tempos.end(),
                         [](const auto& a, const auto& b) { return a.tick < b.tick; });
        length.seconds = TicksToSeconds(lastTick, static_cast<uint16_t>(*division), tempos);
    }
    return length;
}
