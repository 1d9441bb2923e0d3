#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// The decoder and output of the one piece of background music the game plays at a time; the
// rules of what plays when live above it (see MusicRun). Lives on the user-interface thread.
// Every Load replaces the decoder there was.
class MusicDecoder {
  public:
    virtual ~MusicDecoder() = default;

    // A decoder of music held in memory: a MIDI file for the synthesiser, or a file of another
    // kind for the mixer's own decoders. The bytes must stay unchanged while the decoder lives.
    // False, and no decoder, when there is no output or the bytes cannot be decoded.
    virtual bool LoadBytes(std::span<const uint8_t> bytes, bool midi) = 0;
    // A decoder that streams the WAV file at `path` from the disk.
    virtual bool LoadFile(const std::string& path) = 0;
    // While music plays, goes over to a decoder of the WAV file at `path`, a render of the same
    // music, playing from `seconds` into it, and frees the one that played; false, and the music
    // playing on as it was, when the file cannot be decoded. Whole seconds: the mixer's WAV
    // decoder seeks to no finer place.
    virtual bool GoOverTo(const std::string& path, int seconds) = 0;
    // Frees the decoder, if there is one.
    virtual void Free() = 0;

    // Plays the decoder from its start; false when it cannot (its output was lost, say: a new
    // decoder may play).
    virtual bool Play() = 0;
    // Pauses and resumes the music where it is.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Silences the music; its end is not reported.
    virtual void Halt() = 0;

    // Called on the user-interface thread, from its event loop and never from inside a call
    // above, when music started by Play has reached its end by itself: not after Halt, Free or
    // another Play.
    virtual void SetEndHandler(std::function<void()> onEnd) = 0;
};
