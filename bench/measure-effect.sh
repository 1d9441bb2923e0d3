#!/usr/bin/env bash
# Measures what a long or huge game-over effect does to the real program: the game window is
# hidden and shown again while the effect plays, and the times until it is drawn again and until
# the "Game Over" box shows are taken from the screen, from the moment it was shown again; the
# program's peak memory is read at the end. Not part of the tests.
#
# Usage: bench/measure-effect.sh PROGRAM EFFECT.wav [SECONDS]
#   PROGRAM  a built plokka (it is copied into a folder of its own with the sound files made by
#            plokka_make_sound_files beside it in the same build folder)
#   SECONDS  how long to wait for the redraw at most (default 120)
set -euo pipefail
program=$(realpath "$1")
effect=$(realpath "$2")
limit=${3:-120}
make_files="$(dirname "$program")/bench/sound/plokka_make_sound_files"
[ -x "$make_files" ] || make_files="$(dirname "$program")/plokka_make_sound_files"

work=$(mktemp -d /tmp/plokka-effect-XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -br >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&3
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

folder="$work/game"
mkdir -p "$folder"
cp "$program" "$folder/plokka"
"$make_files" "$folder"
{
    for colour in 0 255 65280 16711680 65535 16776960 16711935 8421504; do
        printf '%s\r\n' "$colour"
    done
    printf '"%s"\r\n' "$folder/music.mid"
    for k in 1 2 3 4; do printf '"%s"\r\n' "$folder/effect$k.wav"; done
    printf '"%s"\r\n#TRUE#\r\n90\r\n88\r\n' "$effect"
} >"$folder/plkconfig.ini"

wait_window() {  # name
    for _ in $(seq 500); do
        xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 && return 0
        sleep 0.02
    done
    echo "measure: no window $1" >&2
    exit 1
}
pixel() { import -window root -crop 1x1+"$1"+"$2" -depth 8 txt:- | tail -n 1 | awk '{ print $3 }'; }

"$folder/plokka" >/dev/null 2>&1 &
app_pid=$!
title=$(wait_window '^Plokka$')
sleep 0.5
xdotool windowfocus --sync "$title" key p
menu=$(wait_window '^Main Menu$')
xdotool mousemove --window "$menu" 52 56 click 1
sleep 0.5
game=$(wait_window '^Plokka$')
# Every piece is pushed straight down at its spawn point until the well is full to the top.
xdotool windowfocus --sync "$game"
for _ in $(seq 12); do
    xdotool key --delay 5 --repeat 25 Down
done
sleep 2
eval "$(xdotool getwindowgeometry --shell "$game")"
probe_x=$((X + 5))
probe_y=$((Y + 5))
drawn=$(pixel "$probe_x" "$probe_y")
xdotool windowunmap --sync "$game"
start=$(date +%s.%N)
xdotool windowmap "$game"
redrawn=""
while [ "$(echo "$(date +%s.%N) - $start < $limit" | bc)" = 1 ]; do
    if [ "$(pixel "$probe_x" "$probe_y")" = "$drawn" ]; then
        redrawn=$(echo "$(date +%s.%N) - $start" | bc)
        break
    fi
done
boxed=""
while [ "$(echo "$(date +%s.%N) - $start < $limit" | bc)" = 1 ]; do
    if xdotool search --onlyvisible --name '^Loser$' >/dev/null 2>&1; then
        boxed=$(echo "$(date +%s.%N) - $start" | bc)
        break
    fi
    sleep 0.05
done
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status")
echo "redrawn after: ${redrawn:-more than $limit} s; \"Game Over\" box after: ${boxed:-more than $limit} s; peak RSS: $((peak / 1024)) MiB"
