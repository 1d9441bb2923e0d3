#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class MidiRenders;

// Whether the render that `renders` runs, if any, has ended, asked every few milliseconds until a
// guard far longer than any healthy render of a test's tune: a renderer that hangs fails the
// test rather than holding it.
bool RenderingEnds(MidiRenders& renders);

// The check the renderer writes beside a render of these bytes.
std::string CheckTextOf(const std::string& bytes);

// A complete render of `frames` frames at `sampleRate`, with its check beside it, at `path`, as
// the renderer leaves one.
void WriteRender(const std::filesystem::path& path, uint64_t frames, int sampleRate);
