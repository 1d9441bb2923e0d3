/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions, and the
 * upper-casing of single Windows-1252 bytes. A round trip covers the whole byte range, and a table
 * of named cases feeds one parameterized test.
 */
#include <gtest/gtest.h>

#include "shared/Cp1252.h"

TEST(Cp1252, ConvertsEveryByteToUtf8AndBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Passes only if no two bytes share a UTF-8 form, including the few bytes to which the code
    // page assigns no character.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::string cp1252;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8ToCp1252Cases : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToCp1252Cases, Converts) { EXPECT_EQ(Utf8ToCp1252(GetParam().utf8), GetParam().cp1252); }

// A character outside the code page becomes one question mark however long its sequence: the
// four-byte emoji gives one. The cut-off E2 82 also gives one, but the overlong C0 AF gives one
// for each byte.
INSTANTIATE_TEST_SUITE_P(Cp1252, Utf8ToCp1252Cases,
                         testing::Values(Utf8Case{"Ascii", "Top Ten", "Top Ten"},
                                         Utf8Case{"Latin1", "J\xC3\xBCrgen", "J\xFCrgen"},
                                         Utf8Case{"EuroSign", "\xE2\x82\xAC", "\x80"},
                                         Utf8Case{"Cyrillic", "\xD0\x96", "?"},
                                         Utf8Case{"Emoji", "\xF0\x9F\x98\x80!", "?!"},
                                         Utf8Case{"StrayContinuation", "a\x80z", "a?z"},
                                         Utf8Case{"TruncatedSequence", "a\xE2\x82", "a?"},
                                         Utf8Case{"Overlong", "\xC0\xAF", "??"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cp1252, UpperCasesLettersOnly) {
    EXPECT_EQ(Cp1252ToUpper('q'), 'Q');
    EXPECT_EQ(Cp1252ToUpper('Q'), 'Q');
    EXPECT_EQ(Cp1252ToUpper('1'), '1');
    EXPECT_EQ(Cp1252ToUpper(0xE4), 0xC4);  // a umlaut
    EXPECT_EQ(Cp1252ToUpper(0xF7), 0xF7);  // division sign
    // The capital is not 0x20 lower here, as it is for 0xE4 and 0xC4.
    EXPECT_EQ(Cp1252ToUpper(0xFF), 0x9F);  // y diaeresis
}
