/*
 * Runs the real renderer program on small tunes and checks the WAV files it writes, then checks
 * MidiRenders, which runs it in the background and keeps the results in a cache. A first ask for a
 * tune gives nothing and starts a render; an ask after it has ended gives the path of the file.
 * Several MidiRenders on one cache folder stand for later runs or for copies running side by side.
 * The last test covers where the renderer program is looked for. Most tests need a General MIDI
 * soundfont and fail at once without one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "Rendering.h"
#include "SoundFiles.h"
#include "Tunes.h"
#include "render/MidiRenderCache.h"
#include "render/MidiRenders.h"
#include "render/PcmWav.h"
#include "render/RenderProcess.h"
#include "soundfiles/MidiLength.h"

namespace fs = std::filesystem;

namespace {

using State = RenderProcess::State;
using std::chrono::milliseconds;

constexpr int kRate = 44100;
// Well above the synthesiser's dither, well below any note.
constexpr int kSoundingLevel = 500;

// The loudest sample of the frames of a render.
int Loudest(const std::string& wav, uint64_t first, uint64_t count) {
    int loudest = 0;
    // Frames are turned into samples, one for each channel, so the loudest of all channels counts.
    // The frames asked for must lie within the render, as the bytes are read without a check of
    // their range.
    for (uint64_t i = first * kPcmWavChannels; i < (first + count) * kPcmWavChannels; ++i) {
        const size_t at = kPcmWavHeaderSize + 2 * i;
        // Samples are stored low byte first: 0x34 then 0x12 give 0x1234, or 4660. Each byte is
        // made unsigned first, or one above 0x7f would spread its sign over the other.
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(wav[at]) |
                                                 static_cast<uint8_t>(wav[at + 1]) << 8);
        // As an int, even the lowest sample, -32768, has an absolute value that fits.
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

uint64_t FramesOf(const Bytes& midi, int rate) {
    const auto length = ReadMidiLength(midi);
    // A tune whose length cannot be read gives 0, which no real render has.
    return length ? RenderFrames(length->seconds, rate) : 0;
}

class RendererTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so a missing soundfont is
    // reported as such and not as a row of failed renders.
    void SetUp() override { ASSERT_FALSE(soundfont_.empty()) << "no General MIDI soundfont"; }

    State Render(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv{PLOKKA_MIDI_RENDERER};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        RenderProcess process;
        // A renderer that does not start counts as one that failed, so the tests have a single
        // outcome to look for.
        if (!process.Start(argv)) return State::kFailed;
        return process.Wait();
    }

    const fs::path soundfont_ = GameSoundfont(nullptr, false);
    ScratchDir scratch_;
};

TEST_F(RendererTest, WritesTheMusicForExactlyTheLengthOfTheFile) {
    struct Case {
        const char* name;
        Bytes midi;
        int rate;
    };
    const Case cases[] = {
        {"one part", NotesMidi({{0, 400}, {500, 400, 72}, {1200, 300, 64}}), kRate},
        {"one part at 22050 Hz", NotesMidi({{100, 700}}), 22050},
        {"eight parts", EightPartTune(milliseconds(2000), Parts::kTogether), kRate},
    };
    for (const auto& c : cases) {
        // Every case uses the same two names, so from the second one on the renderer has to
        // replace an output that is already there.
        const std::string midi = scratch_.Write("tune.mid", c.midi);
        const std::string out = scratch_.Path("tune.wav");
        ASSERT_EQ(Render({"--soundfont", soundfont_.string(), "--rate", std::to_string(c.rate),
                          midi, out}),
                  State::kSucceeded)
            << c.name;
        // The expected length is worked out from the tune by the cache's own rule. The renderer
        // must agree to the frame, or Find would refuse its output.
        const uint64_t frames = FramesOf(c.midi, c.rate);
        ASSERT_GT(frames, 0u) << c.name;
        const std::string wav = ReadAll(out);
        ASSERT_EQ(wav.size(), PcmWavFileSize(frames)) << c.name;
        EXPECT_TRUE(IsPcmWavHeader(wav.substr(0, kPcmWavHeaderSize), frames, c.rate)) << c.name;
        // A file of the right size could still be silent, so some sample has to rise above the
        // dither.
        EXPECT_GT(Loudest(wav, 0, frames), kSoundingLevel) << c.name;
    }
}

TEST_F(RendererTest, EveryPartSoundsWithItsOwnInstrument) {
    const milliseconds length(4000);
    const std::string midi =
        scratch_.Write("parts.mid", EightPartTune(length, Parts::kOneAfterAnother));
    const std::string out = scratch_.Path("parts.wav");
    // No rate is given here, while the frames below are counted at kRate, so this relies on the
    // renderer using 44100 Hz by itself.
    ASSERT_EQ(Render({"--soundfont", soundfont_.string(), midi, out}), State::kSucceeded);
    const std::string wav = ReadAll(out);
    for (int part = 0; part < 8; ++part) {
        // The parts play one after another, so an instrument that is missing shows up as a quiet
        // stretch. An eighth of 4000 ms is 500 ms, of which the first half is measured.
        const auto frames = PartFrames(length, part, kRate);
        // The end of each eighth may carry the last note's release; its start is its own.
        EXPECT_GT(Loudest(wav, frames.first, frames.count / 2), kSoundingLevel) << "part " << part;
    }
}

TEST_F(RendererTest, AFailedRenderLeavesNothingUnderTheName) {
    // A regular file where the output's folder should be: nothing can be written below it, not
    // even by root.
    scratch_.Write("file", Bytes{1});
    const std::string tune = scratch_.Write("tune.mid", NotesMidi({{0, 200}}));
    const std::string silent = scratch_.Write("silent.mid", NotesMidi({}));
    const std::string damaged = scratch_.Write("damaged.mid", Bytes{'M', 'T', 'h', 'd', 0, 0});
    const std::string out = scratch_.Path("out.wav");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"no notes", {"--soundfont", soundfont_.string(), silent, out}},
        {"damaged file", {"--soundfont", soundfont_.string(), damaged, out}},
        {"missing file", {"--soundfont", soundfont_.string(), scratch_.Path("none.mid"), out}},
        {"missing soundfont", {"--soundfont", scratch_.Path("none.sf2"), tune, out}},
        {"soundfont that is no soundfont", {"--soundfont", tune, tune, out}},
        {"unwritable folder",
         {"--soundfont", soundfont_.string(), tune, scratch_.Path("file") + "/out.wav"}},
        {"no output named", {"--soundfont", soundfont_.string(), tune}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Render(c.arguments), State::kFailed) << c.name;
        // No case may leave anything at this name, not even an empty file, since whoever finds a
        // file there could take it for a finished render.
        EXPECT_FALSE(fs::exists(out)) << c.name;
    }
}

class MidiRendersTest : public RendererTest {
  protected:
    // Each call gives an object that knows nothing of the others' renders except through the cache
    // folder they share. Another renderer can be named to make renders fail or to count them.
    MidiRenders Renders(const fs::path& renderer = PLOKKA_MIDI_RENDERER) const {
        return MidiRenders(renderer, MidiRenderCache(Folder()), {soundfont_, kRate});
    }
    fs::path Folder() const { return scratch_.Path("cache"); }

    // Asks until the render started by the first ask has ended; the player asks at each loop.
    static std::optional<fs::path> RenderedOnceDone(MidiRenders& renders, const Bytes& midi,
                                                    double seconds) {
        // Waits for a render in progress and then asks once more, since it is the ask after the
        // end that hands over the path. With nothing in progress it goes straight on to the ask,
        // which may itself start a render.
        if (!RenderingEnds(renders)) return std::nullopt;
        return renders.Rendered(midi, seconds);
    }

    // For tunes known to be readable, as the length is used without asking whether there is one.
    static double Seconds(const Bytes& midi) { return ReadMidiLength(midi)->seconds; }

    // A renderer that notes each of its starts, then renders (`script` "render") or runs the
    // given shell commands.
    fs::path CountingRenderer(const std::string& script = "render") const {
        const fs::path path = scratch_.Path("counting-renderer");
        // The note is appended, so the starts of several copies add up. The stream is closed by
        // the end of the statement, which matters because Linux will not run a file that is still
        // open for writing. With exec the renderer takes the shell's place, so the process being
        // watched is the renderer itself.
        std::ofstream(path) << "#!/bin/sh\necho started >> '" << scratch_.Path("starts") << "'\n"
                            << (script == "render" ? "exec '" PLOKKA_MIDI_RENDERER "' \"$@\""
                                                   : script)
                            << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    int Starts() const {
        // If no renderer ever started, there is no such file, and reading it gives no lines and a
        // count of 0.
        std::ifstream in(scratch_.Path("starts"));
        int starts = 0;
        for (std::string line; std::getline(in, line);) ++starts;
        return starts;
    }
};

TEST_F(MidiRendersTest, RendersInTheBackgroundOnceForEachContent) {
    const Bytes tune = NotesMidi({{0, 300}, {400, 300, 60}});
    MidiRenders renders = Renders();
    EXPECT_FALSE(renders.Rendered(tune, Seconds(tune)));
    EXPECT_TRUE(renders.Rendering());
    const auto rendered = RenderedOnceDone(renders, tune, Seconds(tune));
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->parent_path(), Folder());
    EXPECT_EQ(fs::file_size(*rendered), PcmWavFileSize(FramesOf(tune, kRate)));

    // Another run, the same music from a file of another name: no second render.
    MidiRenders later = Renders("/nonexistent/renderer");
    EXPECT_EQ(later.Rendered(Bytes(tune), Seconds(tune)), rendered);
}

TEST_F(MidiRendersTest, ADamagedRenderIsMadeAgain) {
    const Bytes tune = NotesMidi({{0, 300}});
    MidiRenders renders = Renders();
    // Asked just to start the render; the answer is nothing yet.
    renders.Rendered(tune, Seconds(tune));
    const auto rendered = RenderedOnceDone(renders, tune, Seconds(tune));
    ASSERT_TRUE(rendered);
    const std::string whole = ReadAll(*rendered);
    struct Case {
        const char* name;
        std::string damaged;
        // The samples of a render are read whole at its first use in a run, its size at each.
        bool nextRun;
    };
    // One bit is changed and the size kept, so only reading the samples can show the damage.
    std::string flipped = whole;
    flipped[flipped.size() / 2] ^= 0x01;
    const Case cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2), false},
        {"one sample changed", flipped, true},
    };
    for (const auto& c : cases) {
        std::ofstream(*rendered, std::ios::binary | std::ios::trunc) << c.damaged;
        MidiRenders nextRun = Renders();
        // `renders` has already accepted this render and would not read its samples again, so the
        // changed sample is put to an object that has not seen it. The shorter file must be
        // noticed even by the one that has.
        MidiRenders& asking = c.nextRun ? nextRun : renders;
        EXPECT_FALSE(asking.Rendered(tune, Seconds(tune))) << c.name;
        EXPECT_TRUE(asking.Rendering()) << c.name;
        EXPECT_EQ(RenderedOnceDone(asking, tune, Seconds(tune)), rendered) << c.name;
        // The new render equals the first byte for byte, so the renderer has to give the same
        // output each time for the same tune.
        EXPECT_EQ(ReadAll(*rendered), whole) << c.name;
    }
}

TEST_F(MidiRendersTest, AFailedRenderIsNotStartedAgain) {
    const Bytes tune = NotesMidi({{0, 300}});
    MidiRenders renders = Renders(CountingRenderer("exit 1"));
    // The first pass has nothing to wait for, and its ask starts the render. The later ones ask
    // after it has failed, and must not start another.
    for (int ask = 0; ask < 3; ++ask) {
        EXPECT_FALSE(RenderedOnceDone(renders, tune, Seconds(tune))) << "ask " << ask;
    }
    EXPECT_EQ(Starts(), 1);
}

TEST_F(MidiRendersTest, TwoCopiesThatStartATuneAtOnceRenderItOnce) {
    const Bytes tune = NotesMidi({{0, 300}});
    const std::string go = scratch_.Path("go");
    // The renderer waits for the file "go", so the first render is certain to be still in progress
    // when the second copy asks.
    const fs::path renderer = CountingRenderer("while test ! -e '" + go +
                                               "'; do sleep 0.01; done\n"
                                               "exec '" PLOKKA_MIDI_RENDERER "' \"$@\"");
    MidiRenders first = Renders(renderer);
    MidiRenders second = Renders(renderer);
    EXPECT_FALSE(first.Rendered(tune, Seconds(tune)));
    // The other copy plays the tune live while the first renders it.
    EXPECT_FALSE(second.Rendered(tune, Seconds(tune)));
    EXPECT_FALSE(second.Rendering());
    scratch_.Write("go", {});
    const auto rendered = RenderedOnceDone(first, tune, Seconds(tune));
    ASSERT_TRUE(rendered);
    // Being turned away earlier must not count as a failure for this tune: the second copy has to
    // look in the cache again and find what the first one made.
    EXPECT_EQ(second.Rendered(tune, Seconds(tune)), rendered);
    EXPECT_EQ(Starts(), 1);
}

TEST_F(MidiRendersTest, NothingIsRenderedWhereTheNameOrTheFolderIsNotTheCaches) {
    const Bytes tune = NotesMidi({{0, 300}});
    // The key is worked out from the same tune and settings that MidiRenders is given, so the
    // folder made below stands at exactly the name the render would get.
    const std::string key = RenderKey(tune, {soundfont_, kRate});
    const fs::path files = scratch_.Path("files");
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a folder at the render's name",
         [&] {
             fs::create_directories(fs::path(Folder()) / (key + ".wav"));
             std::ofstream(fs::path(Folder()) / (key + ".wav") / "photo.jpg") << "photo";
         }},
        {"the cache folder a link to the player's files",
         [&] {
             fs::create_directories(files);
             std::ofstream(files / "letter.odt") << "letter";
             fs::create_symlink(files, Folder());
         }},
    };
    for (const auto& c : cases) {
        c.make();
        MidiRenders renders = Renders(CountingRenderer());
        EXPECT_FALSE(renders.Rendered(tune, Seconds(tune))) << c.name;
        // Asked a second time, as a first refusal must not lead to a start later on either.
        EXPECT_FALSE(RenderedOnceDone(renders, tune, Seconds(tune))) << c.name;
        EXPECT_EQ(Starts(), 0) << c.name;
        // Each case puts down one of these two files, and whichever it was has to be there still.
        EXPECT_TRUE(fs::exists(fs::path(Folder()) / (key + ".wav") / "photo.jpg") ||
                    fs::exists(files / "letter.odt"))
            << c.name;
        // A link is removed itself, not what it names.
        fs::remove_all(Folder());
        // In the first case this folder was never made; removing what does not exist is no error.
        fs::remove_all(files);
    }
}

TEST_F(MidiRendersTest, ARenderEndedPartWayLeavesNoFileBehind) {
    std::vector<MidiNote> notes;
    // 2400 notes, each starting 250 after the one before, make a tune long enough for its render
    // to be still under way when the block ends and the destructor stops it.
    for (int i = 0; i < 2400; ++i) notes.push_back({i * 250, 200, 48 + i % 24});
    const Bytes tune = NotesMidi(notes);
    {
        MidiRenders renders = Renders();
        EXPECT_FALSE(renders.Rendered(tune, Seconds(tune)));
        EXPECT_TRUE(renders.Rendering());
    }
    // Whatever the moment it was ended at, the folder holds a whole render or nothing.
    const MidiRenderCache cache(Folder());
    for (const auto& entry : fs::directory_iterator(Folder())) {
        // Checks and lock files may stay behind; they are not renders.
        if (entry.path().extension() == ".sum" || entry.path().extension() == ".lock") continue;
        // A temporary file such as "x.wav.tmp12" has the extension ".tmp12", so a partial render
        // left behind fails here.
        EXPECT_EQ(entry.path().extension(), ".wav") << entry.path();
        // The name without its ending is the key, so Find can check the file as it would any
        // stored render.
        EXPECT_TRUE(cache.Find(entry.path().stem().string(), FramesOf(tune, kRate), kRate))
            << entry.path();
    }
}

TEST_F(MidiRendersTest, MusicThatCannotBeRenderedIsLeftToPlayLive) {
    const Bytes tune = NotesMidi({{0, 300}});
    scratch_.Write("file", Bytes{1});
    struct Case {
        const char* name;
        MidiRenders renders;
    };
    // Not const, since asking for a render changes the object. Each case breaks one thing the
    // render needs: the program, the soundfont, the folder or the room.
    Case cases[] = {
        {"renderer fails", Renders("/bin/false")},
        {"no renderer", Renders("/nonexistent/renderer")},
        {"no soundfont", MidiRenders(PLOKKA_MIDI_RENDERER, MidiRenderCache(Folder()), {})},
        {"unwritable cache", MidiRenders(PLOKKA_MIDI_RENDERER,
                                         MidiRenderCache(fs::path(scratch_.Path("file")) / "cache"),
                                         {soundfont_, kRate})},
        {"too long for the cache",
         MidiRenders(PLOKKA_MIDI_RENDERER, MidiRenderCache(Folder(), 1000), {soundfont_, kRate})},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(c.renders.Rendered(tune, Seconds(tune))) << c.name;
        // Asked again at the next loop, it gives nothing and starts nothing.
        EXPECT_FALSE(RenderedOnceDone(c.renders, tune, Seconds(tune))) << c.name;
        EXPECT_FALSE(c.renders.Rendering()) << c.name;
    }
}

TEST_F(MidiRendersTest, TheCacheKeepsUnderItsLimitDroppingTheLeastRecentlyPlayed) {
    const Bytes tunes[] = {NotesMidi({{0, 300}}), NotesMidi({{0, 300, 60}}),
                           NotesMidi({{0, 300, 64}})};
    // Room for two renders of these tunes, not three.
    const uint64_t limit = 2 * PcmWavFileSize(FramesOf(tunes[0], kRate)) + 100;
    MidiRenders renders(PLOKKA_MIDI_RENDERER, MidiRenderCache(Folder(), limit),
                        {soundfont_, kRate});
    // A second view of the same folder, used to count its bytes independently of `renders`.
    const MidiRenderCache cache(Folder(), limit);
    std::optional<fs::path> made[3];
    // After two passes the cache is full with tunes 0 and 1. Tune 0 is then asked for again, which
    // makes tune 1 the least recently used, so the third render pushes out tune 1.
    for (int i = 0; i < 3; ++i) {
        renders.Rendered(tunes[i], Seconds(tunes[i]));
        made[i] = RenderedOnceDone(renders, tunes[i], Seconds(tunes[i]));
        ASSERT_TRUE(made[i]) << "tune " << i;
        EXPECT_LE(cache.TotalBytes(), limit) << "tune " << i;
        // The first tune is played again before the third is rendered, and stays.
        if (i == 1) {
            EXPECT_EQ(renders.Rendered(tunes[0], Seconds(tunes[0])), made[0]);
        }
    }
    EXPECT_TRUE(fs::exists(*made[0]));
    EXPECT_FALSE(fs::exists(*made[1]));
    EXPECT_TRUE(fs::exists(*made[2]));
}

TEST(FindRenderer, LooksBesideTheProgramThenWhereItsLayoutInstallsIt) {
    ScratchDir scratch;
    const fs::path root = scratch.Path("root");
    const fs::path games = root / "usr" / "games";
    const fs::path libexec = root / "usr" / "libexec" / "plokka";
    // Relative to the program's folder: from usr/games it leads up and across to usr/libexec.
    const fs::path installed = "../libexec/plokka/plokka-midi-render";
    fs::create_directories(games);
    fs::create_directories(libexec);
    const auto place = [](const fs::path& path, fs::perms perms) {
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, perms);
    };
    constexpr auto kExecutable = fs::perms::owner_all;
    constexpr auto kPlain = fs::perms::owner_read | fs::perms::owner_write;

    EXPECT_EQ(FindRenderer(games, installed), fs::path()) << "none";
    // A file with the right name that cannot be run must be passed over, not returned to fail
    // later on.
    place(libexec / "plokka-midi-render", kPlain);
    EXPECT_EQ(FindRenderer(games, installed), fs::path()) << "not executable";
    fs::permissions(libexec / "plokka-midi-render", kExecutable);
    // Paths are compared by their text, so the result must have its ".." worked out and not merely
    // point to the same file.
    EXPECT_EQ(FindRenderer(games, installed), libexec / "plokka-midi-render") << "system layout";
    place(games / "plokka-midi-render", kExecutable);
    // Both places hold a renderer by now, so this shows that the one beside the program comes
    // first.
    EXPECT_EQ(FindRenderer(games, installed), games / "plokka-midi-render") << "beside";
    // Without a program folder there is nothing to start from, and the relative path must not be
    // tried from the current folder instead.
    EXPECT_EQ(FindRenderer({}, installed), fs::path()) << "no program folder";
}

}  // namespace
