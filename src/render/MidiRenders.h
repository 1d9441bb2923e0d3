#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "render/MidiRenderCache.h"
#include "render/RenderProcess.h"

// The renderer of a program in `programFolder`: beside it, as in the build folder and the
// player's own install, or else at `installed`, relative to that folder, where the build's
// install layout puts it (../libexec/plokka/plokka-midi-render below /usr/games). Empty when
// neither is an executable.
std::filesystem::path FindRenderer(const std::filesystem::path& programFolder,
                                   const std::filesystem::path& installed);

// MIDI music rendered once, in a child process, into the render cache, for a music player that
// would otherwise synthesise it live. Lives on the player's thread and never blocks it: a
// render runs in the background and is looked for again when the music is next opened.
class MidiRenders {
  public:
    // `renderer` is the executable that renders one file (plokka-midi-render).
    MidiRenders(std::filesystem::path renderer, MidiRenderCache cache, RenderSettings settings);

    // The complete render of the MIDI bytes, whose music lasts `seconds`, when the cache holds
    // one. Otherwise starts rendering it (unless a render is running already, this music could
    // not be rendered before, or another copy of the program is rendering it or making room in
    // the cache at this moment: it then plays live for the rest of the run, unless that copy's
    // render comes) and gives nothing: the caller plays the music live meanwhile. Nothing, and
    // no render, when there is no renderer, soundfont or cache folder.
    std::optional<std::filesystem::path> Rendered(std::span<const uint8_t> midi, double seconds);

    // Whether a render is running; once it has ended, the next Rendered() of its music gives
    // the render, or nothing again if it failed.
    bool Rendering();

  private:
    std::filesystem::path renderer_;
    MidiRenderCache cache_;
    RenderSettings settings_;
    RenderProcess process_;
    std::string renderingKey_;
    // Music whose render failed in this run is played live for the rest of it.
    std::set<std::string> failedKeys_;
};
