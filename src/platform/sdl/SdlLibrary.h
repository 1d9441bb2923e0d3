#pragma once

#ifndef SDL_MAIN_HANDLED
#define SDL_MAIN_HANDLED
#endif
#include <SDL.h>
#include <SDL_mixer.h>

// The functions of SDL2 and SDL2_mixer that the sound layer calls, looked up when the sound is
// first needed rather than linked into the program. With their dependencies (FluidSynth,
// PulseAudio, JACK, the decoders) the two libraries bring some fifty shared libraries, and
// loading them with the program kept its first window off the screen for about 18 ms more.
#define PLOKKA_SDL_FUNCTIONS(F) \
    F(SDL_SetMainReady)         \
    F(SDL_SetHint)              \
    F(SDL_InitSubSystem)        \
    F(SDL_QuitSubSystem)        \
    F(SDL_WasInit)              \
    F(SDL_Quit)                 \
    F(SDL_GetNumAudioDevices)   \
    F(SDL_Delay)                \
    F(SDL_TLSCleanup)           \
    F(SDL_GetAudioDeviceStatus) \
    F(SDL_PauseAudioDevice)     \
    F(SDL_LockAudioDevice)      \
    F(SDL_UnlockAudioDevice)    \
    F(SDL_RWFromConstMem)       \
    F(SDL_RWFromFile)           \
    F(Mix_Init)                 \
    F(Mix_Quit)                 \
    F(Mix_OpenAudio)            \
    F(Mix_QuerySpec)            \
    F(Mix_CloseAudio)           \
    F(Mix_LoadMUSType_RW)       \
    F(Mix_FreeMusic)            \
    F(Mix_PlayMusic)            \
    F(Mix_FadeInMusicPos)       \
    F(Mix_PauseMusic)           \
    F(Mix_ResumeMusic)          \
    F(Mix_HaltMusic)            \
    F(Mix_HookMusicFinished)    \
    F(Mix_LoadWAV)              \
    F(Mix_FreeChunk)            \
    F(Mix_PlayChannel)          \
    F(Mix_Playing)              \
    F(Mix_HaltChannel)

struct SdlLibrary {
#define PLOKKA_SDL_POINTER(name) decltype(&::name) name = nullptr;
    PLOKKA_SDL_FUNCTIONS(PLOKKA_SDL_POINTER)
#undef PLOKKA_SDL_POINTER
};

// The libraries, opened at the first call and kept until the program ends; null when they
// cannot be opened or lack a function, and then there is no sound. Safe on any thread: a call
// while a preload is under way waits for it.
const SdlLibrary* OpenSdlLibrary();

// Starts opening the libraries on a thread of their own, so that the first audio session finds
// them ready. The program calls it once its first window is on the screen.
void PreloadSdlLibrary();
