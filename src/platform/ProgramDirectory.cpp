/*
 * Resolves the running executable's link; the error code turns failure into an empty path.
 */
#include "platform/ProgramDirectory.h"

#include <system_error>

std::filesystem::path ProgramDirectory() {
    std::error_code error;
    const auto exe = std::filesystem::canonical("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}
