/*
 * Checks ReadMidiLength against MIDI files built byte by byte in memory. Small builders make the
 * events of a track, Join strings them together, and MidiFile wraps the tracks with a format and a
 * division. A table of cases then pairs each file with the length it must give, or with nothing
 * where it must be refused. A last test feeds in every shorter prefix of one good file.
 */
#include "soundfiles/MidiLength.h"

#include <gtest/gtest.h>

#include <optional>

#include "SoundFiles.h"

namespace {

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Bytes kEnd{0x00, 0xFF, 0x2F, 0x00};

// The tempo is stored as three bytes, highest first, so only its low 24 bits survive: 500000
// becomes 07 A1 20.
Bytes Tempo(uint32_t delta, uint32_t microsecondsPerQuarter) {
    return Join({VarLen(delta),
                 {0xFF, 0x51, 0x03, static_cast<uint8_t>(microsecondsPerQuarter >> 16),
                  static_cast<uint8_t>(microsecondsPerQuarter >> 8),
                  static_cast<uint8_t>(microsecondsPerQuarter)}});
}

// The note starts at once, and its length is the delta time of the note-off, so each Note moves
// the track on by lengthTicks.
Bytes Note(uint32_t lengthTicks) {
    return Join({{0x00, 0x90, 60, 100}, VarLen(lengthTicks), {0x80, 60, 0}});
}

struct LengthCase {
    // Also the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    Bytes file;
    std::optional<double> seconds;  // nothing: the file is refused
    // Compared only when the file is accepted, so the refused cases leave it out.
    bool hasNotes = true;
};

// GoogleTest finds this by overload and prints the name in place of the file's bytes.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class MidiLengthRead : public ::testing::TestWithParam<LengthCase> {};

TEST_P(MidiLengthRead, GivesTheTimeOfTheLastEventOrRefusesTheFile) {
    const auto length = ReadMidiLength(GetParam().file);
    // Stops the test on a mismatch, so that past the next line both optionals hold a value.
    ASSERT_EQ(length.has_value(), GetParam().seconds.has_value());
    if (!length) return;
    EXPECT_NEAR(length->seconds, *GetParam().seconds, 1e-9);
    EXPECT_EQ(length->hasNotes, GetParam().hasNotes);
}

// One quarter of 480 ticks at the default 500000 microseconds. Other cases cut it up: its first 14
// bytes are the header chunk.
const Bytes kHalfSecond = MidiFile(0, 480, {Join({Note(480), kEnd})});

// Times are ticks / division * tempo. TempoChangeMidTrack is 1000 ticks at 1 s and 1000 at 0.5 s
// per 1000 ticks, so 1.5 s. The delta 0x83 0x60 is 3 * 128 + 96 = 480 ticks. The division 0xE728
// means 25 frames a second (0xE7 is -25) of 40 ticks, so 500 ticks last 0.5 s. In NoNotes a
// note-on of velocity 0 counts as a note-off, yet the time still runs.
INSTANTIATE_TEST_SUITE_P(
    Midi, MidiLengthRead,
    ::testing::Values(
        LengthCase{"DefaultTempo", kHalfSecond, 0.5},
        LengthCase{
            "TempoChangeMidTrack",
            MidiFile(0, 1000, {Join({Tempo(0, 1000000), Tempo(1000, 500000), Note(1000), kEnd})}),
            1.5},
        LengthCase{"TempoTrackGovernsTheOthers",
                   MidiFile(1, 480, {Join({Tempo(0, 250000), kEnd}), Join({Note(960), kEnd})}),
                   0.5},
        LengthCase{"LongestTrackWins",
                   MidiFile(1, 480, {Join({Note(480), kEnd}), Join({Note(960), kEnd})}), 1.0},
        LengthCase{"EndOfTrackAfterARest",
                   MidiFile(0, 480, {Join({Note(480), {0x83, 0x60, 0xFF, 0x2F, 0x00}})}), 1.0},
        LengthCase{"RunningStatusAcrossMetaAndSysex",
                   MidiFile(0, 480,
                            {Join({{0x00, 0x90, 60, 100, 0x00, 62, 100},  // running status
                                   {0x00, 0xFF, 0x01, 0x03, 'a', 'b', 'c'},
                                   {0x00, 0xF0, 0x02, 0x7E, 0xF7},
                                   {0x83, 0x60, 60, 0, 0x00, 62, 0},
                                   {0x00, 0xC0, 5, 0x00, 0xD0, 9},
                                   kEnd})}),
                   0.5},
        LengthCase{"BytesAfterEndOfTrackIgnored",
                   MidiFile(0, 480, {Join({Note(480), kEnd, {0x85, 0x00, 0x90, 1, 1}})}), 0.5},
        LengthCase{"UnknownChunkSkipped",
                   Join({Bytes(kHalfSecond.begin(), kHalfSecond.begin() + 14),
                         {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 0xAA, 0xBB},
                         Bytes(kHalfSecond.begin() + 14, kHalfSecond.end())}),
                   0.5},
        LengthCase{"SmpteDivision", MidiFile(0, 0xE728, {Join({Note(500), kEnd})}), 0.5},
        LengthCase{"NoNotes",
                   MidiFile(0, 480, {Join({{0x00, 0x90, 60, 0}, {0x83, 0x60, 0x80, 60, 0}, kEnd})}),
                   0.5, false},
        LengthCase{"Empty", {}, std::nullopt},
        LengthCase{"HeaderCutShort", Bytes(kHalfSecond.begin(), kHalfSecond.begin() + 10),
                   std::nullopt},
        LengthCase{"TrackCutShort", Bytes(kHalfSecond.begin(), kHalfSecond.end() - 3),
                   std::nullopt},
        LengthCase{"EventCutShort", MidiFile(0, 480, {Bytes{0x00, 0x90, 60}}), std::nullopt},
        LengthCase{"OverlongDelta",
                   MidiFile(0, 480, {Bytes{0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1}}),
                   std::nullopt},
        LengthCase{"DataWithoutStatus", MidiFile(0, 480, {Bytes{0x00, 60, 100}}), std::nullopt},
        LengthCase{"SystemCommonMessage", MidiFile(0, 480, {Bytes{0x00, 0xF3, 0x01}}),
                   std::nullopt},
        LengthCase{"MetaLongerThanTrack", MidiFile(0, 480, {Bytes{0x00, 0xFF, 0x01, 0x7F, 'a'}}),
                   std::nullopt},
        LengthCase{"NoTracks", MidiFile(0, 480, {}), std::nullopt},
        LengthCase{"ZeroDivision", MidiFile(0, 0, {Join({Note(480), kEnd})}), std::nullopt},
        LengthCase{"NotMidi", Join({{'R', 'I', 'F', 'F'}, kHalfSecond}), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MidiLength, CopesWithEveryCutOfAFile) {
    // Cutting a good file anywhere must give a sound answer, never a read past the end.
    const Bytes file = MidiFile(1, 480,
                                {Join({Tempo(0, 400000), kEnd}),
                                 Join({Note(480), {0x00, 0xF0, 0x01, 0xF7}, Note(240), kEnd})});
    ASSERT_TRUE(ReadMidiLength(file).has_value());
    for (size_t size = 0; size < file.size(); ++size) {
        const std::span<const uint8_t> cut(file.data(), size);
        const auto length = ReadMidiLength(cut);
        if (length) {
            // The whole file lasts 720 ticks, 1.5 quarters at 0.4 s, so 0.6 s. At the default
            // tempo it would be 0.75 s, so a cut that is accepted may not lose the tempo either.
            EXPECT_LE(length->seconds, 0.6 + 1e-9) << size;
        }
    }
}

}  // namespace
