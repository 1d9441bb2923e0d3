#pragma once

// Small sound files made by the tests and the measuring programs themselves, a scratch folder
// for them, and a reader for what SDL's disk driver writes.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Raw pieces of a Standard MIDI File.
Bytes VarLen(uint32_t value);
Bytes TrackChunk(const Bytes& events);
Bytes MidiFile(uint16_t format, uint16_t division, const std::vector<Bytes>& tracks);

// A note of a one-track file on channel 0, in milliseconds from the start.
struct MidiNote {
    int startMs;
    int lengthMs;
    int key = 69;
};

// A format-0 file with one tick per millisecond that plays the notes on a plain square-wave
// lead voice, whose sound starts and stops with its notes; it ends with the last note, or at
// endMs when that is later: a silent close that keeps the player's end, which it times on its
// own clock, clear of the notes however far a busy machine's device falls behind.
Bytes NotesMidi(const std::vector<MidiNote>& notes, int endMs = 0);

// Music files that a careless or hostile choice hands the music player: the limit on a music
// file's size (16 MiB), a file far past it, a tune so short or so fast that it would loop many
// times a second, and lengths past every timer. Each writes its file into a folder and gives its
// path; opens says whether the player must open it, loops whether its end comes within a second.
struct HostileMusic {
    const char* name;
    bool opens;
    bool loops;
    std::string (*write)(const std::filesystem::path& folder);
};
const std::vector<HostileMusic>& HostileMusicFiles();

// A 16-bit mono WAV file holding a sine tone of the given length.
Bytes ToneWav(std::chrono::milliseconds length, int sampleRate = 22050, int frequency = 440);

// A folder of its own under the system's temporary folder, removed with everything in it.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const Bytes& bytes) const;

  private:
    std::filesystem::path dir_;
};

// The whole file at `path`; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);

// Stretches of sound in a recording of 16-bit stereo frames at 44100 Hz (the mixer's output
// format), found in 5 ms windows whose loudest sample exceeds a threshold; silences
// shorter than mergeGap are bridged. In milliseconds from the start of the recording.
struct Stretch {
    double startMs;
    double endMs;
    double LengthMs() const { return endMs - startMs; }
};
std::vector<Stretch> SoundingStretches(const std::string& rawPath, double mergeGapMs = 20);
