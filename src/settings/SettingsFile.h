#pragma once

#include <filesystem>

#include "platform/Dialogs.h"
#include "shared/SharedState.h"

// The player's settings and plkconfig.ini, the file in the program's folder that keeps them.
class SettingsFile {
public:
    SettingsFile(SharedState& state, std::filesystem::path folder, Dialogs& dialogs);

    // Reads all seventeen settings. False on any failure (no file, too few items, a value out
    // of range or not of its kind); the settings read before the failure keep their new values.
    bool LoadSettings();

    // Gives every setting its default (random colours) and writes the file. False when the file
    // could not be written; the defaults stay in memory either way.
    bool WriteDefaultSettings();

    // Writes the current settings. When the file cannot be written, or a sound-file name cannot
    // be stored in it, says so in a message box, leaves the old file as it was and returns false.
    bool SaveSettings();

private:
    SharedState& state_;
    std::filesystem::path folder_;
    Dialogs& dialogs_;
};
