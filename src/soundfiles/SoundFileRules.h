#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "soundfiles/MidiLength.h"
#include "soundfiles/SoundFile.h"

// Which sound files may reach the mixer or the MIDI renderer: each is checked (kind, size,
// header, and for MIDI its length and notes) before a byte of it is decoded, so that no file
// can exhaust memory, crash the program or make the music reload without end.

// No music file of a game comes near this; a larger one is not read.
inline constexpr uint64_t kLargestMusicFile = 16 * 1024 * 1024;

// The largest effect file played. 4 MiB hold 23 s of CD-quality stereo, far longer than any
// effect. The mixer decodes an effect whole before it plays, to 16-bit stereo at 44.1 kHz: a CD-
// quality file takes its own size again, one of 22 kHz mono four times it. A larger file, a whole
// song chosen by mistake, would hold the game for minutes and take its memory for as long; one of
// 2 GiB took 2 GiB.
inline constexpr uint64_t kLargestEffectFile = uint64_t{4} << 20;

// A music file that may be played, read whole.
struct PlayableMusic {
    FileStamp stamp;
    std::vector<uint8_t> bytes;
    // Set for a MIDI file: the synthesiser takes any bytes as MIDI and fails only once it plays,
    // reporting the end at once, so a MIDI file is played only when its length can be read.
    std::optional<MidiLength> midi;
};

// The plain file at `path` when it is music of a kind the game plays (MIDI, WAV, Ogg, FLAC,
// MP3, told by the bytes it begins with), at most kLargestMusicFile bytes, and for MIDI well
// formed and striking a note. Anything else is refused rather than left to the mixer, which
// would try each of its tracker decoders on it.
std::optional<PlayableMusic> ReadPlayableMusic(const std::string& path);

// The length of MIDI bytes that may be played (or rendered): at most kLargestMusicFile bytes,
// well formed, striking a note.
std::optional<MidiLength> PlayableMidiLength(std::span<const uint8_t> midi);

// Whether the file at `path` may be played as an effect: a plain WAV file of at most
// kLargestEffectFile bytes. Other kinds are refused because the mixer decodes effects whole
// before they sound: a MIDI file would take the synthesiser's start-up and its whole length.
bool IsPlayableEffect(const std::string& path);
