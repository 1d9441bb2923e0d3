#include "Rendering.h"

#include <chrono>
#include <thread>

#include "render/MidiRenders.h"

bool RenderingEnds(MidiRenders& renders) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (renders.Rendering()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
