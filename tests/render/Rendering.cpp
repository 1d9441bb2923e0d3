/*
 * Gives the render tests a bounded wait for rendering to end and ready-made files: a PCM WAV of
 * constant bytes and the check text computed from those same bytes, header included.
 */
#include "Rendering.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "render/MidiRenderCache.h"
#include "render/MidiRenders.h"
#include "render/PcmWav.h"
#include "render/RenderCheck.h"

bool RenderingEnds(MidiRenders& renders) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (renders.Rendering()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string CheckTextOf(const std::string& bytes) {
    RenderCheck check;
    check.Add(bytes);
    return check.Text() + "\n";
}

void WriteRender(const std::filesystem::path& path, uint64_t frames, int sampleRate) {
    const std::string bytes =
        *PcmWavHeader(frames, sampleRate) + std::string(frames * kPcmWavBytesPerFrame, '\x11');
    // The check goes down first, so once a file appears at `path` its check is already beside it.
    std::ofstream(MidiRenderCache::CheckOf(path), std::ios::binary) << CheckTextOf(bytes);
    std::ofstream(path, std::ios::binary) << bytes;
}
