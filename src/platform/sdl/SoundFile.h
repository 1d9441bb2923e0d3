#pragma once

#include <string>

// Whether path names an existing regular file (after links). Sound files are only handed to
// the mixer when it does: a directory or a device gives a confusing error at best, and a named
// pipe would hold the game's thread for as long as nothing writes to it.
bool IsPlainFile(const std::string& path);

// Whether path names a plain file that begins as a RIFF WAVE file does.
bool IsWaveFile(const std::string& path);
