/*
 * Checks a cache of rendered WAV files against real folders: how a render's key and the cache
 * folder are worked out, which stored files are accepted, which ones make way for a new render,
 * and what must be left alone. The tests put files in place, set their modification times to stand
 * for their last use, call the cache and then look at what remains on disk. MakeRoom hands back an
 * object that holds a name and its bytes until it is destroyed, so when that object is reset
 * matters. The folder must exist before a file is stored in it, which either Prepare or a first
 * MakeRoom sees to.
 */
#include "render/MidiRenderCache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "Rendering.h"
#include "SoundFiles.h"
#include "render/PcmWav.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr uint64_t kFrames = 1000;

// A key of the form RenderKey gives, told apart by `n`.
std::string Key(int n) {
    // Sixteen hex digits, a dash and sixteen more are 33 characters, 34 with the terminator, so 40
    // bytes hold a key uncut. Key(1) is "0000000000000001-0000000000c0ffee".
    char key[40];
    std::snprintf(key, sizeof key, "%016x-%016x", n, 0xC0FFEE);
    return key;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk and
    // the time is settled before a caller changes that time with MakeOld. A file already there is
    // emptied first.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The cache reads a file's modification time as its last use, so setting it back is enough to age
// a render. It must come after the writing, which would set the time to now again.
void MakeOld(const fs::path& path, std::chrono::minutes age) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

// Every file below `folder` with its bytes, to tell that none was removed or changed.
std::map<fs::path, std::string> Contents(const fs::path& folder) {
    std::map<fs::path, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // A link to a file is read through, so its entry holds the target's bytes. Links to
        // folders are not entered, and they count as not a file, as does a link that names
        // nothing.
        contents[entry.path()] = entry.is_regular_file() ? ReadAll(entry.path()) : "(not a file)";
    }
    return contents;
}

// Gives each test a scratch folder of its own. The cache lies one level below it, so that a test
// can also put files outside the cache and see that they stay as they were. The cache folder
// itself is not made here.
class RenderCacheTest : public ::testing::Test {
  protected:
    std::string Folder() const { return scratch_.Path("cache"); }

    // A complete render of `frames` frames stored under `key`, used `ageMinutes` ago.
    fs::path Store(const MidiRenderCache& cache, const std::string& key, uint64_t frames,
                   int ageMinutes = 0) const {
        // Writes straight to the render's name without asking MakeRoom, so a test can fill the
        // cache past what its limit would allow.
        const fs::path path = cache.Folder() / (key + ".wav");
        // This leaves the render's check beside it as well: Find accepts what Store made, yet
        // refuses a render that has no check.
        WriteRender(path, frames, kRate);
        MakeOld(path, std::chrono::minutes(ageMinutes));
        return path;
    }

    ScratchDir scratch_;
};

TEST(MusicCacheFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdgCacheHome;
        const char* home;
        const char* folder;
    };
    // An absolute XDG_CACHE_HOME wins. Unset, empty or relative, it gives way to .cache below the
    // home folder, and when the home folder is not absolute either, the answer is an empty path,
    // which the cache then refuses to use.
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
    // One bit changes and the length stays the same, so the key has to depend on the bytes of the
    // tune and not just on its size.
    changed[changed.size() - 5] ^= 1;
    EXPECT_NE(RenderKey(changed, settings), key);
    EXPECT_NE(RenderKey(tune, {soundfont, 22050}), key);
    // The same 64 bytes under another path give another key: the soundfont is not recognised by
    // its contents alone.
    EXPECT_NE(RenderKey(tune, {scratch_.Write("font2.sf2", Bytes(64, 7)), kRate}), key);
    // The soundfont keeps its path and bytes and only its time moves, which must be enough for a
    // new key. From here on `key` is out of date for these settings.
    fs::last_write_time(soundfont, fs::last_write_time(soundfont) - std::chrono::hours(1));
    EXPECT_NE(RenderKey(tune, settings), key);
    // With no soundfont to describe there is no key, and an empty string says so.
    EXPECT_EQ(RenderKey(tune, {scratch_.Path("missing.sf2"), kRate}), "");
}

TEST_F(RenderCacheTest, PrepareMakesPrivateFolders) {
    const MidiRenderCache cache(fs::path(Folder()) / "inner");
    ASSERT_TRUE(cache.Prepare());
    // Neither folder exists beforehand, so the parent that Prepare makes on the way has to be as
    // private as the cache folder itself.
    for (const fs::path& folder : {fs::path(Folder()), cache.Folder()}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    // A folder made by an earlier run is accepted as it stands, so Prepare can be called again at
    // any time.
    EXPECT_TRUE(cache.Prepare());
}

TEST_F(RenderCacheTest, AnUnusableFolderIsNoCache) {
    // A regular file stands where a folder would be made: no user, root included, can use it.
    scratch_.Write("file", Bytes{1});
    for (const fs::path& folder :
         {fs::path(scratch_.Path("file")) / "plokka", fs::path("relative/plokka"), fs::path()}) {
        // Find and MakeRoom are asked even though Prepare failed: each has to refuse the folder by
        // itself and not rely on the caller having checked.
        const MidiRenderCache cache(folder);
        EXPECT_FALSE(cache.Prepare()) << folder;
        EXPECT_FALSE(cache.MakeRoom(Key(1), kFrames)) << folder;
        EXPECT_FALSE(cache.Find(Key(1), kFrames, kRate)) << folder;
    }
}

TEST_F(RenderCacheTest, FindsACompleteRenderAndMarksItUsed) {
    const MidiRenderCache cache(Folder());
    ASSERT_TRUE(cache.Prepare());
    EXPECT_FALSE(cache.Find(Key(1), kFrames, kRate));
    // An hour of age leaves a gap that any file clock can show. A render stored just now could get
    // the same time again from Find, and the comparison below would fail.
    const fs::path path = Store(cache, Key(1), kFrames, 60);
    const auto before = fs::last_write_time(path);
    EXPECT_EQ(cache.Find(Key(1), kFrames, kRate), path);
    EXPECT_GT(fs::last_write_time(path), before);
}

TEST_F(RenderCacheTest, ADamagedRenderIsNeverUsedAndIsRemoved) {
    const std::string header = *PcmWavHeader(kFrames, kRate);
    const std::string samples(kFrames * kPcmWavBytesPerFrame, '\x11');
    std::string damagedSample = header + samples;
    // A bit flipped half way through lands in the samples. The header and the size still fit, so
    // comparing with the check is what gives it away.
    damagedSample[damagedSample.size() / 2] ^= 0x40;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The size gives away a render cut by one byte or longer by one. Those with another rate, a
    // damaged header or a damaged sample have exactly the right size and need the header or the
    // check to be read.
    const Case cases[] = {
        {"cut short", header + samples.substr(1)},
        {"header only", header},
        {"empty", ""},
        {"one byte too many", header + samples + "x"},
        {"another rate", *PcmWavHeader(kFrames, 22050) + samples},
        {"another length", *PcmWavHeader(kFrames - 1, kRate) + samples + "xxxx"},
        {"damaged header", "RIFX" + header.substr(4) + samples},
        {"damaged sample", damagedSample},
    };
    const MidiRenderCache cache(Folder());
    ASSERT_TRUE(cache.Prepare());
    const fs::path path = cache.Folder() / (Key(1) + ".wav");
    for (const auto& c : cases) {
        // The check is that of the render as it was written.
        WriteFile(MidiRenderCache::CheckOf(path), CheckTextOf(header + samples));
        // Find removes what it refuses, so each pass writes both the render and its check anew.
        WriteFile(path, c.bytes);
        EXPECT_FALSE(cache.Find(Key(1), kFrames, kRate)) << c.name;
        EXPECT_FALSE(fs::exists(path)) << c.name;
    }
    // Nor is a render whose check is missing, as one of an older renderer.
    WriteFile(path, header + samples);
    EXPECT_FALSE(cache.Find(Key(1), kFrames, kRate)) << "no check";
    EXPECT_FALSE(fs::exists(path)) << "no check";
    // A link is not followed to whatever it names.
    const fs::path target = Store(cache, Key(2), kFrames);
    // Making a link fails where a name is taken, so this also needs the Find above to have removed
    // the file.
    fs::create_symlink(target, path);
    EXPECT_FALSE(cache.Find(Key(1), kFrames, kRate));
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(RenderCacheTest, MakeRoomKeepsTheTotalUnderTheLimitDroppingTheLeastRecentlyUsed) {
    const uint64_t renderBytes = PcmWavFileSize(kFrames);
    // Room for three renders and 10 bytes to spare: a fourth fits only if one of the three goes.
    const MidiRenderCache cache(Folder(), 3 * renderBytes + 10);
    ASSERT_TRUE(cache.Prepare());
    const fs::path oldest = Store(cache, Key(1), kFrames, 30);
    const fs::path middle = Store(cache, Key(2), kFrames, 20);
    const fs::path newest = Store(cache, Key(3), kFrames, 10);
    // Used just now, so it is the most recent, whatever its age.
    ASSERT_TRUE(cache.Find(Key(1), kFrames, kRate));

    // By last use the order is now Key 2, Key 3, Key 1. Four renders are over the limit and three
    // are within it, so dropping Key 2 alone is enough.
    auto target = cache.MakeRoom(Key(4), kFrames);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Path(), cache.Folder() / (Key(4) + ".wav"));
    EXPECT_TRUE(fs::exists(oldest));
    EXPECT_FALSE(fs::exists(middle));
    EXPECT_FALSE(fs::exists(MidiRenderCache::CheckOf(middle)));
    EXPECT_TRUE(fs::exists(newest));
    // The render to come is not on disk yet, so its size is added by hand to what the cache
    // counts.
    EXPECT_LE(cache.TotalBytes() + renderBytes, cache.LimitBytes());

    // The render is made, and its room is no longer kept.
    Store(cache, Key(4), kFrames);
    target.reset();
    // Twice the frames take slightly less than two renders, as the header is written once. Of the
    // three renders stored only one can stay beside it, and Key 4 was used last.
    ASSERT_TRUE(cache.MakeRoom(Key(5), 2 * kFrames));
    EXPECT_LE(cache.TotalBytes() + PcmWavFileSize(2 * kFrames), cache.LimitBytes());
    EXPECT_TRUE(fs::exists(cache.Folder() / (Key(4) + ".wav")));
}

TEST_F(RenderCacheTest, ARenderLargerThanTheLimitIsNotMadeAndEvictsNothing) {
    // The limit is exactly one render of kFrames, so a single frame more cannot fit even in an
    // empty cache. Dropping the stored render would gain nothing, and it has to stay.
    const MidiRenderCache cache(Folder(), PcmWavFileSize(kFrames));
    ASSERT_TRUE(cache.Prepare());
    const fs::path kept = Store(cache, Key(1), kFrames);
    EXPECT_FALSE(cache.MakeRoom(Key(2), kFrames + 1));
    // So many seconds have no frame count that fits in 64 bits. The size worked out from it must
    // not wrap round to a small one that seems to fit.
    EXPECT_FALSE(cache.MakeRoom(Key(3), RenderFrames(1e300, kRate)));
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(RenderCacheTest, TheLimitHoldsToTheByte) {
    const uint64_t renderBytes = PcmWavFileSize(kFrames);
    struct Case {
        const char* name;
        uint64_t limit;
        bool made;
        bool firstKept;
    };
    // With R for the size of a render, one is stored and one is asked for. A limit of 2R keeps
    // both, as reaching the limit is allowed; 2R - 1 costs the first; R leaves room for the new
    // one alone; at R - 1 the new one can never fit, so the first is not given up for it.
    const Case cases[] = {
        {"room for exactly two", 2 * renderBytes, true, true},
        {"one byte short of two", 2 * renderBytes - 1, true, false},
        {"exactly the render", renderBytes, true, false},
        {"one byte short of the render", renderBytes - 1, false, true},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so that nothing left by the one before counts towards the
        // limit.
        ScratchDir scratch;
        const MidiRenderCache cache(scratch.Path("cache"), c.limit);
        ASSERT_TRUE(cache.Prepare()) << c.name;
        const fs::path first = Store(cache, Key(1), kFrames, 10);
        EXPECT_EQ(cache.MakeRoom(Key(2), kFrames).has_value(), c.made) << c.name;
        EXPECT_EQ(fs::exists(first), c.firstKept) << c.name;
    }
}

TEST_F(RenderCacheTest, WhatAnInterruptedRenderLeftIsRemovedOnceItIsOld) {
    const MidiRenderCache cache(Folder());
    ASSERT_TRUE(cache.Prepare());
    const fs::path kept = Store(cache, Key(9), kFrames);
    // Temporary files of renders and of checks, with endings of different lengths, and a check
    // without a render.
    const fs::path abandoned[] = {
        cache.Folder() / (Key(1) + ".wav.tmp123abcDEF"), cache.Folder() / (Key(2) + ".wav.tmp123"),
        cache.Folder() / (Key(3) + ".sum.tmp77"),
        cache.Folder() / (Key(4) + ".sum"),  // its render is gone
    };
    // This looks just like the abandoned ones but was written now, so it may belong to a render
    // still being made, and must stay.
    const fs::path fresh = cache.Folder() / (Key(5) + ".wav.tmp456def");
    for (const auto& path : abandoned) {
        WriteFile(path, "partial");
        MakeOld(path, std::chrono::hours(2));
    }
    WriteFile(fresh, "partial");
    // The check is as old as the leftovers, yet its render is still there: age alone does not
    // condemn a check.
    MakeOld(MidiRenderCache::CheckOf(kept), std::chrono::hours(2));
    // No render has to go to meet this limit, so the leftovers are cleared for their age and not
    // for want of room.
    cache.EvictTo(cache.LimitBytes());
    for (const auto& path : abandoned) EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(MidiRenderCache::CheckOf(kept)));
    // The total is exactly one render: neither its check nor the fresh temporary file is counted.
    EXPECT_EQ(cache.TotalBytes(), PcmWavFileSize(kFrames));
}

TEST_F(RenderCacheTest, OnlyTheCachesOwnFilesAreEverRemoved) {
    const MidiRenderCache cache(Folder());
    ASSERT_TRUE(cache.Prepare());
    const fs::path outside = scratch_.Path("outside");
    fs::create_directory(outside);
    WriteRender(outside / (Key(1) + ".wav"), kFrames, kRate);
    WriteFile(outside / "song.mp3", "music");
    const fs::path inside = cache.Folder();
    // The endings are ones the cache uses, apart from the letter's, but no name starts with a key.
    // They are made old so that it is not their freshness that saves them.
    for (const char* name : {"letter.odt", "notes.wav", "song.wav.tmp123abc", "x.sum"}) {
        WriteFile(inside / name, name);
        MakeOld(inside / name, std::chrono::hours(2));
    }
    // Here the key is right and the ending is not, which must be enough to leave the file alone.
    WriteFile(inside / (Key(2) + ".wav.old"), "a copy the player made");
    MakeOld(inside / (Key(2) + ".wav.old"), std::chrono::hours(2));
    // Links at a render's name, at a temporary one and at a check's, and a folder at a
    // render's name.
    fs::create_symlink(outside / (Key(1) + ".wav"), inside / (Key(1) + ".wav"));
    fs::create_symlink(outside / "song.mp3", inside / (Key(2) + ".wav.tmp99"));
    fs::create_symlink(outside / (Key(1) + ".sum"), inside / (Key(3) + ".sum"));
    // For Key 5 nothing but the lock's name is taken. That alone makes MakeRoom refuse the key
    // further down.
    fs::create_symlink(outside / "song.mp3", inside / (Key(5) + ".lock"));
    fs::create_directory(inside / (Key(4) + ".wav"));
    WriteFile(inside / (Key(4) + ".wav") / "photo.jpg", "photo");
    const auto before = Contents(scratch_.Path(""));

    // A limit of zero asks for every render to go, the strongest demand the cache can be given.
    cache.EvictTo(0);
    EXPECT_FALSE(cache.Find(Key(1), kFrames, kRate));
    EXPECT_FALSE(cache.Find(Key(4), kFrames, kRate));
    // Nothing could be rendered under a name where a link or a folder stands.
    EXPECT_FALSE(cache.MakeRoom(Key(1), kFrames));
    EXPECT_FALSE(cache.MakeRoom(Key(4), kFrames));
    EXPECT_FALSE(cache.MakeRoom(Key(5), kFrames));
    // The comparison covers the files outside as well, and shows that the refused calls added
    // nothing, not even a lock file.
    EXPECT_EQ(Contents(scratch_.Path("")), before);
    EXPECT_EQ(cache.TotalBytes(), 0u);
}

// A cache folder that another user could have put there, or could write in, is not used at all:
// none of what it holds is played, changed or removed.
TEST_F(RenderCacheTest, AFolderThatIsNotThePlayersOwnIsNoCache) {
    struct Case {
        const char* name;
        // Turns `files` into a cache folder at `folder` with the fault the case is about. It
        // returns false where that cannot be set up, and the case is then skipped.
        std::function<bool(const fs::path& files, const fs::path& folder)> make;
    };
    const Case cases[] = {
        {"a link to a folder of the player's files",
         [](const fs::path& files, const fs::path& folder) {
             fs::create_symlink(files, folder);
             return true;
         }},
        {"writable by its group",
         [](const fs::path& files, const fs::path& folder) {
             // Moving the folder keeps what is in it, so the cache meets renders under proper keys
             // and has only the folder itself to object to.
             fs::rename(files, folder);
             ::chmod(folder.c_str(), 0770);
             return true;
         }},
        {"writable by everyone, sticky",
         [](const fs::path& files, const fs::path& folder) {
             // The sticky bit keeps users from removing each other's files, but anyone can still
             // add one, so such a folder is refused too.
             fs::rename(files, folder);
             ::chmod(folder.c_str(), 01777);
             return true;
         }},
        {"owned by another user",
         [](const fs::path& files, const fs::path& folder) {
             const passwd* nobody = ::getpwnam("nobody");
             // Giving a folder away takes root's rights, so for other users this case cannot be
             // made.
             if (::geteuid() != 0 || nobody == nullptr) return false;
             fs::rename(files, folder);
             return ::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
         }},
    };
    for (const auto& c : cases) {
        ScratchDir scratch;
        const fs::path files = scratch.Path("files");
        fs::create_directory(files);
        WriteRender(files / (Key(1) + ".wav"), kFrames, kRate);
        WriteRender(files / (Key(2) + ".wav"), kFrames, kRate);
        for (const char* name : {"letter.odt", "song.mp3", "recording.wav"}) {
            WriteFile(files / name, name);
            MakeOld(files / name, std::chrono::hours(2));
        }
        WriteFile(files / (Key(3) + ".wav.tmp1"), "partial");
        MakeOld(files / (Key(3) + ".wav.tmp1"), std::chrono::hours(2));
        const fs::path folder = scratch.Path("cache");
        if (!c.make(files, folder)) {
            std::printf("skipped \"%s\": only root can give a folder to another user\n", c.name);
            continue;
        }
        // Taken after `make`, which moves the files or adds a link, so that only what the cache
        // does can show as a difference.
        const auto before = Contents(scratch.Path(""));
        // Two renders are stored under a limit of one, and an old partial file lies beside them. A
        // cache that accepted the folder would have had reason to remove something.
        const MidiRenderCache cache(folder, PcmWavFileSize(kFrames));
        EXPECT_FALSE(cache.Prepare()) << c.name;
        EXPECT_FALSE(cache.Find(Key(1), kFrames, kRate)) << c.name;
        EXPECT_FALSE(cache.MakeRoom(Key(4), kFrames)) << c.name;
        cache.EvictTo(0);
        EXPECT_EQ(cache.TotalBytes(), 0u) << c.name;
        EXPECT_EQ(Contents(scratch.Path("")), before) << c.name;
    }
}

TEST_F(RenderCacheTest, ARenderIsMadeByOneCacheAtATime) {
    const MidiRenderCache cache(Folder());
    // Two objects on one folder stand for two running copies of the program. What keeps them apart
    // must lie in the folder, as they share nothing in memory.
    const MidiRenderCache otherCopy(Folder());
    auto slot = cache.MakeRoom(Key(1), kFrames);
    ASSERT_TRUE(slot);
    EXPECT_FALSE(otherCopy.MakeRoom(Key(1), kFrames));
    EXPECT_TRUE(otherCopy.MakeRoom(Key(2), kFrames));
    // Letting go of the slot frees the name, although no render was made under it.
    slot.reset();
    EXPECT_TRUE(otherCopy.MakeRoom(Key(1), kFrames));

    // While another copy makes room, none is made, and nothing is waited for.
    const int folder = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // This lock on the folder itself is the one the cache takes while it makes room. It belongs to
    // the open file and not to the process, so it shuts out the cache even within this test.
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    Store(cache, Key(3), kFrames);
    EXPECT_FALSE(cache.MakeRoom(Key(4), kFrames));
    // Without the lock nothing may be removed, so the stored render outlasts even a limit of zero.
    cache.EvictTo(0);
    EXPECT_EQ(cache.TotalBytes(), PcmWavFileSize(kFrames));
    ::close(folder);
    EXPECT_TRUE(cache.MakeRoom(Key(4), kFrames));
}

TEST_F(RenderCacheTest, TheLimitCountsTheRendersBeingMade) {
    const uint64_t renderBytes = PcmWavFileSize(kFrames);
    // Room for two renders, R bytes each. Key 1 stored and Key 2 being made fill it. Key 3 then
    // pushes out Key 1, and Key 4 finds two renders being made and nothing left to drop.
    const MidiRenderCache cache(Folder(), 2 * renderBytes);
    const MidiRenderCache otherCopy(Folder(), 2 * renderBytes);
    ASSERT_TRUE(cache.Prepare());
    const fs::path stored = Store(cache, Key(1), kFrames, 10);
    auto making = cache.MakeRoom(Key(2), kFrames);
    ASSERT_TRUE(making);
    EXPECT_TRUE(fs::exists(stored));
    // The render being made and this one take the whole limit.
    const auto alsoMaking = otherCopy.MakeRoom(Key(3), kFrames);
    ASSERT_TRUE(alsoMaking);
    EXPECT_FALSE(fs::exists(stored));
    EXPECT_FALSE(cache.MakeRoom(Key(4), kFrames));
    // Nothing stored is left to remove, and the room held for renders being made is not given
    // back, so Key 4 is refused again.
    cache.EvictTo(renderBytes);
    EXPECT_FALSE(otherCopy.MakeRoom(Key(4), kFrames));
    // Once made, a render counts as itself, and the room kept for it is free.
    WriteRender(making->Path(), kFrames, kRate);
    making.reset();
    EXPECT_EQ(cache.TotalBytes(), renderBytes);
    // Key 3 still holds its R bytes. Even without the stored Key 2, a render one frame longer than
    // R would take the total past 2R.
    EXPECT_FALSE(cache.MakeRoom(Key(4), kFrames + 1));
}

TEST(RenderFrames, RoundsToTheNearestFrameAndRefusesWhatNoFileHolds) {
    EXPECT_EQ(RenderFrames(1.0, 44100), 44100u);
    // This comes to 1.5 frames, which is rounded up to 2.
    EXPECT_EQ(RenderFrames(0.5 / 44100 * 3, 44100), 2u);
    // The largest number stands for a length that cannot be rendered. The size checks then refuse
    // it like any other render that is too long.
    EXPECT_EQ(RenderFrames(-1.0, 44100), UINT64_MAX);
    EXPECT_EQ(RenderFrames(std::nan(""), 44100), UINT64_MAX);
    // A year is 31,536,000 seconds, or 1,390,737,600,000 frames, far more bytes than the 32-bit
    // size field of a WAV file can count, so no header is given.
    EXPECT_FALSE(PcmWavHeader(RenderFrames(24.0 * 3600 * 365, 44100), 44100));
}

}  // namespace
