#pragma once

class MidiRenders;

// Whether the render that `renders` runs, if any, has ended, asked every few milliseconds until a
// guard far longer than any healthy render of a test's tune: a renderer that hangs fails the
// test rather than holding it.
bool RenderingEnds(MidiRenders& renders);
