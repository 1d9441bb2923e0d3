#include "settings/SettingsFormat.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "SettingsFixture.h"

namespace {

// The sample file with line `line` (1 to 17) replaced by `text`.
std::string WithLine(int line, const std::string& text) {
    std::string out;
    size_t start = 0;
    for (int n = 1; n <= 17; ++n) {
        // Each item ends at the next CR LF, and the search resumes two bytes on: the first item,
        // "16777215", ends at 8 and the second starts at 10.
        const size_t end = kSampleFile.find("\r\n", start);
        out += n == line ? text : kSampleFile.substr(start, end - start);
        out += "\r\n";
        start = end + 2;
    }
    return out;
}

// The sample file up to the end of its item `items`, with or without that line's CR LF.
std::string Prefix(int items, bool withLineEnd) {
    // After the loop `end` lies just past the last wanted CR LF: for one item that is 10, or 8
    // without the line end. Zero items without a line end must not be asked for, as 0 - 2 wraps
    // round and the whole file comes back.
    size_t end = 0;
    for (int n = 0; n < items; ++n) end = kSampleFile.find("\r\n", end) + 2;
    return kSampleFile.substr(0, withLineEnd ? end : end - 2);
}

// For cases where only success or failure counts; the values read are dropped.
bool Reads(const std::string& bytes) {
    Settings settings;
    return ReadSettings(bytes, settings);
}

TEST(SettingsFormat, WritesTheSampleFileByteForByte) {
    EXPECT_EQ(WriteSettings(SampleSettings()), kSampleFile);
}

TEST(SettingsFormat, ReadsTheSampleFile) {
    Settings settings;
    ASSERT_TRUE(ReadSettings(kSampleFile, settings));
    EXPECT_TRUE(settings == SampleSettings());
}

// Covers both ends of the colour range and of the 16-bit keys. Leading spaces, commas and bytes
// above 0x7F must come back unchanged in the names, and empty names must keep their slots.
TEST(SettingsFormat, RoundTripKeepsExtremeValues) {
    Settings settings;
    settings.Colours = {0, 16777215, 1, 16777214, 8421504, 65280, 16711680, 12345};
    settings.MusicFiles = {"  leading spaces.mid", "a,b,,c.wav", "\x80\x9F\xFF.wav", "", "x", ""};
    settings.RotateKeys = {-32768, 32767};
    for (const bool sound : {false, true}) {
        settings.SoundOn = sound;
        Settings read;
        ASSERT_TRUE(ReadSettings(WriteSettings(settings), read));
        EXPECT_TRUE(read == settings);
    }
}

TEST(SettingsFormat, ReadingStoresEachValueUntilTheFailure) {
    Settings settings;
    // These values differ from the sample's, which shows how far the reader came: 90000 does not
    // fit a key, so everything up to the sound switch is replaced and the first key stays 1. A
    // caller must not take a failed read to mean untouched settings.
    settings.SoundOn = false;
    settings.RotateKeys = {1, 2};
    EXPECT_FALSE(ReadSettings(WithLine(16, "90000"), settings));
    EXPECT_EQ(settings.Colours, SampleSettings().Colours);
    EXPECT_EQ(settings.MusicFiles, SampleSettings().MusicFiles);
    EXPECT_TRUE(settings.SoundOn);
    EXPECT_EQ(settings.RotateKeys[0], 1);
}

TEST(SettingsFormat, FileEndingBeforeTheSeventeenthItemFails) {
    for (int items = 0; items < 17; ++items) {
        for (const bool withLineEnd : {false, true}) {
            // Prefix cannot express this case; it would return the full file, which reads well.
            if (items == 0 && !withLineEnd) continue;
            SCOPED_TRACE("items " + std::to_string(items) + (withLineEnd ? " with" : " without") +
                         " line end");
            EXPECT_FALSE(Reads(Prefix(items, withLineEnd)));
        }
    }
    // The last item may end with the file itself, without CR LF.
    EXPECT_TRUE(Reads(Prefix(17, false)));
    EXPECT_FALSE(Reads(""));
}

// A text put in place of one line; the line's number decides which kind of value the reader
// expects there.
struct BadLine {
    const char* name;
    int line;
    std::string text;
};

// Colours run from 0 to 16777215 and keys from -32768 to 32767, and several cases lie one step
// outside. Numbers too long for 32 bits must be refused, not wrapped into range. The sound switch
// is accepted only in its exact capital form between hashes.
TEST(SettingsFormat, RejectsValuesOutOfRangeOrOfTheWrongKind) {
    const std::vector<BadLine> cases = {
        {"negative colour", 1, "-1"},
        {"colour above 24 bits", 8, "16777216"},
        {"colour beyond 32 bits", 3, "2147483648"},
        {"colour of many digits", 2, "99999999999999999999999999"},
        {"key above 16 bits", 16, "32768"},
        {"key below 16 bits", 17, "-32769"},
        {"letters", 1, "abc"},
        {"digits then letters", 4, "12a"},
        {"fraction", 5, "1.5"},
        {"hexadecimal", 6, "0x10"},
        {"empty colour", 7, ""},
        {"sign alone", 2, "-"},
        {"two signs", 2, "+-5"},
        // On a key line "+-5" read as -5 would be in range: only the sign check rejects it.
        {"two signs on a key", 16, "+-5"},
        {"minus then plus on a key", 17, "-+5"},
        {"two plus signs on a key", 16, "++5"},
        {"space inside", 3, "12 34"},
        {"letter key", 16, "Z"},
        {"empty key", 17, ""},
        {"sound in lower case", 15, "#true#"},
        {"sound without hashes", 15, "TRUE"},
        {"sound half marked", 15, "#TRUE"},
        {"sound as a number", 15, "1"},
        {"sound empty", 15, ""},
        {"sound of another word", 15, "#YES#"},
    };
    for (const BadLine& bad : cases) {
        SCOPED_TRACE(bad.name);
        // All other lines are valid, so a rejection can come only from the replaced one.
        EXPECT_FALSE(Reads(WithLine(bad.line, bad.text)));
    }
}

TEST(SettingsFormat, QuoteWithoutItsCloseFails) {
    // The quote opened on line 14 never closes, so the file ends inside that item.
    EXPECT_FALSE(Reads(WithLine(14, "\"/opt/sounds/over.wav")));
}

// Holds a whole file and not a single line, since some variants change every line end.
struct GoodVariant {
    const char* name;
    std::string bytes;
};

TEST(SettingsFormat, ReadsVariantsOfTheLayout) {
    auto replaceAll = [](std::string text, const std::string& from, const std::string& to) {
        // The search goes on behind the inserted text, so a replacement is never itself replaced.
        for (size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        return text;
    };
    // Built without the final line end, so no comma trails the last item. The comma inside "one,
    // two.wav" is quoted and must not split the name.
    std::string oneLine = replaceAll(Prefix(17, false), "\r\n", ",");
    const std::vector<GoodVariant> cases = {
        {"lines ended by LF alone", replaceAll(kSampleFile, "\r\n", "\n")},
        {"lines ended by CR alone", replaceAll(kSampleFile, "\r\n", "\r")},
        {"items separated by commas", oneLine},
        {"spaces around items", WithLine(1, "   16777215  ")},
        {"plus sign", WithLine(16, "+81")},
        {"text after a closing quote", WithLine(14, "\"/opt/sounds/over.wav\"  junk")},
        {"lines after the seventeenth", kSampleFile + "42\r\nanything at all\r\n\"\r\n"},
        {"no line end after the last item", Prefix(17, false)},
    };
    // Every variant must give exactly the sample settings: spaces around a number, a plus sign,
    // text behind a closing quote and whatever follows the seventeenth item make no difference.
    for (const GoodVariant& variant : cases) {
        SCOPED_TRACE(variant.name);
        Settings settings;
        ASSERT_TRUE(ReadSettings(variant.bytes, settings));
        EXPECT_TRUE(settings == SampleSettings());
    }
}

// Whatever the bytes, the reader returns, and a successful read gives colours within 24 bits.
void ExpectSafe(const std::string& bytes) {
    Settings settings;
    // After a failed read nothing is promised about the values, so there is nothing more to check.
    if (!ReadSettings(bytes, settings)) return;
    for (const int32_t colour : settings.Colours) {
        ASSERT_GE(colour, 0);
        ASSERT_LE(colour, 16777215);
    }
}

TEST(SettingsFormat, MalformedInputNeverBreaksTheReader) {
    // Cuts the file at every length, from empty to complete, so that it ends once inside each
    // item, quote and line end.
    for (size_t length = 0; length <= kSampleFile.size(); ++length) {
        ExpectSafe(kSampleFile.substr(0, length));
    }
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    const std::string alphabet = "0123456789-+ ,\"\r\n#TRUEFALS\x80\xFF";
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 400, '\0');
        for (char& c : bytes) {
            // Odd rounds use any byte; even rounds draw from characters that mean something to the
            // format, which get further into the reader than pure noise.
            c = round % 2 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        }
        ExpectSafe(bytes);
        // Up to three bytes of a valid file are changed. Such a file may still read well, as when
        // one digit replaces another, so only the colour range is checked and not the outcome.
        std::string mutated = kSampleFile;
        for (int n = 0; n < 3; ++n)
            mutated[random() % mutated.size()] = alphabet[random() % alphabet.size()];
        ExpectSafe(mutated);
    }
}

// The result is the slot's index, or nothing if all names can be stored. The sample has a comma
// and non-ASCII bytes in its names and passes; a double quote, CR or LF does not.
TEST(SettingsFormat, FindsNamesTheFileCannotHold) {
    Settings settings = SampleSettings();
    EXPECT_EQ(UnstorableMusicFile(settings), std::nullopt);
    for (const char* bad : {"a\"b.wav", "a\rb.wav", "a\nb.wav"}) {
        settings.MusicFiles[4] = bad;
        EXPECT_EQ(UnstorableMusicFile(settings), 4) << bad;
    }
}

}  // namespace
