// Renders one MIDI file to a WAV file of 16-bit stereo PCM that lasts exactly as long as the
// file's music, for the player's render cache. The output appears under its name only once it
// is complete; on any failure nothing is left there and the exit status is 1 (2 for a wrong
// command line).
//
//   plokka-midi-render [--soundfont FILE] [--rate HZ] [--check FILE] MIDI OUTPUT
//
// MIDI "-" reads the file from the standard input. The soundfont defaults to the one the
// mixer loads, the rate to 44100 Hz. --check writes the check of the output's bytes
// (RenderCheck) to FILE, before the output itself, so that a complete output has its check.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "render/MidiRender.h"
#include "render/MidiRenderCache.h"
#include "render/RenderCheck.h"
#include "shared/FileAccess.h"
#include "soundfiles/SoundFileRules.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: plokka-midi-render [--soundfont FILE] [--rate HZ] [--check FILE] MIDI "
                 "OUTPUT\n");
    return 2;
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "plokka-midi-render: %s\n", what.c_str());
    return 1;
}

bool ReadMidi(const std::string& name, std::string& bytes) {
    if (name != "-") return !ReadFileStart(name, kLargestMusicFile + 1, bytes);
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
}

}  // namespace

int main(int argc, char** argv) {
    RenderSettings settings{GameSoundfontOfEnvironment()};
    std::string checkFile;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--soundfont" && i + 1 < argc) {
            settings.soundfont = argv[++i];
        } else if (arg == "--rate" && i + 1 < argc) {
            settings.sampleRate = std::atoi(argv[++i]);
            if (settings.sampleRate <= 0) return Usage();
        } else if (arg == "--check" && i + 1 < argc) {
            checkFile = argv[++i];
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.size() != 2) return Usage();
    const std::string& output = files[1];

    std::string bytes;
    if (!ReadMidi(files[0], bytes)) return Fail("cannot read " + files[0]);
    if (bytes.size() > kLargestMusicFile) return Fail(files[0] + " is too large");
    const std::span<const uint8_t> midi(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size());
    const auto length = PlayableMidiLength(midi);
    if (!length) return Fail(files[0] + " is no MIDI file with notes");

    const auto wav = RenderMidi(midi, RenderFrames(length->seconds, settings.sampleRate), settings);
    if (!wav) return Fail("cannot render " + files[0] + " with " + settings.soundfont.string());
    if (!checkFile.empty()) {
        RenderCheck check;
        check.Add(*wav);
        if (const auto error = ReplaceFileAtomically(checkFile, check.Text() + "\n")) {
            return Fail("cannot write " + checkFile + ": " + error.message());
        }
    }
    if (const auto error = ReplaceFileAtomically(output, *wav)) {
        if (!checkFile.empty()) ::unlink(checkFile.c_str());
        return Fail("cannot write " + output + ": " + error.message());
    }
    return 0;
}
