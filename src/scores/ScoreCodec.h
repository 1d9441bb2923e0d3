#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "shared/SharedState.h"

// Highscore.dat holds one record of 345 bytes and nothing else: the fifteen names of 15 bytes
// each, then the fifteen points, then the fifteen line counts, each a signed 32-bit
// little-endian integer, with no gaps. These convert between that record and a ScoreTable,
// byte by byte, so the result does not depend on the host's byte order or struct packing.
inline constexpr std::size_t kScoreNamesOffset = 0;
inline constexpr std::size_t kScorePointsOffset = 225;
inline constexpr std::size_t kScoreLinesOffset = 285;
inline constexpr std::size_t kScoreFileSize = 345;

using ScoreRecord = std::array<unsigned char, kScoreFileSize>;

// A name that is not exactly 15 bytes long is cut or filled with spaces to fit its field.
ScoreRecord EncodeScoreTable(const ScoreTable& table);

// Any 345 bytes make a table: the record carries nothing that could be checked.
ScoreTable DecodeScoreTable(std::span<const unsigned char, kScoreFileSize> record);
