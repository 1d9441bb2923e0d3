#pragma once

#include <cstdint>
#include <optional>
#include <span>

// What the music player needs to know about a Standard MIDI File to tell when its music ends:
// the synthesiser keeps sounding for seconds after the last event, so the end is taken from the
// file itself.
struct MidiLength {
    // Time of the last event of the longest track (its end-of-track mark included), from the
    // start of playback, with every tempo change applied.
    double seconds = 0.0;
    // Whether any note is struck at all; a file without notes sounds nothing.
    bool hasNotes = false;
};

// Reads the header and every track of a Standard MIDI File held in memory: delta times, running
// status, system-exclusive and meta events, tempo changes from any track, ticks per quarter note
// or SMPTE frames. Gives nothing for input that is not a well-formed file (no header, a chunk or
// an event cut short, a malformed number, a status byte where none may stand), so the caller can
// fall back on the synthesiser's own report of the end.
std::optional<MidiLength> ReadMidiLength(std::span<const uint8_t> file);
