/*
 * Hands each libFuzzer input to CheckSettingsBytes as text and aborts on a non-empty answer.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FileFormatChecks.h"
#include "FuzzFailure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AbortOnFailure(CheckSettingsBytes({reinterpret_cast<const char*>(data), size}));
    return 0;
}
