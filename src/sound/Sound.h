#pragma once

#include <cstdint>

#include "platform/Dialogs.h"
#include "platform/MusicPlayer.h"
#include "platform/WavePlayer.h"
#include "shared/SharedState.h"

// The game's use of sound: the looping background music, the effects that mark cleared rows
// and the end of a game, and the start-up check for an output device. Silent while SoundOn is
// false; the music is neither started nor restarted while a game is halted.
class Sound {
  public:
    // Takes over the player's completion notification: each end of the music runs RestartMusic.
    Sound(SharedState& state, MusicPlayer& MMc1, WavePlayer& wavePlayer, Dialogs& dialogs);

    // Opens MusicFiles(0) and plays it; the last step of the game window's load.
    void StartMusic();
    // Plays the music again from its start each time it has reached its end.
    void RestartMusic();
    // Plays MusicFiles(k), k from 1 to 5, and returns when it has ended. The windows are served
    // while it plays; an effect asked for meanwhile is not played.
    void PlayEffect(int16_t k);
    // Switches sound off for the run, and says so, when there is no output device.
    void CheckSoundDevice();

  private:
    SharedState& state_;
    MusicPlayer& MMc1_;
    WavePlayer& wavePlayer_;
    Dialogs& dialogs_;
    bool effectPlaying_ = false;
};
