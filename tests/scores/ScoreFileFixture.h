#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scores/ScoreCodec.h"

// One result of the table as the tests write it: the name as its 15 stored bytes.
struct Entry {
    std::string name;
    int32_t points = 0;
    int32_t lines = 0;
};

using Bytes = std::vector<unsigned char>;

inline Bytes Encoded(const ScoreTable& table) {
    const ScoreRecord record = EncodeScoreTable(table);
    return Bytes(record.begin(), record.end());
}

// A Highscore.dat built by hand from the record's layout: names at 15 x (k - 1), points at
// 225 + 4 x (k - 1), lines at 285 + 4 x (k - 1), little-endian. Entries not given are blank.
inline Bytes FileBytes(const std::vector<Entry>& entries) {
    Bytes bytes(345, 0);
    std::fill(bytes.begin(), bytes.begin() + 225, ' ');
    auto put = [&bytes](std::size_t offset, int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        bytes[offset] = bits & 0xFF;
        bytes[offset + 1] = (bits >> 8) & 0xFF;
        bytes[offset + 2] = (bits >> 16) & 0xFF;
        bytes[offset + 3] = bits >> 24;
    };
    for (std::size_t k = 0; k < entries.size(); ++k) {
        std::string name = entries[k].name;
        name.resize(15, ' ');
        std::copy(name.begin(), name.end(), bytes.begin() + 15 * k);
        put(225 + 4 * k, entries[k].points);
        put(285 + 4 * k, entries[k].lines);
    }
    return bytes;
}

inline constexpr const char* kPrompt = "Top List: Input name please [Top Ten]";

// The box that tells that a result could not be written to the file at `path`.
inline std::string NotSavedBox(const std::filesystem::path& path, const std::string& error) {
    return "High score not saved: The high score could not be saved to " + path.string() + " (" +
           error +
           ").\n\nThe list keeps it until the program ends, and the end of the next game tries "
           "again to save it.";
}

// A fresh folder for each test, removed afterwards.
class TempFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "plokka-scores-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path ScoreFile() const { return folder_ / "Highscore.dat"; }

    void WriteScoreFile(const Bytes& bytes) const {
        std::ofstream out(ScoreFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    Bytes ReadScoreFile() const {
        std::ifstream in(ScoreFile(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path folder_;
};
