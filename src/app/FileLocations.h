#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Whether this run may make and replace files in the folder. plkconfig.ini is saved through a
// new file renamed over the old one and Highscore.dat is created there, so a folder that takes
// no new files keeps neither.
using FolderCheck = std::function<bool(const std::filesystem::path& folder)>;

// The check the program uses: the system's own access rules for the user running the program
// (a folder of another user's or on a read-only disk fails it, and so does a path that is no
// folder). An empty folder stands for the working directory, as it does for the two files.
bool FolderIsWritable(const std::filesystem::path& folder);

// The environment variables that name the player's own folders, each empty when unset.
struct UserFolderVariables {
    std::string home;         // HOME
    std::string configHome;   // XDG_CONFIG_HOME
    std::string dataHome;     // XDG_DATA_HOME
    std::string cacheHome{};  // XDG_CACHE_HOME
    // The soundfonts the mixer is given: SDL_SOUNDFONTS, and whether SDL_FORCE_SOUNDFONTS is 1.
    std::string soundfonts{};
    bool forceSoundfonts = false;
};

// What the music's renders need (see MidiRenders): the renderer beside the program or where the
// install puts it, the player's cache folder and the soundfont the mixer loads; each empty when
// there is none, and MIDI is then always synthesised live.
struct MusicPlaces {
    std::filesystem::path renderer;
    std::filesystem::path cacheFolder;
    std::filesystem::path soundfont;
};

UserFolderVariables ReadUserFolderVariables();

// Where plkconfig.ini, Highscore.dat and the music's renders live for this run, decided once at
// start-up.
//
// Where the program's own folder can be written (the per-user install, a build folder) both
// files stay beside the program. Where it cannot (a system install or a package), plkconfig.ini
// lives in $XDG_CONFIG_HOME/plokka and Highscore.dat in $XDG_DATA_HOME/plokka, by default
// ~/.config/plokka and ~/.local/share/plokka; a variable that is empty or not an absolute path
// counts as unset, as the base directory rules ask. Without a usable HOME either, a file has no
// place of its own and stays beside the program.
class FileLocations {
  public:
    static FileLocations Choose(const std::filesystem::path& programFolder,
                                const UserFolderVariables& variables, FolderCheck isWritable);

    const std::filesystem::path& ConfigFolder() const { return config_.folder; }
    const std::filesystem::path& ScoreFolder() const { return scores_.folder; }
    const MusicPlaces& Music() const { return music_; }

    // Run by the main menu's load before either file is opened. Makes each missing per-user
    // folder with mode 0700, and gives a file that does not exist there yet the bytes of a
    // readable file of its name beside the program (so a packager can ship a starting table).
    // Returns the folder that cannot be written, if any (plkconfig.ini's when neither can): a
    // per-user folder that could not be made or written, or the program's own folder where a
    // file has no other place.
    std::optional<std::filesystem::path> Prepare() const;

  private:
    struct Place {
        std::filesystem::path folder;
        const char* fileName;
        bool perUser;
    };

    FileLocations(std::filesystem::path programFolder, bool programFolderWritable, Place config,
                  Place scores, MusicPlaces music, FolderCheck isWritable);

    bool PreparePlace(const Place& place) const;

    std::filesystem::path programFolder_;
    bool programFolderWritable_;
    Place config_;
    Place scores_;
    MusicPlaces music_;
    FolderCheck isWritable_;
};
