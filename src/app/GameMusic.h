#pragma once

#include "platform/qt/QtTimer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlMusicDecoder.h"
#include "sound/MusicRun.h"

// The parts that the game's music runs on, made before the run that refers to them.
struct GameMusicParts {
    explicit GameMusicParts(SdlAudio& audio) : decoder(audio) {}
    SdlMusicDecoder decoder;
    QtTimer end{QtTimer::DuringEffects::kRuns};
    QtTimer later{QtTimer::DuringEffects::kRuns};
    QtTimer renderLook{QtTimer::DuringEffects::kRuns};
};

// The game's background music as the program plays it: the music run over the SDL decoder and
// Qt's timers. The session, and the renders when given, must outlive it.
class GameMusic : private GameMusicParts, public MusicRun {
  public:
    explicit GameMusic(SdlAudio& audio, MidiRenders* renders = nullptr)
        : GameMusicParts(audio), MusicRun(decoder, end, later, renderLook, renders) {}
};
