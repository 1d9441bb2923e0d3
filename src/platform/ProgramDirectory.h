#pragma once

#include <filesystem>

// The folder that holds the running executable, found through the link /proc/self/exe, so a
// program started through a symbolic link still finds its own folder. Empty if unknown.
std::filesystem::path ProgramDirectory();
