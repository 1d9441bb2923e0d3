#include "render/MidiRenderCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <string>

#include "SoundFiles.h"
#include "render/PcmWav.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr uint64_t kFrames = 1000;

class RenderCacheTest : public ::testing::Test {
  protected:
    std::string Folder() const { return scratch_.Path("cache"); }

    // A complete render of `frames` frames stored under `key`, used `ageMinutes` ago.
    fs::path Store(const MidiRenderCache& cache, const std::string& key, uint64_t frames,
                   int ageMinutes = 0) const {
        const fs::path path = cache.Folder() / (key + ".wav");
        WriteFile(path, *PcmWavHeader(frames, kRate) +
                            std::string(frames * kPcmWavBytesPerFrame, '\x11'));
        fs::last_write_time(path,
                            fs::file_time_type::clock::now() - std::chrono::minutes(ageMinutes));
        return path;
    }

    static void WriteFile(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    ScratchDir scratch_;
};

TEST(MusicCacheFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdgCacheHome;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/var/cache/ann", "/home/ann", "/var/cache/ann/plokka"},
        {nullptr, "/home/ann", "/home/ann/.cache/plokka"},
        {"", "/home/ann", "/home/ann/.cache/plokka"},
        {"relative/cache", "/home/ann", "/home/ann/.cache/plokka"},
        {nullptr, nullptr, ""},
        {"", "relative/home", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MusicCacheFolder(c.xdgCacheHome, c.home), fs::path(c.folder))
            << (c.xdgCacheHome ? c.xdgCacheHome : "(unset)") << ", "
            << (c.home ? c.home : "(unset)");
    }
}

TEST_F(RenderCacheTest, KeyChangesWithTheContentAndWhatDecidesTheSound) {
    const std::string soundfont = scratch_.Write("font.sf2", Bytes(64, 7));
    const Bytes tune = NotesMidi({{0, 200}});
    const RenderSettings settings{soundfont, kRate};
    const std::string key = RenderKey(tune, settings);
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(RenderKey(Bytes(tune), settings), key);
    // Through a link to it, the soundfont is the same.
    fs::create_symlink(soundfont, scratch_.Path("link.sf2"));
    EXPECT_EQ(RenderKey(tune, {scratch_.Path("link.sf2"), kRate}), key);

    Bytes changed = tune;
    changed[changed.size() - 5] ^= 1;
    EXPECT_NE(RenderKey(changed, settings), key);
    EXPECT_NE(RenderKey(tune, {soundfont, 22050}), key);
    EXPECT_NE(RenderKey(tune, {scratch_.Write("font2.sf2", Bytes(64, 7)), kRate}), key);
    fs::last_write_time(soundfont, fs::last_write_time(soundfont) - std::chrono::hours(1));
    EXPECT_NE(RenderKey(tune, settings), key);
    EXPECT_EQ(RenderKey(tune, {scratch_.Path("missing.sf2"), kRate}), "");
}

TEST_F(RenderCacheTest, PrepareMakesPrivateFolders) {
    const MidiRenderCache cache(fs::path(Folder()) / "inner");
    ASSERT_TRUE(cache.Prepare());
    for (const fs::path& folder : {fs::path(Folder()), cache.Folder()}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_TRUE(cache.Prepare());
}

TEST_F(RenderCacheTest, AnUnusableFolderIsNoCache) {
    // A regular file stands where a folder would be made: no user, root included, can use it.
    scratch_.Write("file", Bytes{1});
    for (const fs::path& folder :
         {fs::path(scratch_.Path("file")) / "plokka", fs::path("relative/plokka"), fs::path()}) {
        const MidiRenderCache cache(folder);
        EXPECT_FALSE(cache.Prepare()) << folder;
        EXPECT_FALSE(cache.MakeRoom("key", kFrames)) << folder;
        EXPECT_FALSE(cache.Find("key", kFrames, kRate)) << folder;
    }
}

TEST_F(RenderCacheTest, FindsACompleteRenderAndMarksItUsed) {
    const MidiRenderCache cache(Folder());
    ASSERT_TRUE(cache.Prepare());
    EXPECT_FALSE(cache.Find("tune", kFrames, kRate));
    const fs::path path = Store(cache, "tune", kFrames, 60);
    const auto before = fs::last_write_time(path);
    EXPECT_EQ(cache.Find("tune", kFrames, kRate), path);
    EXPECT_GT(fs::last_write_time(path), before);
}

TEST_F(RenderCacheTest, ADamagedRenderIsNeverUsedAndIsRemoved) {
    const std::string header = *PcmWavHeader(kFrames, kRate);
    const std::string samples(kFrames * kPcmWavBytesPerFrame, '\x11');
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut short", header + samples.substr(1)},
        {"header only", header},
        {"empty", ""},
        {"one byte too many", header + samples + "x"},
        {"another rate", *PcmWavHeader(kFrames, 22050) + samples},
        {"another length", *PcmWavHeader(kFrames - 1, kRate) + samples + "xxxx"},
        {"damaged header", "RIFX" + header.substr(4) + samples},
    };
    const MidiRenderCache cache(Folder());
    ASSERT_TRUE(cache.Prepare());
    for (const auto& c : cases) {
        const fs::path path = cache.Folder() / "tune.wav";
        WriteFile(path, c.bytes);
        EXPECT_FALSE(cache.Find("tune", kFrames, kRate)) << c.name;
        EXPECT_FALSE(fs::exists(path)) << c.name;
    }
    // A link is not followed to whatever it names.
    const fs::path target = Store(cache, "elsewhere", kFrames);
    fs::create_symlink(target, cache.Folder() / "tune.wav");
    EXPECT_FALSE(cache.Find("tune", kFrames, kRate));
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(RenderCacheTest, MakeRoomKeepsTheTotalUnderTheLimitDroppingTheLeastRecentlyUsed) {
    const uint64_t renderBytes = PcmWavFileSize(kFrames);
    const MidiRenderCache cache(Folder(), 3 * renderBytes + 10);
    ASSERT_TRUE(cache.Prepare());
    const fs::path oldest = Store(cache, "oldest", kFrames, 30);
    const fs::path middle = Store(cache, "middle", kFrames, 20);
    const fs::path newest = Store(cache, "newest", kFrames, 10);
    // Used just now, so it is the most recent, whatever its age.
    ASSERT_TRUE(cache.Find("oldest", kFrames, kRate));

    const auto target = cache.MakeRoom("next", kFrames);
    ASSERT_TRUE(target);
    EXPECT_EQ(*target, cache.Folder() / "next.wav");
    EXPECT_TRUE(fs::exists(oldest));
    EXPECT_FALSE(fs::exists(middle));
    EXPECT_TRUE(fs::exists(newest));
    EXPECT_LE(cache.TotalBytes() + renderBytes, cache.LimitBytes());

    Store(cache, "next", kFrames);
    ASSERT_TRUE(cache.MakeRoom("last", 2 * kFrames));
    EXPECT_LE(cache.TotalBytes() + PcmWavFileSize(2 * kFrames), cache.LimitBytes());
    EXPECT_TRUE(fs::exists(cache.Folder() / "next.wav"));
}

TEST_F(RenderCacheTest, ARenderLargerThanTheLimitIsNotMadeAndEvictsNothing) {
    const MidiRenderCache cache(Folder(), PcmWavFileSize(kFrames));
    ASSERT_TRUE(cache.Prepare());
    const fs::path kept = Store(cache, "kept", kFrames);
    EXPECT_FALSE(cache.MakeRoom("huge", kFrames + 1));
    EXPECT_FALSE(cache.MakeRoom("endless", RenderFrames(1e300, kRate)));
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(RenderCacheTest, WhatAnInterruptedRenderLeftIsRemovedOnceItIsOld) {
    const MidiRenderCache cache(Folder());
    ASSERT_TRUE(cache.Prepare());
    const fs::path abandoned = cache.Folder() / "tune.wav.tmp123abc";
    const fs::path fresh = cache.Folder() / "other.wav.tmp456def";
    WriteFile(abandoned, "partial");
    WriteFile(fresh, "partial");
    fs::last_write_time(abandoned, fs::file_time_type::clock::now() - std::chrono::hours(2));
    cache.EvictTo(cache.LimitBytes());
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(cache.TotalBytes(), 0u);
}

TEST(RenderFrames, RoundsToTheNearestFrameAndRefusesWhatNoFileHolds) {
    EXPECT_EQ(RenderFrames(1.0, 44100), 44100u);
    EXPECT_EQ(RenderFrames(0.5 / 44100 * 3, 44100), 2u);
    EXPECT_EQ(RenderFrames(-1.0, 44100), UINT64_MAX);
    EXPECT_EQ(RenderFrames(std::nan(""), 44100), UINT64_MAX);
    EXPECT_FALSE(PcmWavHeader(RenderFrames(24.0 * 3600 * 365, 44100), 44100));
}

}  // namespace
