#include "platform/sdl/SdlWavePlayer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "EffectRecording.h"
#include "ScopedEnv.h"
#include "SoundFiles.h"
#include "platform/qt/QtEffectWait.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlLibrary.h"
#include "soundfiles/SoundFileRules.h"

namespace {

// A wait that only counts how often a player came to wait, and sleeps as the player would.
struct CountedWait {
    EffectWait Hook() {
        return [this](const std::function<bool()>& stillPlaying) {
            ++waits;
            while (stillPlaying()) usleep(1000);
        };
    }
    int waits = 0;
};

// Both ways of waiting play each effect whole, and only then let the next one start.
struct WaitKind {
    const char* name;
    EffectWait wait;
};

void PrintTo(const WaitKind& kind, std::ostream* os) { *os << kind.name; }

class SdlWavePlayerWaits : public ::testing::TestWithParam<WaitKind> {};

TEST_P(SdlWavePlayerWaits, PlaysEachEffectWholeBeforeTheNextBegins) {
    ScratchDir dir;
    const Frames first = SquareWave(13230, 8000);  // 300 ms
    const Frames second = SquareWave(4410, 3000);  // 100 ms
    DiskSession session(dir);
    ASSERT_TRUE(session.audio().Open());
    {
        SdlWavePlayer waves(session.audio(), GetParam().wait);
        waves.PlayAndWait(dir.Write("first.wav", StereoWav(first)));
        waves.PlayAndWait(dir.Write("second.wav", StereoWav(second)));
    }
    EXPECT_EQ(session.Sounds(), (std::vector<Frames>{first, second}));
}

INSTANTIATE_TEST_SUITE_P(Sdl, SdlWavePlayerWaits,
                         ::testing::Values(WaitKind{"Sleeping", {}},
                                           WaitKind{"ServingTheWindows", QtEffectWait}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SdlWavePlayer, WithoutADriverWaitsForNothing) {
    ScratchDir dir;
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SdlAudio audio;
    CountedWait wait;
    SdlWavePlayer waves(audio, wait.Hook());
    waves.PlayAndWait(dir.Write("tone.wav", StereoWav(SquareWave(4410, 8000))));
    EXPECT_EQ(wait.waits, 0);
}

// Effect files: bad ones and ones too large are not played, and are not waited for; a file of
// exactly the largest size plays. A file the player may not read is tried as an unprivileged
// user, with the music, in SdlPlayersTest.cpp.
struct EffectFile {
    const char* name;
    std::function<std::string(const ScratchDir&)> make;
    bool plays = false;
};

void PrintTo(const EffectFile& f, std::ostream* os) { *os << f.name; }

const Frames kTone = SquareWave(4410, 8000);

// A playable WAV of the tone whose file is exactly size bytes long (size - PlainWavSize even,
// or 1 more than that: the odd byte then lies after the RIFF's end).
std::string WavOfSize(const ScratchDir& dir, uintmax_t size) {
    const auto padding = static_cast<uint32_t>(size - PlainWavSize(kTone) - 8);
    return dir.Write("sized.wav", StereoWav(kTone, padding & ~1u, padding & 1u));
}

std::string Written(const ScratchDir& dir, const Bytes& bytes) { return dir.Write("x.wav", bytes); }

const std::vector<EffectFile> kEffectFiles = {
    {"EmptyName", [](const ScratchDir&) { return std::string(); }},
    {"Missing", [](const ScratchDir& dir) { return dir.Path("x.wav"); }},
    {"Empty", [](const ScratchDir& dir) { return Written(dir, {}); }},
    {"HeaderCut",
     [](const ScratchDir& dir) {
         Bytes wav = StereoWav(kTone);
         wav.resize(30);
         return Written(dir, wav);
     }},
    {"Midi",
     [](const ScratchDir& dir) {
         return Written(dir, NotesMidi({{0, 300}}));
     }},
    {"Directory",
     [](const ScratchDir& dir) {
         std::filesystem::create_directory(dir.Path("x.wav"));
         return dir.Path("x.wav");
     }},
    {"NamedPipe",
     [](const ScratchDir& dir) {
         mkfifo(dir.Path("x.wav").c_str(), 0600);
         return dir.Path("x.wav");
     }},
    {"AtTheLargestSize", [](const ScratchDir& dir) { return WavOfSize(dir, kLargestEffectFile); },
     true},
    {"OneByteOverTheLargestSize",
     [](const ScratchDir& dir) { return WavOfSize(dir, kLargestEffectFile + 1); }},
    {"Sparse2GiB",
     [](const ScratchDir& dir) {
         // A header that announces 2 GiB of silence, and the file's holes to hold it.
         constexpr uint32_t kFileBytes = uint32_t{1} << 31;
         Bytes wav = StereoWav({});
         for (int i = 0; i < 4; ++i) {
             wav[4 + i] = static_cast<uint8_t>((kFileBytes - 8) >> (8 * i));
             wav[40 + i] = static_cast<uint8_t>((kFileBytes - 44) >> (8 * i));
         }
         const std::string path = Written(dir, wav);
         std::filesystem::resize_file(path, kFileBytes);
         return path;
     }},
};

class SdlEffectFile : public ::testing::TestWithParam<EffectFile> {};

TEST_P(SdlEffectFile, IsPlayedWholeOrNotAtAll) {
    ScratchDir dir;
    const std::string path = GetParam().make(dir);
    CountedWait wait;
    DiskSession session(dir);
    ASSERT_TRUE(session.audio().Open());
    SdlWavePlayer(session.audio(), wait.Hook()).PlayAndWait(path);
    const auto sounds = session.Sounds();
    if (GetParam().plays) {
        EXPECT_EQ(wait.waits, 1);
        EXPECT_EQ(sounds, std::vector<Frames>{kTone});
    } else {
        EXPECT_EQ(wait.waits, 0);
        EXPECT_TRUE(sounds.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Sdl, SdlEffectFile, ::testing::ValuesIn(kEffectFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SdlEffectFile, OneByteOverTheLargestSizeWouldPlayButForItsSize) {
    ScratchDir dir;
    const std::string path = WavOfSize(dir, kLargestEffectFile + 1);
    ASSERT_EQ(std::filesystem::file_size(path), kLargestEffectFile + 1);
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlAudio audio;
    ASSERT_TRUE(audio.Open());
    Mix_Chunk* chunk = audio.Sdl().Mix_LoadWAV(path.c_str());
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->alen, kTone.size() * 2);
    audio.Sdl().Mix_FreeChunk(chunk);
}

}  // namespace
