#pragma once

#include <filesystem>

#include "scores/HighScores.h"
#include "settings/SettingsFile.h"
#include "shared/SharedState.h"
#include "sound/Sound.h"

// The main menu's load: everything that persists between runs is read here, once per run.
//
// The random source is seeded from the clock, Highscore.dat is opened and kept open, the
// settings are read from plkconfig.ini and the sound device is checked. When the settings cannot
// be read the recovery writes default settings instead, and the device check is skipped (the
// defaults have sound off). A high-score file that cannot be opened does not run the recovery:
// the table stays blank in memory and a good plkconfig.ini is kept. When the recovery cannot
// write the file the run goes on with the defaults in memory.
class Startup {
  public:
    Startup(SharedState& state, HighScores& highScores, SettingsFile& settings, Sound& sound,
            std::filesystem::path folder);

    // Which of the three paths the load took.
    enum class Outcome { SettingsLoaded, DefaultsWritten, DefaultsInMemoryOnly };

    Outcome Run();

  private:
    SharedState& state_;
    HighScores& highScores_;
    SettingsFile& settings_;
    Sound& sound_;
    std::filesystem::path folder_;
};
