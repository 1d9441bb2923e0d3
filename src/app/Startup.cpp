#include "app/Startup.h"

#include <string>

#include "shared/FileAccess.h"

Startup::Startup(SharedState& state, HighScores& highScores, SettingsFile& settings, Sound& sound,
                 Dialogs& dialogs, FileLocations locations)
    : state_(state),
      highScores_(highScores),
      settings_(settings),
      sound_(sound),
      dialogs_(dialogs),
      locations_(std::move(locations)) {}

std::string Startup::FolderMessage(const std::filesystem::path& folder) {
    const std::filesystem::path shown = AbsoluteFolder(FolderOrWorkingDirectory(folder));
    return "Plokka cannot write to " + shown.lexically_normal().string() +
           ", so your settings and high scores will not be kept after you quit Plokka.\n\n"
           "Make that folder writable, or install Plokka in a folder of your own, to keep them.";
}

Startup::Outcome Startup::Run() {
    const std::optional<std::filesystem::path> unwritable = locations_.Prepare();
    const Outcome outcome = LoadFiles();
    // Told after the load, so the files are read (and a good plkconfig.ini kept) as usual, and
    // only once: the load runs once per run.
    if (unwritable) dialogs_.Message(FolderMessage(*unwritable), kFolderTitle);
    return outcome;
}

Startup::Outcome Startup::LoadFiles() {
    state_.Rnd.SeedFromClock();
    // A score file that cannot be opened leaves the table blank in memory; it is no reason to
    // replace the settings file, which may be perfectly good.
    highScores_.OpenScoreFile(locations_.ScoreFolder());
    if (!settings_.LoadSettings()) {
        // The defaults have sound off, so there is nothing for the device check to switch off.
        return settings_.WriteDefaultSettings() ? Outcome::DefaultsWritten
                                                : Outcome::DefaultsInMemoryOnly;
    }
    sound_.CheckSoundDevice();
    return Outcome::SettingsLoaded;
}
