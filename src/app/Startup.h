#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/Dialogs.h"
#include "scores/HighScores.h"
#include "settings/SettingsFile.h"
#include "shared/SharedState.h"
#include "sound/Sound.h"

// Whether this run may make and replace files in the folder. plkconfig.ini is saved through a
// new file renamed over the old one and Highscore.dat is created there, so a folder that takes
// no new files keeps neither.
using FolderCheck = std::function<bool(const std::filesystem::path& folder)>;

// The check the program uses: the system's own access rules for the user running the program
// (a folder of another user's or on a read-only disk fails it, and so does a path that is no
// folder). An empty folder stands for the working directory, as it does for the two files.
bool FolderIsWritable(const std::filesystem::path& folder);

// The main menu's load: everything that persists between runs is read here, once per run.
//
// The random source is seeded from the clock, Highscore.dat is opened and kept open, the
// settings are read from plkconfig.ini and the sound device is checked. When the settings cannot
// be read the recovery writes default settings instead, and the device check is skipped (the
// defaults have sound off). A high-score file that cannot be opened does not run the recovery:
// the table stays blank in memory and a good plkconfig.ini is kept. When the recovery cannot
// write the file the run goes on with the defaults in memory.
//
// When the folder cannot be written the game still runs on what could be read, and the load
// ends by telling the player once that settings and scores will not be kept.
class Startup {
  public:
    Startup(SharedState& state, HighScores& highScores, SettingsFile& settings, Sound& sound,
            Dialogs& dialogs, std::filesystem::path folder,
            FolderCheck folderIsWritable = FolderIsWritable);

    // Which of the three paths the load took.
    enum class Outcome { SettingsLoaded, DefaultsWritten, DefaultsInMemoryOnly };

    Outcome Run();

    static constexpr const char* kFolderTitle = "Plokka";

    // The message shown when the folder cannot be written.
    static std::string FolderMessage(const std::filesystem::path& folder);

  private:
    Outcome LoadFiles();

    SharedState& state_;
    HighScores& highScores_;
    SettingsFile& settings_;
    Sound& sound_;
    Dialogs& dialogs_;
    std::filesystem::path folder_;
    FolderCheck folderIsWritable_;
};
