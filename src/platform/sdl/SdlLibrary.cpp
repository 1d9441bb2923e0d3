#include "platform/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include <future>
#include <mutex>

namespace {

// SDL2_mixer's name for the dynamic loader; the mixer brings SDL2 itself as a dependency, so
// its handle finds the functions of both.
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

const SdlLibrary* Load() {
    void* handle = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static SdlLibrary library;
    bool complete = true;
#define PLOKKA_SDL_LOOKUP(name)                                               \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    complete = complete && library.name;
    PLOKKA_SDL_FUNCTIONS(PLOKKA_SDL_LOOKUP)
#undef PLOKKA_SDL_LOOKUP
    // The handle stays open for the whole run: the audio thread runs inside the libraries.
    return complete ? &library : nullptr;
}

std::once_flag loadOnce;
const SdlLibrary* loaded = nullptr;

// The preload's thread; its destructor at exit waits for a load still under way, so the
// program never unloads while the loader works.
std::future<void> preload;

}  // namespace

const SdlLibrary* OpenSdlLibrary() {
    std::call_once(loadOnce, [] { loaded = Load(); });
    return loaded;
}

void PreloadSdlLibrary() {
    static std::once_flag started;
    std::call_once(started,
                   [] { preload = std::async(std::launch::async, [] { OpenSdlLibrary(); }); });
}
