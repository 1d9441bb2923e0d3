#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one WAV layout the MIDI renderer writes and the cache accepts: a 44-byte header of
// 16-bit stereo PCM followed by the samples, nothing else.
inline constexpr int kPcmWavChannels = 2;
inline constexpr int kPcmWavBytesPerFrame = 2 * kPcmWavChannels;
inline constexpr size_t kPcmWavHeaderSize = 44;

// The header of a file of `frames` frames at `sampleRate`; nothing when the samples would not
// fit the format's 32-bit sizes.
std::optional<std::string> PcmWavHeader(uint64_t frames, int sampleRate);

// The size in bytes of the whole file, header included.
constexpr uint64_t PcmWavFileSize(uint64_t frames) {
    return kPcmWavHeaderSize + frames * kPcmWavBytesPerFrame;
}

// Whether `header` (the first bytes of a file) is exactly the header PcmWavHeader writes for
// these frames and this rate.
bool IsPcmWavHeader(std::string_view header, uint64_t frames, int sampleRate);
