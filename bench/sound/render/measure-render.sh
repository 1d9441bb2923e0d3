#!/usr/bin/env bash
# Measures music rendered once to the cache against music synthesised live, side by side in one
# run: the render of a one-part and an eight-part General MIDI tune of a minute each (wall time,
# the renderer's processor time and peak memory, the size of the WAV), and the playback of each
# as a MIDI file (live) and as its render (from the cache): the time to open it, resident
# memory 3 s in, and processor time over the next 10 s, beside the mixer playing nothing.
# Medians of RUNS runs, on SDL's dummy audio driver, Release build. Not part of the tests.
#
# Usage: bench/sound/render/measure-render.sh [RUNS]   (builds build/bench in Release first)
set -euo pipefail
cd "$(dirname "$0")/../../.."
runs=${1:-3}
build=build/bench

echo "measure-render: building in $build (Release)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLOKKA_TESTS=OFF \
    -DPLOKKA_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target plokka-midi-render measure_midi_render measure_music_playback \
    >/dev/null

work=$(mktemp -d /tmp/plokka-measure-render-XXXXXX)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

echo "measure-render: rendering each tune $((runs + 2)) times"
"$build/measure_midi_render" "$work" $((runs + 2)) >"$work/render.txt"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Medians of the three figures of measure_music_playback over RUNS runs.
playback() {  # file
    local i
    : >"$work/play.txt"
    for i in $(seq "$runs"); do "$build/measure_music_playback" "$1" 10 >>"$work/play.txt"; done
    echo "$(awk '{ print $1 }' "$work/play.txt" | median) $(awk '{ print $2 }' "$work/play.txt" | median) $(awk '{ print $3 }' "$work/play.txt" | median)"
}

echo "measure-render: playing each file $runs times for 13 s"
floor=$(playback -)
printf '\n%-34s %10s %10s %10s\n' "" "open ms" "RSS KiB" "CPU %"
printf '%-34s %10s %10s %10s\n' "mixer open, no music" $floor
for tune in one-part eight-part; do
    printf '%-34s %10s %10s %10s\n' "$tune, live (MIDI)" $(playback "$work/$tune.mid")
    printf '%-34s %10s %10s %10s\n' "$tune, from the cache (WAV)" $(playback "$work/$tune.wav")
done
printf '\n%-34s %10s %10s %10s %12s\n' "render of a minute" "wall ms" "CPU ms" "peak KiB" "WAV bytes"
while read -r name wall cpu rss bytes; do
    printf '%-34s %10s %10s %10s %12s\n' "$name" "$wall" "$cpu" "$rss" "$bytes"
done <"$work/render.txt"
