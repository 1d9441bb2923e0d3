/*
 * Hands each libFuzzer input to CheckScoreRecord and aborts on a non-empty answer.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "FileFormatChecks.h"
#include "FuzzFailure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AbortOnFailure(CheckScoreRecord(std::span<const unsigned char>(data, size)));
    return 0;
}
