#include "render/MidiRenders.h"

#include <unistd.h>

#include <utility>

namespace {

constexpr const char* kRendererName = "plokka-midi-render";

}  // namespace

std::filesystem::path FindRenderer(const std::filesystem::path& programFolder,
                                   const std::filesystem::path& installed) {
    if (programFolder.empty()) return {};
    for (const auto& candidate : {programFolder / kRendererName, programFolder / installed}) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal();
    }
    return {};
}

MidiRenders::MidiRenders(std::filesystem::path renderer, MidiRenderCache cache,
                         RenderSettings settings)
    : renderer_(std::move(renderer)), cache_(std::move(cache)), settings_(std::move(settings)) {}

bool MidiRenders::Rendering() { return process_.Poll() == RenderProcess::State::kRunning; }

std::optional<std::filesystem::path> MidiRenders::Rendered(std::span<const uint8_t> midi,
                                                           double seconds) {
    if (renderer_.empty() || settings_.soundfont.empty() || cache_.Folder().empty()) {
        return std::nullopt;
    }
    const std::string key = RenderKey(midi, settings_);
    if (key.empty()) return std::nullopt;
    const uint64_t frames = RenderFrames(seconds, settings_.sampleRate);

    const auto state = process_.Poll();
    if (state != RenderProcess::State::kRunning && !renderingKey_.empty()) {
        if (state == RenderProcess::State::kFailed) failedKeys_.insert(renderingKey_);
        cache_.RemoveLock(renderingKey_);
        renderingKey_.clear();
    }
    if (auto found = cache_.Find(key, frames, settings_.sampleRate)) return found;
    if (state == RenderProcess::State::kRunning || failedKeys_.contains(key)) return std::nullopt;

    const auto slot = cache_.MakeRoom(key, frames);
    if (!slot) {
        failedKeys_.insert(key);
        return std::nullopt;
    }
    // Another copy may have finished this very render between the look and the lock.
    if (auto found = cache_.Find(key, frames, settings_.sampleRate)) return found;
    // The renderer is given the very bytes the key was made of, not the file's name, so a file
    // changed meanwhile cannot be stored under the old content's key. It holds the slot's lock
    // for as long as it runs, and no longer.
    if (!process_.Start(
            {renderer_.string(), "--soundfont", settings_.soundfont.string(), "--rate",
             std::to_string(settings_.sampleRate), "--check",
             MidiRenderCache::CheckOf(slot->Path()).string(), "-", slot->Path().string()},
            midi, slot->Lock())) {
        failedKeys_.insert(key);
        return std::nullopt;
    }
    renderingKey_ = key;
    return std::nullopt;
}
