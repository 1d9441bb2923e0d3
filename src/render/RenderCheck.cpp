/*
 * Condenses a stream of bytes into 16 hexadecimal digits that do not depend on how the stream was
 * split between calls of Add. Bytes form little-endian words of eight, which go in turn to two
 * lanes; Text folds the lanes and the length together.
 */
#include "render/RenderCheck.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

uint64_t LittleEndianWord(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

}  // namespace

void RenderCheck::Add(std::string_view bytes) {
    length_ += bytes.size();
    // Completes a word left unfinished by the last call: after 3 bytes, a call with 13 spends 5
    // here and has one whole word left.
    while (pendingBytes_ != 0 && !bytes.empty()) {
        AddByte(bytes.front());
        bytes.remove_prefix(1);
    }
    // Two words at a time, each into a lane of its own, so that the two multiplications overlap:
    // the check of a long render is read at about the speed of the memory.
    if (words_ % 2 == 1 && bytes.size() >= 8) {
        Mix(LittleEndianWord(bytes.data()));
        bytes.remove_prefix(8);
    }
    for (; bytes.size() >= 16; bytes.remove_prefix(16)) {
        lanes_[0] = Mixed(lanes_[0], LittleEndianWord(bytes.data()));
        lanes_[1] = Mixed(lanes_[1], LittleEndianWord(bytes.data() + 8));
        words_ += 2;
    }
    for (const char c : bytes) AddByte(c);
}

std::string RenderCheck::Text() const {
    // A copy is finished, so more bytes may still be added afterwards. The length tells apart
    // streams that differ only in trailing zero bytes, which the zero-padded last word cannot.
    RenderCheck last = *this;
    if (last.pendingBytes_ != 0) last.Mix(last.pending_);
    const uint64_t value = Mixed(Mixed(last.lanes_[0], last.lanes_[1]), length_);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
    return hex;
}

void RenderCheck::AddByte(char c) {
    pending_ |= uint64_t{static_cast<unsigned char>(c)} << (8 * pendingBytes_);
    if (++pendingBytes_ == 8) {
        Mix(pending_);
        pending_ = 0;
        pendingBytes_ = 0;
    }
}

void RenderCheck::Mix(uint64_t word) {
    uint64_t& lane = lanes_[words_ % 2];
    lane = Mixed(lane, word);
    ++words_;
}

uint64_t RenderCheck::Mixed(uint64_t state, uint64_t word) {
    // Multiplying by an odd number loses no bits, and the rotation brings the well-mixed high bits
    // down. Any change here makes stored checks mismatch, so their renders are removed.
    constexpr uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    return std::rotl((state ^ word) * kPrime, 31);
}
