#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// Properties of plkconfig.ini and Highscore.dat that must hold for any bytes at all. The fuzz
// targets feed them generated inputs, and the hardening tests replay every input the fuzzers
// ever found, so a fault once fixed stays fixed. Each check returns an empty text when the
// property holds and otherwise says which part of it broke.

// Reads the bytes as a settings file. Settings that read successfully, and that the program
// would store, must write and read back unchanged, and writing them again gives the same bytes.
std::string CheckSettingsBytes(std::string_view bytes);

// The first 345 bytes (filled up with zeros when there are fewer) decode to a table that
// encodes back to the same 345 bytes.
std::string CheckScoreRecord(std::span<const unsigned char> bytes);

// Stores the bytes as Highscore.dat in `folder` and opens it as the program does: the table is
// the file's when it has 345 bytes and blank otherwise, and the file is left holding exactly
// that table. A result derived from the bytes is then recorded, and a new run must find the
// sorted table on the disk.
std::string CheckScoreFile(std::string_view bytes, const std::filesystem::path& folder);
