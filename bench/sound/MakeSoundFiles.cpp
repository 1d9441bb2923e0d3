// Writes the sound files of a measured game into a folder: a minute of MIDI music and the five
// effects, as music.mid and effect1.wav to effect5.wav. The music is one part, or with
// "eight-parts" a General MIDI tune of eight parts playing together (tests/render/Tunes.h).
//
//   plokka_make_sound_files FOLDER [eight-parts]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "SoundFiles.h"
#include "Tunes.h"

namespace {

bool Write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const bool eightParts = argc == 3 && std::string(argv[2]) == "eight-parts";
    if (argc != 2 && !eightParts) {
        std::fprintf(stderr, "usage: plokka_make_sound_files FOLDER [eight-parts]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::vector<MidiNote> notes;
    for (int i = 0; i < 240; ++i) notes.push_back({i * 250, 200, 48 + i % 24});
    bool written = Write(
        folder / "music.mid",
        eightParts ? EightPartTune(std::chrono::minutes(1), Parts::kTogether) : NotesMidi(notes));
    for (int k = 1; k <= 5; ++k) {
        written = Write(folder / ("effect" + std::to_string(k) + ".wav"),
                        ToneWav(std::chrono::milliseconds(100 * k), 22050, 330 + 110 * k)) &&
                  written;
    }
    if (!written) std::fprintf(stderr, "plokka_make_sound_files: cannot write to %s\n", argv[1]);
    return written ? 0 : 1;
}
