/*
 * Builds the fixed header field by field, and recognises one by building the header expected for
 * the same frames and rate and comparing all the bytes, so both directions follow a single layout.
 */
#include "render/PcmWav.h"

#include <limits>

namespace {

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::optional<std::string> PcmWavHeader(uint64_t frames, int sampleRate) {
    if (sampleRate <= 0) return std::nullopt;
    const uint64_t fileSize = PcmWavFileSize(frames);
    // The first test also rejects counts so large that the multiplication inside fileSize wrapped
    // round. The second is slightly stricter, as the RIFF size counts 36 header bytes besides the
    // samples: 1073741814 frames pass, 1073741815 do not.
    if (frames > std::numeric_limits<uint32_t>::max() / kPcmWavBytesPerFrame ||
        fileSize - 8 > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    const auto rate = static_cast<uint32_t>(sampleRate);
    std::string header;
    header.reserve(kPcmWavHeaderSize);
    header += "RIFF";
    PutLittleEndian(header, static_cast<uint32_t>(fileSize - 8), 4);
    header += "WAVEfmt ";
    PutLittleEndian(header, 16, 4);
    PutLittleEndian(header, 1, 2);
    PutLittleEndian(header, kPcmWavChannels, 2);
    PutLittleEndian(header, rate, 4);
    PutLittleEndian(header, rate * kPcmWavBytesPerFrame, 4);
    PutLittleEndian(header, kPcmWavBytesPerFrame, 2);
    PutLittleEndian(header, 16, 2);
    header += "data";
    PutLittleEndian(header, static_cast<uint32_t>(frames * kPcmWavBytesPerFrame), 4);
    return header;
}

bool IsPcmWavHeader(std::string_view header, uint64_t frames, int sampleRate) {
    const auto expected = PcmWavHeader(frames, sampleRate);
    return expected && header == *expected;
}
