#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "FileFormatChecks.h"
#include "FuzzFailure.h"

namespace {

// Each fuzzing process keeps its Highscore.dat in a folder of its own, removed at exit. Put
// TMPDIR on a memory file system to keep the flushes to the disk from setting the pace.
std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = std::filesystem::temp_directory_path() / "plokka-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) AbortOnFailure("no temporary folder");
    Folder() = pattern;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AbortOnFailure(CheckScoreFile({reinterpret_cast<const char*>(data), size}, Folder()));
    return 0;
}
