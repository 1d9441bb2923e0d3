/*
 * Classifies a path by its file type and its first twelve bytes; errors and short files give
 * false.
 */
#include "platform/sdl/SoundFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>

bool IsPlainFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool IsWaveFile(const std::string& path) {
    if (!IsPlainFile(path)) return false;
    std::ifstream in(path, std::ios::binary);
    char header[12] = {};
    if (!in.read(header, sizeof header)) return false;
    // Bytes 4 to 7 hold the size and are not compared.
    return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}
