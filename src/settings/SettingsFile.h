#pragma once

#include <filesystem>
#include <utility>

#include "platform/Dialogs.h"
#include "shared/FileAccess.h"
#include "shared/SharedState.h"

// The player's settings and plkconfig.ini, the file that keeps them, in the folder FileLocations
// chose (beside the program, or the player's own configuration folder).
// The folder is fixed when the object is made: a later change of the working directory (the
// file dialog may make one) does not move the file.
class SettingsFile {
  public:
    SettingsFile(SharedState& state, std::filesystem::path folder, Dialogs& dialogs);

    static constexpr const char* kFileName = "plkconfig.ini";

    // Reads all seventeen settings. False on any failure (no file, too few items, a value out
    // of range or not of its kind); the settings read before the failure keep their new values.
    bool LoadSettings();

    // Gives every setting its default (random colours) and writes the file. False when the file
    // could not be written; the defaults stay in memory either way, and no message is shown.
    bool WriteDefaultSettings();

    // Writes the current settings. When the file cannot be written, or a sound-file name cannot
    // be stored in it, says so in a message box, leaves the old file as it was and returns false.
    bool SaveSettings();

    const std::filesystem::path& FilePath() const { return path_; }

    // Told of each step of every later write of the file.
    void ObserveWrites(ReplaceObserver observer) { observer_ = std::move(observer); }

    // The most a settings file is read for: far more than seventeen items with six long paths
    // need, and little enough that a huge or endless file cannot exhaust the memory.
    static constexpr size_t kReadLimit = 1 << 20;

  private:
    SharedState& state_;
    std::filesystem::path path_;
    Dialogs& dialogs_;
    ReplaceObserver observer_;
};
