#!/usr/bin/env bash
# Measures the whole program side by side with its floor, and the game's and the sound layer's
# benchmarks, in one run; prints one table with the goals. Not part of the tests.
#
# The program runs on a private X server (Xvfb, SDL's dummy audio driver) beside the floor: a
# minimal Qt Widgets program of one window and one button, built in the same Release build with
# the same flags (bench/program/Floor.cpp). Windows are timed from the X server's own events by
# bench/program/XWatch.cpp: mapped (MapNotify) and first drawn into (DAMAGE).
#   start     from the start of the process to the title window mapped (and drawn): medians of
#             41 starts of the program, the floor and a second floor, taken in turn; each ends
#             at its first window
# and medians of RUNS runs, each of:
#   continue  from a key pressed on the title window to the main menu mapped (and drawn): the
#             sound session, both files, the device check; the floor replaces its window
#   rss       resident memory 3 s into a game with music (the floor: its idle window)
#   cpu       processor time over 10 s of that game at level 0 (the floor: idle)
# and, in three more runs with sound off, the game's processor time without the synthesiser.
# The music of those runs is synthesised live, as before the render cache: the program's folder
# holds no renderer. Beside them, with the renderer in the folder and a cache of the run's own
# (filled by the warm-up run), the same game plays the music from its render (RUNS runs), and a
# game with a General MIDI tune of eight parts plays it live and from its render (three runs
# each); the loop gap is measured live and rendered.
# The second floor's button is sized to its text before its window shows, as a window whose
# controls fit their text is.
#   options, high scores   from the click on the main menu's button to the window mapped (and
#             drawn), the window made at that showing: medians of 41 runs of each, taken in turn
#             with a floor whose button opens a window of three labels and three text boxes
#             (bench/program/SecondWindowFloor.cpp); the click comes a second after the start
# The first game of a new tune: the eight-part tune, the renderer beside the program, a cache
# folder of its own and empty, the game started as a player quick off the mark would (the title's
# key after half a second, Play! half a second later); then the same program again, its cache
# now filled (a later game), and the same game with sound off (RUNS runs of each):
#   play      from the click on Play! to the game window mapped (and drawn)
#   rss, cpu  as above, 3 s into that game and over the next 10 s
#
# Usage: bench/measure-program.sh [RUNS]   (at least 7; builds build/bench in Release first)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
[ "$runs" -ge 7 ] || { echo "measure: RUNS must be at least 7" >&2; exit 1; }
build=build/bench
quiet_runs=3
# One start takes some 30 ms, and starts of the same program differ by more than 10 ms (the
# floor's own from 23 to 35 ms in one run of seven): far more than the start goal's margin of
# some 4 ms, so the start figures are medians of many.
start_runs=41
# The click to a window drawn takes 5 to 15 ms and strays by several ms from one start to the
# next, as the start does.
click_runs=41

for tool in Xvfb xdotool xdpyinfo cmake ninja; do
    command -v "$tool" >/dev/null || { echo "measure: $tool is missing" >&2; exit 1; }
done

echo "measure: building in $build (Release)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLOKKA_TESTS=OFF \
    -DPLOKKA_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target plokka plokka_floor plokka_floor_window plokka_xwatch plokka_make_sound_files \
    plokka-midi-render bench_game bench_sound measure_music_gap >/dev/null

work=$(mktemp -d /tmp/plokka-measure-XXXXXX)
xvfb_pid=""
app_pid=""
watch_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$watch_pid" ]; then wait "$watch_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 140 240); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break
        sleep 0.05
    done
    if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "measure: no free display" >&2; exit 1; }

export SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_CACHE_HOME="$work/cache"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
ticks=$(getconf CLK_TCK)
xwatch="$build/plokka_xwatch"

# Starts a program under the watcher; sets app_pid, watch_pid and started ("mapped drawn").
start_program() {  # window-name program [argument...]
    local out="$work/started" name=$1 mapped drawn
    shift
    : >"$out"
    "$xwatch" start "$name" "$@" >"$out" 2>"$work/watch.err" &
    watch_pid=$!
    while [ ! -s "$out" ]; do
        kill -0 "$watch_pid" 2>/dev/null || { cat "$work/watch.err" >&2; exit 1; }
        sleep 0.01
    done
    read -r app_pid mapped drawn <"$out"
    started="$mapped $drawn"
}

# Ends the program with SIGTERM, as a logout would; one that does not end within 5 s is killed
# and named.
stop_program() {
    kill "$app_pid"
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "measure: the program did not end on SIGTERM" >&2
        kill -9 "$app_pid"
    fi
    wait "$watch_pid" 2>/dev/null || true
    app_pid=""
    watch_pid=""
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# The game's RSS in KiB 3 s after now, and the share of a core it takes over the next 10 s, in
# per cent.
game_rss_and_cpu() {
    local rss cpu0 cpu1
    sleep 3
    rss=$(rss_kib "$app_pid")
    cpu0=$(cpu_ticks "$app_pid")
    sleep 10
    cpu1=$(cpu_ticks "$app_pid")
    echo "$rss $(awk -v d=$((cpu1 - cpu0)) -v t="$ticks" 'BEGIN { printf "%.2f", 100 * d / t / 10 }')"
}

# One run. Prints "start_mapped start_drawn continue_mapped continue_drawn rss_kib cpu_percent".
measure() {  # program first-window next-window after-next
    local program=$1 first=$2 next=$3 continued game
    start_program "$first" "$program"
    sleep 0.5
    continued=$("$xwatch" key "$first" p "$next")
    "$4"
    game=$(game_rss_and_cpu)
    stop_program
    echo "$started $continued $game"
}

# One start, ended as soon as the window is drawn. Prints "mapped drawn".
measure_start() {  # window-name program [argument...]
    start_program "$@"
    stop_program
    echo "$started"
}

# Starts the program in the folder, leaves the title with a key after half a second and clicks
# the main menu's button at x half a second later; the program keeps running. Sets clicked to
# "mapped drawn" of the window the click opens.
click_from_menu() {  # folder x next-window
    start_program Plokka "$1/plokka"
    sleep 0.5
    "$xwatch" key Plokka p "Main Menu" >/dev/null
    sleep 0.5
    clicked=$("$xwatch" click "Main Menu" "$2" 56 "$3")
}

# The main menu's click on a button, a second after the start, to the window it opens; the
# floor's click on its one button. Each prints "mapped drawn".
measure_click() {  # x next-window
    click_from_menu "$work/game" "$1" "$2"
    stop_program
    echo "$clicked"
}
measure_floor_click() {
    start_program "Floor Menu" "$build/plokka_floor_window"
    sleep 1
    "$xwatch" click "Floor Menu" 172 56 "Floor Window"
    stop_program
}

# A game started as a quick player would, with the given cache folder. Prints "play_mapped
# play_drawn rss_kib cpu_percent".
quick_game() {  # folder cache-folder
    local game
    XDG_CACHE_HOME=$2 click_from_menu "$1" 52 Plokka
    game=$(game_rss_and_cpu)
    stop_program
    echo "$clicked $game"
}

# Plays from the main menu; the game's window is named as the title window was.
start_game() {
    local menu
    menu=$(xdotool search --onlyvisible --name '^Main Menu$' | head -n 1)
    xdotool mousemove --window "$menu" 52 56 click 1
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name '^Plokka$' >/dev/null 2>&1 && return 0
        sleep 0.02
    done
    echo "measure: the game did not start" >&2
    exit 1
}
stay() { :; }

# A folder with the program, sound files and a plkconfig.ini with sound on (or off); with the
# renderer beside the program when asked, and the music of one part or eight.
make_folder() {  # folder sound [live|rendered] [one-part|eight-parts]
    local folder=$1 k
    mkdir -p "$folder"
    cp "$build/plokka" "$folder/plokka"
    if [ "${3:-live}" = rendered ]; then cp "$build/plokka-midi-render" "$folder/"; fi
    if [ "${4:-one-part}" = eight-parts ]; then
        "$build/plokka_make_sound_files" "$folder" eight-parts
    else
        "$build/plokka_make_sound_files" "$folder"
    fi
    {
        for colour in 0 255 65280 16711680 65535 16776960 16711935 8421504; do
            printf '%s\r\n' "$colour"
        done
        printf '"%s"\r\n' "$folder/music.mid"
        for k in 1 2 3 4 5; do printf '"%s"\r\n' "$folder/effect$k.wav"; done
        printf '%s\r\n90\r\n88\r\n' "$2"
    } >"$folder/plkconfig.ini"
}

make_folder "$work/game" '#TRUE#'
make_folder "$work/quiet" '#FALSE#'
make_folder "$work/rendered" '#TRUE#' rendered
make_folder "$work/eight" '#TRUE#' live eight-parts
make_folder "$work/eight-rendered" '#TRUE#' rendered eight-parts
make_folder "$work/eight-quiet" '#FALSE#' rendered eight-parts

echo "measure: a warm-up run of each (the files are created, the caches filled)"
measure "$work/game/plokka" Plokka "Main Menu" start_game >/dev/null
measure "$build/plokka_floor" Floor "Floor Next" stay >/dev/null
measure "$work/rendered/plokka" Plokka "Main Menu" start_game >/dev/null
measure "$work/eight-rendered/plokka" Plokka "Main Menu" start_game >/dev/null
echo "measure: $start_runs starts each of the program, the floor and the floor sized to text"
: >"$work/start-program.txt"
: >"$work/start-floor.txt"
: >"$work/start-sized.txt"
for i in $(seq "$start_runs"); do
    measure_start Plokka "$work/game/plokka" >>"$work/start-program.txt"
    measure_start Floor "$build/plokka_floor" >>"$work/start-floor.txt"
    measure_start Floor "$build/plokka_floor" --sized >>"$work/start-sized.txt"
done
renders=$(find "$XDG_CACHE_HOME/plokka" -name '*.wav' 2>/dev/null | wc -l)
[ "$renders" -eq 2 ] || { echo "measure: the warm-up left $renders renders, not 2" >&2; exit 1; }

: >"$work/program.txt"
: >"$work/floor.txt"
: >"$work/quiet.txt"
: >"$work/rendered.txt"
: >"$work/eight.txt"
: >"$work/eight-rendered.txt"
for i in $(seq "$runs"); do
    measure "$work/game/plokka" Plokka "Main Menu" start_game >>"$work/program.txt"
    measure "$work/rendered/plokka" Plokka "Main Menu" start_game >>"$work/rendered.txt"
    measure "$build/plokka_floor" Floor "Floor Next" stay >>"$work/floor.txt"
    echo "measure: run $i of $runs: program $(tail -n 1 "$work/program.txt"), rendered music $(tail -n 1 "$work/rendered.txt"), floor $(tail -n 1 "$work/floor.txt")"
done
for i in $(seq "$quiet_runs"); do
    measure "$work/quiet/plokka" Plokka "Main Menu" start_game >>"$work/quiet.txt"
    measure "$work/eight/plokka" Plokka "Main Menu" start_game >>"$work/eight.txt"
    measure "$work/eight-rendered/plokka" Plokka "Main Menu" start_game >>"$work/eight-rendered.txt"
    echo "measure: run $i of $quiet_runs: sound off $(tail -n 1 "$work/quiet.txt"), eight parts live $(tail -n 1 "$work/eight.txt"), rendered $(tail -n 1 "$work/eight-rendered.txt")"
done

echo "measure: $click_runs clicks each on Options and High Score, and on the floor's button"
: >"$work/click-options.txt"
: >"$work/click-scores.txt"
: >"$work/click-floor.txt"
for i in $(seq "$click_runs"); do
    measure_click 172 "Game Options" >>"$work/click-options.txt"
    measure_floor_click >>"$work/click-floor.txt"
    measure_click 308 "Plokka Highscores!" >>"$work/click-scores.txt"
done

echo "measure: $runs first games of a new tune, each with a later game, and with sound off"
: >"$work/first.txt"
: >"$work/later.txt"
: >"$work/first-quiet.txt"
for i in $(seq "$runs"); do
    mkdir "$work/cache-first-$i"
    quick_game "$work/eight-rendered" "$work/cache-first-$i" >>"$work/first.txt"
    quick_game "$work/eight-rendered" "$work/cache-first-$i" >>"$work/later.txt"
    quick_game "$work/eight-quiet" "$work/cache-first-$i" >>"$work/first-quiet.txt"
    renders=$(find "$work/cache-first-$i/plokka" -name '*.wav' 2>/dev/null | wc -l)
    echo "measure: run $i of $runs: first game $(tail -n 1 "$work/first.txt"), later $(tail -n 1 "$work/later.txt"), sound off $(tail -n 1 "$work/first-quiet.txt"); $renders render in the cache"
done

echo "measure: the game's benchmarks"
"$build/bench_game" --benchmark_format=json --benchmark_out="$work/game.json" \
    --benchmark_out_format=json >/dev/null
echo "measure: the sound layer's benchmarks and the music's loop gap"
"$build/bench_sound" --benchmark_format=json --benchmark_out="$work/sound.json" \
    --benchmark_out_format=json >/dev/null
"$build/measure_music_gap" >"$work/gap.txt" 2>"$work/gap.err"
"$build/measure_music_gap" 6 500 rendered >"$work/gap-rendered.txt" 2>"$work/gap-rendered.err"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$2" '{ print $c }' "$work/$1.txt" | median; }

# A benchmark's figure from Google Benchmark's JSON: the real time in microseconds, or a counter.
benchmark() {  # file name field
    python3 - "$work/$1.json" "$2" "$3" <<'EOF'
import json, sys
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"] == sys.argv[2]:
        field = sys.argv[3]
        value = b[field] * scale[b["time_unit"]] if field == "real_time" else b[field]
        print(f"{value:.2f}")
        break
EOF
}

# One row: the figure, the program's value, the floor's (or -), the ratio, the goal and whether
# the program meets it. The goal is an upper bound on the ratio (x) or on the value itself.
row() {  # name unit program floor goal-kind goal
    awk -v n="$1" -v u="$2" -v p="$3" -v f="$4" -v k="$5" -v g="$6" 'BEGIN {
        r = (f != "-" && f > 0) ? p / f : -1
        ratio = (r >= 0) ? sprintf("%.2f", r) : "-"
        if (k == "x") { goal = sprintf("ratio <= %s", g); met = (r >= 0 && r <= g) }
        else if (k == "<") { goal = sprintf("< %s %s", g, u); met = (p < g) }
        else { goal = "-"; met = -1 }
        printf "%-44s %10s %10s %7s  %-16s %s\n", n " (" u ")", p, f, ratio, goal,
            (met < 0) ? "" : (met ? "met" : "MISSED") }'
}

gap=$(awk '/^largest gap/ { print $3 }' "$work/gap.txt")
gap_rendered=$(awk '/^largest gap/ { print $3 }' "$work/gap-rendered.txt")
echo "measure: machine load before the table: $(cut -d ' ' -f 1-3 /proc/loadavg) ($(nproc) cores)"
echo
echo "measure: medians of $runs runs (sound off and eight parts: $quiet_runs; starts: $start_runs; clicks: $click_runs), Release, Xvfb, SDL dummy audio"
printf "%-44s %10s %10s %7s  %-16s %s\n" figure program floor ratio goal ""
row "start to title mapped" ms "$(column start-program 1)" "$(column start-floor 1)" x 1.15
row "start to title drawn" ms "$(column start-program 2)" "$(column start-floor 2)" x 1.0
row "start to title mapped, floor sized to text" ms "$(column start-program 1)" "$(column start-sized 1)" - -
row "start to title drawn, floor sized to text" ms "$(column start-program 2)" "$(column start-sized 2)" - -
row "main menu to options mapped" ms "$(column click-options 1)" "$(column click-floor 1)" - -
row "main menu to options drawn" ms "$(column click-options 2)" "$(column click-floor 2)" x 1.5
row "main menu to high scores mapped" ms "$(column click-scores 1)" "$(column click-floor 1)" - -
row "main menu to high scores drawn" ms "$(column click-scores 2)" "$(column click-floor 2)" x 1.5
row "title to main menu mapped" ms "$(column program 3)" "$(column floor 3)" "<" 50
row "title to main menu drawn" ms "$(column program 4)" "$(column floor 4)" - -
row "RSS in a game with music, live" KiB "$(column program 5)" "$(column floor 5)" - -
row "RSS in a game with music, rendered" KiB "$(column rendered 5)" "$(column floor 5)" x 1.3
row "RSS in a game, sound off" KiB "$(column quiet 5)" "$(column floor 5)" - -
row "RSS, rendered music against sound off" KiB "$(column rendered 5)" "$(column quiet 5)" x 1.05
row "RSS, live music against sound off" KiB "$(column program 5)" "$(column quiet 5)" - -
row "RSS, eight parts rendered against sound off" KiB "$(column eight-rendered 5)" "$(column quiet 5)" x 1.05
row "RSS, eight parts live against sound off" KiB "$(column eight 5)" "$(column quiet 5)" - -
row "CPU, 10 s of a game at level 0, sound off" % "$(column quiet 6)" "$(column floor 6)" "<" 0.5
row "CPU, 10 s of a game at level 0, music" % "$(column program 6)" "$(column floor 6)" - -
row "CPU, 10 s of that game, music rendered" % "$(column rendered 6)" "$(column floor 6)" - -
row "CPU, 10 s, eight parts live" % "$(column eight 6)" "$(column floor 6)" - -
row "CPU, 10 s, eight parts rendered" % "$(column eight-rendered 6)" "$(column floor 6)" "<" 0.5
row "Play! to game drawn, new tune, against off" ms "$(column first 2)" "$(column first-quiet 2)" x 1.2
row "Play! to game drawn, later game, against off" ms "$(column later 2)" "$(column first-quiet 2)" - -
row "RSS 3 s into a new tune's game, against off" KiB "$(column first 3)" "$(column first-quiet 3)" x 1.10
row "CPU, the next 10 s, a new tune's game" % "$(column first 4)" "$(column first-quiet 4)" "<" 0.5
row "RSS 3 s into a later game, against off" KiB "$(column later 3)" "$(column first-quiet 3)" x 1.05
row "CPU, the next 10 s, a later game" % "$(column later 4)" "$(column first-quiet 4)" "<" 0.5
row "drop tick" us "$(benchmark game DropTick/1 real_time)" - "<" 10
row "key press (move)" us "$(benchmark game KeyMove/1 real_time)" - "<" 10
row "key press (turn)" us "$(benchmark game KeyTurn/1 real_time)" - "<" 10
row "settle clearing four rows" us "$(benchmark game SettleFourRows/1 real_time)" - "<" 20
row "settle clearing four rows, at 2x" us "$(benchmark game SettleFourRows/2 real_time)" - "<" 50
row "PlayEffect overhead over a 100 ms wave" ms "$(benchmark sound PlayEffect100ms/iterations:30/manual_time overhead_ms)" - "<" 20
row "audio session open" ms "$(benchmark sound OpenAudio/iterations:50/manual_time real_time | awk '{ printf "%.2f", $1 / 1000 }')" - - -
row "MIDI file open (soundfont load)" ms "$(benchmark sound OpenMidiFile/iterations:30/manual_time real_time | awk '{ printf "%.2f", $1 / 1000 }')" - - -
row "music loop gap (largest), live" ms "$gap" - "<" 100
row "music loop gap (largest), rendered" ms "$gap_rendered" - "<" 100

# The middle half of the starts, to show how far one start strays from the median.
quartiles() { sort -g | awk '{ v[NR] = $1 } END { printf "%s to %s", v[int((NR + 3) / 4)], v[int((3 * NR + 1) / 4)] }'; }
echo "measure: start to title mapped, middle half of the starts: program" \
    "$(awk '{ print $1 }' "$work/start-program.txt" | quartiles) ms, floor" \
    "$(awk '{ print $1 }' "$work/start-floor.txt" | quartiles) ms"

# ---- Sound on a real sound server --------------------------------------------------------
# The program's processor time on PulseAudio (a server of its own with a null sink, run as a
# plain process; as root it warns and runs), at the main menu and in a game at level 0, with
# Sound off and with Sound on but nothing to play (no sound files), beside the floor's. In clock
# ticks over 10 s: the goal is within one tick of the floor.
pulse_pid=""
stop_pulse() {
    if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null || true; wait "$pulse_pid" 2>/dev/null || true; fi
}
trap 'stop_pulse; cleanup' EXIT

if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
    pulse_dir="$work/pulse"
    mkdir -m 700 "$pulse_dir"
    HOME="$pulse_dir" XDG_RUNTIME_DIR="$pulse_dir" pulseaudio -n --daemonize=no \
        --exit-idle-time=-1 --disable-shm=yes -L module-null-sink \
        -L "module-native-protocol-unix socket=$pulse_dir/socket auth-anonymous=1" \
        >"$work/pulse.log" 2>&1 &
    pulse_pid=$!
    export PULSE_SERVER="unix:$pulse_dir/socket" SDL_AUDIODRIVER=pulseaudio
    for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
    pactl info >/dev/null 2>&1 || { echo "measure: the PulseAudio server did not start" >&2; exit 1; }

    # A folder whose settings have no sound file at all, with sound on or off.
    make_silent_folder() {  # folder sound
        mkdir -p "$1"
        cp "$build/plokka" "$1/plokka"
        {
            for colour in 0 255 65280 16711680 65535 16776960 16711935 8421504; do
                printf '%s\r\n' "$colour"
            done
            for _ in 0 1 2 3 4 5; do printf '""\r\n'; done
            printf '%s\r\n90\r\n88\r\n' "$2"
        } >"$1/plkconfig.ini"
    }
    make_silent_folder "$work/pulse-on" '#TRUE#'
    make_silent_folder "$work/pulse-off" '#FALSE#'

    # One run: "menu_ticks game_ticks streams", the streams the server held in the game.
    pulse_run() {  # folder
        local t0 t1 t2 t3 streams
        start_program Plokka "$1/plokka"
        sleep 0.5
        "$xwatch" key Plokka p "Main Menu" >/dev/null
        sleep 2
        t0=$(cpu_ticks "$app_pid"); sleep 10; t1=$(cpu_ticks "$app_pid")
        start_game
        sleep 2
        t2=$(cpu_ticks "$app_pid"); sleep 10; t3=$(cpu_ticks "$app_pid")
        streams=$(pactl list short sink-inputs | wc -l)
        stop_program
        echo "$((t1 - t0)) $((t3 - t2)) $streams"
    }
    pulse_floor() {
        local t0 t1
        start_program Floor "$build/plokka_floor"
        sleep 2.5
        t0=$(cpu_ticks "$app_pid"); sleep 10; t1=$(cpu_ticks "$app_pid")
        stop_program
        echo "$((t1 - t0))"
    }
    : >"$work/pulse-on.txt"
    : >"$work/pulse-off.txt"
    : >"$work/pulse-floor.txt"
    for i in 1 2 3; do
        pulse_run "$work/pulse-on" >>"$work/pulse-on.txt"
        pulse_run "$work/pulse-off" >>"$work/pulse-off.txt"
        pulse_floor >>"$work/pulse-floor.txt"
        echo "measure: PulseAudio run $i of 3: sound on $(tail -n 1 "$work/pulse-on.txt"), off $(tail -n 1 "$work/pulse-off.txt"), floor $(tail -n 1 "$work/pulse-floor.txt")"
    done
    floor_ticks=$(column pulse-floor 1)
    echo
    echo "measure: PulseAudio with a null sink, medians of 3 runs, clock ticks in 10 s ($ticks a second)"
    printf "%-44s %10s %10s  %s\n" figure program floor "goal: within 1 tick"
    pulse_row() {  # name file column
        awk -v n="$1" -v p="$(column "$2" "$3")" -v f="$floor_ticks" 'BEGIN {
            printf "%-44s %10s %10s  %s\n", n, p, f, (p - f <= 1) ? "met" : "MISSED" }'
    }
    pulse_row "main menu, sound off" pulse-off 1
    pulse_row "main menu, sound on, nothing playing" pulse-on 1
    pulse_row "game at level 0, sound off" pulse-off 2
    pulse_row "game at level 0, sound on, nothing playing" pulse-on 2
    echo "streams held in the game: sound off $(column pulse-off 3), sound on $(column pulse-on 3)"
fi
