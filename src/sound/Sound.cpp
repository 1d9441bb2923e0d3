/*
 * Plays music and effects by file index from the shared state, reading its flags afresh at each
 * call, so music already sounding runs to its end after SoundOn is cleared.
 */
#include "sound/Sound.h"

Sound::Sound(SharedState& state, MusicPlayer& MMc1, WavePlayer& wavePlayer, Dialogs& dialogs)
    : state_(state), MMc1_(MMc1), wavePlayer_(wavePlayer), dialogs_(dialogs) {
    MMc1_.SetCompletionHandler([this](int) { RestartMusic(); });
}

void Sound::StartMusic() {
    if (!state_.SoundOn || state_.GameHalted) return;
    MMc1_.SetFileName(state_.MusicFiles[0]);
    MMc1_.Command("open");
    MMc1_.Command("play");
}

void Sound::RestartMusic() {
    if (state_.GameHalted || !state_.SoundOn) return;
    // At the end position "play" alone would sound nothing; reopening moves back to the start.
    MMc1_.Command("close");
    MMc1_.Command("open");
    MMc1_.Command("Play");
}

void Sound::PlayEffect(int16_t k) {
    if (!state_.SoundOn || k < 1 || k > 5 || effectPlaying_) return;
    // Set before the wait, because events served during it can call back in here.
    effectPlaying_ = true;
    wavePlayer_.PlayAndWait(state_.MusicFiles[k]);
    effectPlaying_ = false;
}

void Sound::CheckSoundDevice() {
    if (wavePlayer_.OutputDeviceCount() < 1) {
        state_.SoundOn = false;
        dialogs_.Message("No Soung", "No");
    }
}
