#pragma once

#include <chrono>
#include <string_view>

// What the desktop's sound server says before SDL is let near it. SDL 2.26's PulseAudio driver
// copies the server's default sink and source names without checking them, and a server with
// no output has neither: the copy reads a null pointer on SDL's own threads, which the program
// cannot catch. A server that does not answer (stopped, or PipeWire's PulseAudio server without
// its session manager) keeps SDL waiting for half a minute. The program asks the server itself
// first, over a connection of its own that it gives up on at a deadline.
enum class SoundServer {
    // No PulseAudio server (PipeWire's included) could be reached: SDL's other drivers may
    // still find a device.
    kNone,
    // A server answered and has somewhere to play.
    kReady,
    // A server answered but has no default output or input: SDL must not be started on it.
    kNoOutput,
    // A server was reached but did not answer in time.
    kUnresponsive,
};

// Asks the PulseAudio server that libpulse finds (PULSE_SERVER, the client configuration, the
// user's runtime folder), never starting one, and gives up after `deadline`.
SoundServer AskSoundServer(std::chrono::milliseconds deadline);

// Whether SDL, told to use the drivers in `sdlAudioDriver` ($SDL_AUDIODRIVER, a list separated
// by commas, in any case; empty for SDL's own order), would try the PulseAudio driver.
bool SdlMayUsePulseAudio(std::string_view sdlAudioDriver);
