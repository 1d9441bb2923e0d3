#pragma once

#include <filesystem>
#include <string>

#include "app/FileLocations.h"
#include "platform/Dialogs.h"
#include "scores/HighScores.h"
#include "settings/SettingsFile.h"
#include "shared/SharedState.h"
#include "sound/Sound.h"

// The main menu's load: everything that persists between runs is read here, once per run.
//
// The random source is seeded from the clock, the table is read from Highscore.dat (a folder
// without one gets a file holding a blank table; the file is reached through its path at every
// later use), the settings are read from plkconfig.ini and the sound device is checked. When the
// settings cannot be read the recovery writes default settings instead, and the device check is
// skipped (the defaults have sound off). A high-score file that cannot be read does not run the
// recovery: the table stays blank in memory and a good plkconfig.ini is kept. When the recovery
// cannot write the file the run goes on with the defaults in memory.
//
// The files' folders are made ready first (see FileLocations). When a file has no folder it may
// write, the game still runs on what could be read, and the load ends by telling the player
// once that settings and scores will not be kept.
class Startup {
  public:
    Startup(SharedState& state, HighScores& highScores, SettingsFile& settings, Sound& sound,
            Dialogs& dialogs, FileLocations locations);

    // Which of the three paths the load took.
    enum class Outcome { SettingsLoaded, DefaultsWritten, DefaultsInMemoryOnly };

    Outcome Run();

    static constexpr const char* kFolderTitle = "Plokka";

    // The message shown when a file's folder cannot be written.
    static std::string FolderMessage(const std::filesystem::path& folder);

  private:
    Outcome LoadFiles();

    SharedState& state_;
    HighScores& highScores_;
    SettingsFile& settings_;
    Sound& sound_;
    Dialogs& dialogs_;
    FileLocations locations_;
};
