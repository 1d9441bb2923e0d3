#include "app/Startup.h"

#include <unistd.h>

#include <string>
#include <system_error>

namespace {

const std::filesystem::path& OrWorkingDirectory(const std::filesystem::path& folder) {
    static const std::filesystem::path kWorkingDirectory = ".";
    return folder.empty() ? kWorkingDirectory : folder;
}

}  // namespace

bool FolderIsWritable(const std::filesystem::path& folder) {
    // "/." makes a path that names a file fail as well: it is no folder to put files in. Search
    // permission is needed to reach the files in it, write permission to make and rename them.
    const std::filesystem::path inside = OrWorkingDirectory(folder) / ".";
    return ::access(inside.c_str(), W_OK | X_OK) == 0;
}

Startup::Startup(SharedState& state, HighScores& highScores, SettingsFile& settings, Sound& sound,
                 Dialogs& dialogs, std::filesystem::path folder, FolderCheck folderIsWritable)
    : state_(state),
      highScores_(highScores),
      settings_(settings),
      sound_(sound),
      dialogs_(dialogs),
      folder_(std::move(folder)),
      folderIsWritable_(std::move(folderIsWritable)) {}

std::string Startup::FolderMessage(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::path shown = std::filesystem::absolute(OrWorkingDirectory(folder), ignored);
    if (shown.empty()) shown = OrWorkingDirectory(folder);
    return "Plokka cannot write to " + shown.lexically_normal().string() +
           ", so your settings and high scores will not be kept after you quit Plokka.\n\n"
           "Install Plokka in a folder of your own to keep them.";
}

Startup::Outcome Startup::Run() {
    const Outcome outcome = LoadFiles();
    // Told after the load, so the files are read (and a good plkconfig.ini kept) as usual, and
    // only once: the load runs once per run.
    if (folderIsWritable_ && !folderIsWritable_(folder_)) {
        dialogs_.Message(FolderMessage(folder_), kFolderTitle);
    }
    return outcome;
}

Startup::Outcome Startup::LoadFiles() {
    state_.Rnd.SeedFromClock();
    // A score file that cannot be opened leaves the table blank in memory; it is no reason to
    // replace the settings file, which may be perfectly good.
    highScores_.OpenScoreFile(folder_);
    if (!settings_.LoadSettings()) {
        // The defaults have sound off, so there is nothing for the device check to switch off.
        return settings_.WriteDefaultSettings() ? Outcome::DefaultsWritten
                                                : Outcome::DefaultsInMemoryOnly;
    }
    sound_.CheckSoundDevice();
    return Outcome::SettingsLoaded;
}
