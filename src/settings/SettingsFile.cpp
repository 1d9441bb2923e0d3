/*
 * Moves the settings between the shared state and their file. Loading and saving both go through a
 * Settings copy, which is parsed from or written as text, and ReplaceFileAtomically puts the text
 * on disk. Only SaveSettings tells the player of a failure; the other two just return false.
 */
#include "settings/SettingsFile.h"

#include <string>
#include <system_error>

#include "settings/SettingsFormat.h"
#include "shared/FileAccess.h"

namespace {

constexpr const char* kNotSavedTitle = "Settings not saved";

}  // namespace

SettingsFile::SettingsFile(SharedState& state, std::filesystem::path folder, Dialogs& dialogs)
    : state_(state), path_(AbsoluteFolder(folder) / kFileName), dialogs_(dialogs) {}

bool SettingsFile::LoadSettings() {
    std::string bytes;
    if (ReadFileStart(path_, kReadLimit, bytes)) return false;
    // Parsing starts from the current values, so a setting not reached keeps its own: if the
    // fourth colour is bad, the first three change and the rest stay.
    Settings settings = SettingsOf(state_);
    const bool complete = ReadSettings(bytes, settings);
    ApplySettings(settings, state_);
    return complete;
}

bool SettingsFile::WriteDefaultSettings() {
    Settings defaults;
    for (int32_t& colour : defaults.Colours) colour = state_.Rnd.Below(16777216);
    ApplySettings(defaults, state_);
    return !ReplaceFileAtomically(path_, WriteSettings(defaults), observer_);
}

bool SettingsFile::SaveSettings() {
    const Settings settings = SettingsOf(state_);
    // Checked before anything is written, so a refused name leaves the file untouched; the slot
    // number picks the label the message shows.
    if (const auto slot = UnstorableMusicFile(settings)) {
        dialogs_.Message(std::string("The settings were not saved: the name of the sound file "
                                     "for \"") +
                             kSoundSlotLabels[*slot] +
                             "\" contains a double quote or a line break, which the settings "
                             "file cannot hold.\n\nChoose a file whose name has neither, then "
                             "save again.",
                         kNotSavedTitle);
        return false;
    }
    if (const std::error_code error =
            ReplaceFileAtomically(path_, WriteSettings(settings), observer_)) {
        dialogs_.Message("The settings could not be saved to " + path_.string() + " (" +
                             error.message() +
                             ").\n\nThe file keeps the settings it had before; the changes "
                             "stay in effect until the program ends.",
                         kNotSavedTitle);
        return false;
    }
    return true;
}
