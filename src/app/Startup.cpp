#include "app/Startup.h"

Startup::Startup(SharedState& state, HighScores& highScores, SettingsFile& settings, Sound& sound,
                 std::filesystem::path folder)
    : state_(state),
      highScores_(highScores),
      settings_(settings),
      sound_(sound),
      folder_(std::move(folder)) {}

Startup::Outcome Startup::Run() {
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
