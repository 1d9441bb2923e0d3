/*
 * Builds square waves and WAV files in memory, and splits what SDL's disk driver recorded back
 * into separate sounds. Samples are interleaved stereo, left then right, so one frame is two
 * entries in Frames. The splitting takes zero samples as silence, which is why the square wave
 * switches between plus and minus its amplitude without passing through zero.
 */
#include "EffectRecording.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace {

// Writes the lowest byte first: 44100 in four bytes becomes 44 AC 00 00.
void LittleEndian(Bytes& out, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ChunkHeader(Bytes& out, const char* id, uint32_t size) {
    out.insert(out.end(), id, id + 4);
    LittleEndian(out, size, 4);
}

}  // namespace

Frames SquareWave(int frameCount, int16_t amplitude) {
    constexpr int kHalfPeriod = 50;  // 441 Hz
    Frames samples;
    for (int i = 0; i < frameCount; ++i) {
        // Frames 0 to 49 are positive and 50 to 99 negative: a period of 100 frames, or 441 Hz at
        // 44100 frames a second.
        const auto sample = (i / kHalfPeriod) % 2 ? static_cast<int16_t>(-amplitude) : amplitude;
        samples.insert(samples.end(), {sample, sample});
    }
    return samples;
}

uint32_t PlainWavSize(const Frames& samples) {
    // The 44 bytes are 12 for the RIFF header, 24 for the format chunk and 8 for the data chunk's
    // header.
    return 44 + static_cast<uint32_t>(samples.size() * 2);
}

Bytes StereoWav(const Frames& samples, uint32_t paddingBytes, uint32_t extraBytes) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t junkBytes = paddingBytes ? 8 + paddingBytes : 0;
    Bytes wav;
    // The RIFF size leaves out its own eight-byte header. It counts the junk chunk, but not the
    // extra bytes after the data.
    ChunkHeader(wav, "RIFF", PlainWavSize(samples) - 8 + junkBytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E'});
    ChunkHeader(wav, "fmt ", 16);
    // PCM, two channels, 44100 frames a second of four bytes each, 16-bit samples.
    for (const auto& [value, size] :
         {std::pair{1u, 2}, {2u, 2}, {44100u, 4}, {44100u * 4, 4}, {4u, 2}, {16u, 2}}) {
        LittleEndian(wav, value, size);
    }
    if (paddingBytes) {
        ChunkHeader(wav, "JUNK", paddingBytes);
        wav.resize(wav.size() + paddingBytes);
    }
    ChunkHeader(wav, "data", dataBytes);
    for (int16_t sample : samples) LittleEndian(wav, static_cast<uint16_t>(sample), 2);
    // These zero bytes follow the data chunk, and neither size field includes them.
    wav.resize(wav.size() + extraBytes);
    return wav;
}

DiskSession::DiskSession(const ScratchDir& dir)
    : recording_(dir.Path("out.raw")),
      driver_("SDL_AUDIODRIVER", "disk"),
      file_("SDL_DISKAUDIOFILE", recording_),
      delay_("SDL_DISKAUDIODELAY", "1"),
      audio_(std::make_unique<SdlAudio>()) {
    holder_.emplace(*audio_);
}

std::vector<Frames> DiskSession::Sounds() {
    // The holder was built on the audio session, so it goes first; both end before the recording
    // is read.
    holder_.reset();
    audio_.reset();
    std::ifstream in(recording_, std::ios::binary);
    const Bytes raw{std::istreambuf_iterator<char>(in), {}};
    std::vector<Frames> sounds;
    bool sounding = false;
    for (size_t at = 0; at + 1 < raw.size(); at += 2) {
        const auto sample = static_cast<int16_t>(raw[at] | (raw[at + 1] << 8));
        // A non-zero sample after silence starts a new sound. The samples 0, 5, 5, 0, 7 give two
        // sounds: 5, 5 and 7.
        if (sample != 0 && !sounding) sounds.emplace_back();
        if (sample != 0) sounds.back().push_back(sample);
        sounding = sample != 0;
    }
    return sounds;
}
