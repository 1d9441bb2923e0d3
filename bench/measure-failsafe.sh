#!/usr/bin/env bash
# Measures, on the real program, how it fares when the sound server, the renderer, the render
# cache or the score lock misbehave, as players' machines do; prints one table with the goals.
# Not part of the tests. Each build given is measured the same way, so that two builds (say the
# one before a change and the one after) stand side by side:
#   1  no sink       a PulseAudio server with no output at all (only its native protocol): per
#                    start, whether the program dies of SIGSEGV within 5 s of the title key, or
#                    says "No Soung" (Sound on; every start counted)
#   2  pipewire      PipeWire and pipewire-pulse without a session manager: from a click on
#                    "Play!" to the game window shown, and the program's processor use meanwhile
#                    (0 % is a freeze)
#   3a stopped       a PulseAudio with a null sink stopped (SIGSTOP) before the title key: from
#                    the key to the main menu shown
#   3b stopped       the same server stopped once the game shows: from the second End (the game's,
#                    then the high-score window's) to the end of the process
#   4  restart       the server killed mid-game and started again on the same socket: how long
#                    until a stream of the program's is on the new server
#   5  signal        SIGTERM, then SIGHUP, to the program while it renders a tune of 25 minutes:
#                    how long the renderer outlives the program, and whether its render lands in
#                    the cache
#   6  stopped render the renderer stopped (SIGSTOP), then End, End: from the second End to the end
#                    of the process
#   7  linked cache  ~/.cache/plokka a link to a folder of the player's (letter.odt, notes.txt
#                    two hours old, a recording.wav of 100 MiB two hours old): which are left after
#                    a game of 10 s with a new tune
#   8  score lock    another holder of the score folder's lock (flock, for 20 s): from the title
#                    key to the main menu, and from the "Game Over" box's OK to the name prompt
#
# Every run has a fresh copy of the build's program and renderer (so plkconfig.ini and
# Highscore.dat are made anew beside it), a HOME of its own and a runtime folder of its own that
# its server shares, as a desktop session's. Servers run as plain processes of the script. The
# runs of figures 5 to 8 play on SDL's dummy audio driver: they are about the renderer, the
# cache and the lock, not the server. The X server is Xvfb, without a window manager; windows
# are found by their names, as xdotool sees them mapped, polled every 20 ms or so.
#
# Usage: bench/measure-failsafe.sh [-r RUNS] [-f "FIGURES"] LABEL=BUILD_FOLDER...
#   e.g. bench/measure-failsafe.sh before=../old/build/release after=build/release
#   RUNS (3) runs of each figure but figure 1 (6 starts); FIGURES a list such as "1 3a 5"; each
#   figure is the median of its runs. A build folder holds plokka and plokka-midi-render.
set -uo pipefail

runs=3
figures="1 2 3a 3b 4 5 6 7 8"
while getopts r:f: option; do
    case $option in
        r) runs=$OPTARG ;;
        f) figures=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-r RUNS] [-f FIGURES] LABEL=BUILD_FOLDER..." >&2; exit 2; }
labels=()
declare -A build
for argument in "$@"; do
    label=${argument%%=*}
    build[$label]=$(realpath "${argument#*=}")
    [ -x "${build[$label]}/plokka" ] && [ -x "${build[$label]}/plokka-midi-render" ] ||
        { echo "measure: ${build[$label]} holds no plokka and plokka-midi-render" >&2; exit 2; }
    labels+=("$label")
done

for tool in Xvfb xdotool pulseaudio pactl pipewire pipewire-pulse flock python3; do
    command -v "$tool" >/dev/null || { echo "measure: $tool is missing" >&2; exit 1; }
done
soundfont=""
for candidate in /usr/share/sounds/sf3/default-GM.sf3 /usr/share/sounds/sf2/FluidR3_GM.sf2; do
    [ -e "$candidate" ] && { soundfont=$candidate; break; }
done
[ -n "$soundfont" ] || echo "measure: no soundfont the game renders with; figures 5 to 7 will show no render" >&2

work=$(mktemp -d "${TMPDIR:-/tmp}/plokka-failsafe-XXXXXX")
xvfb_pid=""
app_pid=""
# Everything else a run starts (servers, lock holders, the renderers it finds), one pid a line.
started=()
cleanup() {
    end_run
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Progress goes to the standard error as it was at the start; each figure's own standard error
# (the shell's notices of the programs that died of a signal, as the measured faults make them)
# is dropped.
exec 4>&2
say() { echo "measure: $*" >&4; }

# --- time, processes ------------------------------------------------------------------------
now_ms() { echo $(($(date +%s%N) / 1000000)); }
seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }  # milliseconds
alive() { [ -e "/proc/$1" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
clock_ticks=$(getconf CLK_TCK)

# The program's renderer, once it has started one (a child of the program running the
# renderer's file).
renderer_of() {
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
        [[ $(readlink "/proc/$child/exe" 2>/dev/null) == */plokka-midi-render ]] && { echo "$child"; return 0; }
    done
    return 1
}

# Ends whatever the run left: the program, the renderers it had, its servers.
end_run() {
    local pid
    if [ -n "$app_pid" ]; then
        for pid in $(cat /proc/"$app_pid"/task/*/children 2>/dev/null); do started+=("$pid"); done
        kill -KILL "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
        app_pid=""
    fi
    for pid in "${started[@]}"; do
        kill -CONT "$pid" 2>/dev/null
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    started=()
}

# --- the X server -----------------------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "measure: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# --- sound files ------------------------------------------------------------------------------
# A tone of two seconds (the looping music of the server runs) and one of a tenth (an effect),
# and a General MIDI file of one held chord, 25 minutes long, whose render takes several seconds.
python3 - "$work" <<'PY'
import math, struct, sys, wave
folder = sys.argv[1]
for name, seconds in (("music.wav", 2.0), ("effect.wav", 0.1)):
    with wave.open(f"{folder}/{name}", "wb") as out:
        out.setnchannels(1); out.setsampwidth(2); out.setframerate(22050)
        out.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * i / 22050)))
                                 for i in range(int(seconds * 22050))))
def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)
ticks_per_quarter = 480  # at the default 120 beats a minute: 960 ticks a second
length = 25 * 60 * 960
track = b"\x00\xc0\x00" + b"".join(b"\x00\x90" + bytes([note, 90]) for note in (60, 64, 67))
track += vlq(length) + b"\x80\x3c\x00" + b"".join(b"\x00\x80" + bytes([note, 0]) for note in (64, 67))
track += b"\x00\xff\x2f\x00"
with open(f"{folder}/long.mid", "wb") as out:
    out.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks_per_quarter))
    out.write(b"MTrk" + struct.pack(">I", len(track)) + track)
PY

# --- a run's folders and files ----------------------------------------------------------------
run_number=0
# A fresh run of the build: the program and the renderer in a folder of their own, a home and a
# runtime folder; sets app_dir, home, runtime.
new_run() {  # label
    run_number=$((run_number + 1))
    local dir="$work/run-$run_number"
    app_dir="$dir/app" home="$dir/home" runtime="$dir/runtime"
    mkdir -p "$app_dir" "$home"
    mkdir -m 700 "$runtime"
    cp "${build[$1]}/plokka" "${build[$1]}/plokka-midi-render" "$app_dir/"
}

# plkconfig.ini beside the program: the default colours, the music and the effects given (the
# five effects all the same file), Sound on or off, the default rotate keys.
write_config() {  # sound(#TRUE#/#FALSE#) [music [effect]]
    local sound=$1 music=${2:-} effect=${3:-} colour
    {
        for colour in 0 255 65280 16711680 65535 16711935 16776960 8421504; do printf '%s\r\n' "$colour"; done
        printf '"%s"\r\n' "$music"
        for _ in 1 2 3 4 5; do printf '"%s"\r\n' "$effect"; done
        printf '%s\r\n90\r\n88\r\n' "$sound"
    } >"$app_dir/plkconfig.ini"
}

# --- sound servers ----------------------------------------------------------------------------
# A PulseAudio of the run's own on the socket given, with a null sink or with no output at all.
# It refuses to run as root only with a warning.
pulse_start() {  # null|none socket
    local modules=()
    [ "$1" = null ] && modules=(-L module-null-sink)
    XDG_RUNTIME_DIR="$runtime" HOME="$runtime" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --disable-shm=yes "${modules[@]}" -L "module-native-protocol-unix socket=$2 auth-anonymous=1" \
        >>"$runtime/../pulse.log" 2>&1 &
    server_pid=$!
    started+=("$server_pid")
    server_socket=$2
    wait_for_server "$2"
}

wait_for_server() {  # socket
    for _ in $(seq 300); do
        LC_ALL=C PULSE_SERVER="unix:$1" timeout 2 pactl info 2>/dev/null | grep -q '^Server' && return 0
        sleep 0.05
    done
    say "the sound server on $1 did not start"
    return 1
}

# The program's playback streams on the server.
sink_inputs() { LC_ALL=C PULSE_SERVER="unix:$server_socket" timeout 2 pactl list short sink-inputs 2>/dev/null; }

# PipeWire and its PulseAudio server, without the session manager that would give it devices.
pipewire_start() {
    local program
    for program in pipewire pipewire-pulse; do
        env XDG_RUNTIME_DIR="$runtime" HOME="$runtime" "$program" >>"$runtime/../pipewire.log" 2>&1 &
        started+=($!)
        sleep 0.2
    done
    server_socket="$runtime/pulse/native"
    wait_for_server "$server_socket"
}

# --- the program and its windows --------------------------------------------------------------
# The program as a player's desktop starts it: the run's home and runtime folder, the sound
# server on its socket, or SDL's dummy driver when no server is given.
start_program() {  # socket|dummy
    local sound=(PULSE_SERVER="unix:$1")
    [ "$1" = dummy ] && sound=(SDL_AUDIODRIVER=dummy)
    (cd / && exec env -u SDL_AUDIODRIVER -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME \
        -u XDG_CACHE_HOME -u SDL_SOUNDFONTS -u SDL_FORCE_SOUNDFONTS QT_QPA_PLATFORM=xcb DISPLAY="$DISPLAY" \
        HOME="$home" XDG_RUNTIME_DIR="$runtime" "${sound[@]}" "$app_dir/plokka") \
        >"$app_dir/../program.log" 2>&1 &
    app_pid=$!
}

window_named() { timeout 5 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }

# Waits up to the seconds given for a window of that name; prints its id. Fails at once when the
# program ends.
wait_window() {  # name seconds
    local id deadline=$(($(now_ms) + $2 * 1000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        id=$(window_named "$1")
        [ -n "$id" ] && { echo "$id"; return 0; }
        alive "$app_pid" || return 1
        sleep 0.02
    done
    return 1
}

# Waits until the program's main thread has not run for three looks in a row, so that a key is
# not sent to a window still being set up. A frozen program settles at once.
settled() {
    local before now quiet=0
    before=$(grep ctxt "/proc/$app_pid/status" 2>/dev/null)
    for _ in $(seq 250); do
        sleep 0.02
        now=$(grep ctxt "/proc/$app_pid/status" 2>/dev/null) || return 0
        if [ "$now" = "$before" ]; then quiet=$((quiet + 1)); else quiet=0; fi
        [ "$quiet" -ge 3 ] && return 0
        before=$now
    done
}

press() { timeout 10 xdotool windowfocus --sync "$1" key --delay 20 "${@:2}" 2>/dev/null; }
click() { timeout 10 xdotool mousemove --window "$1" "$2" "$3" click 1 2>/dev/null; }
menu_play=(52 56)

# The title window shown and left with a key; sets key_at (ms).
leave_title() {
    local title
    title=$(wait_window Plokka 20) || return 1
    settled
    key_at=$(now_ms)
    press "$title" p
}

# The main menu after the title key, with a "No Soung" box answered on the way; sets menu_id and
# menu_at (ms). Gives up after the seconds given.
reach_menu() {  # seconds
    local deadline=$(($(now_ms) + $1 * 1000)) box
    while [ "$(now_ms)" -lt "$deadline" ]; do
        menu_id=$(window_named "Main Menu")
        [ -n "$menu_id" ] && { menu_at=$(now_ms); return 0; }
        box=$(window_named No)
        if [ -n "$box" ]; then
            settled
            press "$box" Return
        fi
        alive "$app_pid" || return 1
        sleep 0.02
    done
    return 1
}

# From the title to a game: sets game_id.
start_game() {
    leave_title && reach_menu 60 || return 1
    settled
    click "$menu_id" "${menu_play[@]}"
    game_id=$(wait_window Plokka 60) || return 1
    settled
}

# The game's End, then the high-score window's End; sets end_at (ms) to the second.
end_end() {
    local scores
    press "$game_id" alt+e
    scores=$(wait_window "Plokka Highscores!" 30) || return 1
    settled
    end_at=$(now_ms)
    press "$scores" alt+e
}

# Waits up to the seconds given for the program to end; prints how long after the time given
# (ms), or "never".
time_to_exit() {  # from seconds
    local deadline=$(($(now_ms) + $2 * 1000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        alive "$app_pid" || { seconds $(($(now_ms) - $1)); return 0; }
        sleep 0.01
    done
    echo never
}

# --- results ------------------------------------------------------------------------------------
declare -A result
# The median of the values given: numbers, "never" or text (text is counted, not sorted).
median() {
    local numbers=() other=() value
    for value in "$@"; do
        if [[ $value =~ ^[0-9.]+$ ]]; then numbers+=("$value"); else other+=("$value"); fi
    done
    if [ ${#other[@]} -eq 0 ]; then
        printf '%s\n' "${numbers[@]}" | sort -n | awk '{v[NR] = $1} END {printf "%.2f s", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
    else
        printf '%s\n' "$@" | sort | uniq -c | awk '{printf "%s%s %s×", (NR > 1 ? ", " : ""), $2, $1}'
    fi
}
record() { result[$1,$2]=$3; say "$2: $1: $3 (runs: ${*:4})"; }

# --- the figures ----------------------------------------------------------------------------------
figure_1() {  # label
    local values=() status outcome
    for _ in $(seq 6); do
        new_run "$1"
        pulse_start none "$runtime/pulse.socket" || { values+=(no-server); end_run; continue; }
        write_config '#TRUE#' "$work/music.wav" "$work/effect.wav"
        start_program "$server_socket"
        outcome=""
        if leave_title; then
            while [ $(($(now_ms) - key_at)) -lt 5000 ] && alive "$app_pid"; do
                [ -n "$(window_named No)" ] && outcome=no-soung
                sleep 0.05
            done
            if ! alive "$app_pid"; then
                wait "$app_pid"
                status=$?
                app_pid=""
                [ "$status" -eq 139 ] && outcome=SIGSEGV || outcome="exit-$status"
            fi
            [ -n "$outcome" ] || { [ -n "$(window_named "Main Menu")" ] && outcome=menu-silent || outcome=no-menu; }
        else
            outcome=no-title
        fi
        values+=("$outcome")
        end_run
    done
    record 1 "$1" "$(median "${values[@]}")" "${values[@]}"
}

figure_2() {
    local values=() cpu=() menu=() ticks_before clicked shown
    for _ in $(seq "$runs"); do
        new_run "$1"
        pipewire_start || { end_run; continue; }
        write_config '#TRUE#' "$work/music.wav" "$work/effect.wav"
        start_program "$server_socket"
        if leave_title && reach_menu 60; then
            menu+=("$(seconds $((menu_at - key_at)))")
            settled
            ticks_before=$(cpu_ticks "$app_pid")
            clicked=$(now_ms)
            click "$menu_id" "${menu_play[@]}"
            if wait_window Plokka 60 >/dev/null; then
                shown=$(now_ms)
                values+=("$(seconds $((shown - clicked)))")
            else
                shown=$(now_ms)
                values+=(never)
            fi
            # Processor use between the click and the window, in per cent of a core.
            cpu+=("$(awk -v t=$(($(cpu_ticks "$app_pid") - ticks_before)) -v ms=$((shown - clicked)) \
                -v hz="$clock_ticks" 'BEGIN {printf "%.1f", (ms > 0 ? t * 100000 / (hz * ms) : 0)}')")
        else
            values+=(never)
        fi
        end_run
    done
    record 2 "$1" "$(median "${values[@]}")" "${values[@]}"
    record 2cpu "$1" "$(median "${cpu[@]}" | sed 's/ s$/ %/')" "${cpu[@]}"
    record 2menu "$1" "$(median "${menu[@]}")" "${menu[@]}"
}

# A run of the program, Sound on with WAV music, on a PulseAudio of its own with a null sink.
start_with_music_on_null_sink() {
    new_run "$1"
    pulse_start null "$runtime/pulse.socket" || return 1
    write_config '#TRUE#' "$work/music.wav" "$work/effect.wav"
    start_program "$server_socket"
}

figure_3a() {
    local values=()
    for _ in $(seq "$runs"); do
        start_with_music_on_null_sink "$1" || { end_run; continue; }
        wait_window Plokka 20 >/dev/null
        kill -STOP "$server_pid"
        if leave_title && reach_menu 60; then
            values+=("$(seconds $((menu_at - key_at)))")
        else
            values+=(never)
        fi
        kill -CONT "$server_pid"
        end_run
    done
    record 3a "$1" "$(median "${values[@]}")" "${values[@]}"
}

figure_3b() {
    local values=()
    for _ in $(seq "$runs"); do
        start_with_music_on_null_sink "$1" || { end_run; continue; }
        if start_game; then
            # The music's stream on the server, then the server stopped.
            for _ in $(seq 100); do [ -n "$(sink_inputs)" ] && break; sleep 0.05; done
            kill -STOP "$server_pid"
            sleep 0.3
            if end_end; then values+=("$(time_to_exit "$end_at" 60)"); else values+=(no-high-score-window); fi
        else
            values+=(no-game)
        fi
        kill -CONT "$server_pid"
        end_run
    done
    record 3b "$1" "$(median "${values[@]}")" "${values[@]}"
}

figure_4() {
    local values=() restarted found
    for _ in $(seq "$runs"); do
        start_with_music_on_null_sink "$1" || { end_run; continue; }
        if start_game; then
            for _ in $(seq 100); do [ -n "$(sink_inputs)" ] && break; sleep 0.05; done
            kill -KILL "$server_pid"
            wait "$server_pid" 2>/dev/null
            pulse_start null "$server_socket"
            restarted=$(now_ms)
            found=none
            while [ $(($(now_ms) - restarted)) -lt 10000 ]; do
                [ -n "$(sink_inputs)" ] && { found=$(seconds $(($(now_ms) - restarted))); break; }
                sleep 0.1
            done
            values+=("$found")
        else
            values+=(no-game)
        fi
        end_run
    done
    record 4 "$1" "$(median "${values[@]}")" "${values[@]}"
}

# The render in the cache once its renderer has ended, under its final name: its size in MB, or
# "none". (The lock of a render in the making is as large, but holds no blocks.)
render_in_cache() {
    local size
    size=$(find "$home/.cache/plokka/" -type f -name '*.wav' -printf '%s\n' 2>/dev/null | sort -n | tail -n 1)
    [ -n "$size" ] && echo "$((size / 1000000))MB" || echo none
}

# A fresh run in a game whose new tune of 25 minutes is being rendered; sets renderer to the
# renderer's pid, counted among what the run started, or fails when no render started within
# 4 s of the game.
game_rendering() {  # label
    renderer=""
    new_run "$1"
    write_config '#TRUE#' "$work/long.mid" "$work/effect.wav"
    start_program dummy
    start_game || return 1
    for _ in $(seq 200); do
        if renderer=$(renderer_of "$app_pid"); then
            started+=("$renderer")
            return 0
        fi
        sleep 0.02
    done
    return 1
}

figure_5() {  # label signal
    local values=() renders=() renderer ended_at gone_at
    for _ in $(seq "$runs"); do
        if ! game_rendering "$1"; then
            values+=(no-render)
            end_run
            continue
        fi
        sleep 0.5
        kill -"$2" "$app_pid"
        for _ in $(seq 6000); do alive "$app_pid" || break; sleep 0.01; done
        ended_at=$(now_ms)
        for _ in $(seq 6000); do alive "$renderer" || break; sleep 0.01; done
        gone_at=$(now_ms)
        if alive "$app_pid"; then values+=(program-lives); else values+=("$(seconds $((gone_at - ended_at)))"); fi
        renders+=("$(render_in_cache)")
        end_run
    done
    record "5$2" "$1" "$(median "${values[@]}")" "${values[@]}"
    record "5$2render" "$1" "$(median "${renders[@]}")" "${renders[@]}"
}

figure_6() {
    local values=() renderer
    for _ in $(seq "$runs"); do
        if ! game_rendering "$1"; then
            values+=(no-render)
            end_run
            continue
        fi
        kill -STOP "$renderer"
        if end_end; then values+=("$(time_to_exit "$end_at" 60)"); else values+=(no-high-score-window); fi
        end_run
    done
    record 6 "$1" "$(median "${values[@]}")" "${values[@]}"
}

figure_7() {
    local values=() elsewhere
    for _ in $(seq "$runs"); do
        new_run "$1"
        elsewhere="$home/../elsewhere"
        mkdir -p "$elsewhere" "$home/.cache"
        echo "Dear friend" >"$elsewhere/letter.odt"
        echo "notes" >"$elsewhere/notes.txt"
        head -c $((100 << 20)) /dev/zero >"$elsewhere/recording.wav"
        touch -d '2 hours ago' "$elsewhere/notes.txt" "$elsewhere/recording.wav"
        ln -s "$elsewhere" "$home/.cache/plokka"
        write_config '#TRUE#' "$work/long.mid" "$work/effect.wav"
        start_program dummy
        if start_game; then
            sleep 10
            end_end && time_to_exit "$end_at" 60 >/dev/null
        fi
        end_run
        values+=("$(cd "$elsewhere" && for file in letter.odt notes.txt recording.wav; do [ -e "$file" ] && printf '%s+' "$file"; done | sed 's/+$//; s/^$/nothing/')")
    done
    record 7 "$1" "$(median "${values[@]}")" "${values[@]}"
}

# Drops every piece straight down until the "Game Over" box shows; prints its id.
play_to_game_over() {
    for _ in $(seq 40); do
        [ -n "$(window_named Loser)" ] && break
        timeout 20 xdotool windowfocus --sync "$game_id" key --repeat 23 --delay 4 Down 2>/dev/null
    done
    wait_window Loser 20
}

# A table whose last entry has -1 points, so that a game over with none enters it: the
# end-to-end test's crafted table of two results, Zed and Amy.
open_table_scores() {
    printf 'Zed            Amy            '
    head -c 195 /dev/zero | tr '\0' ' '
    printf '\x39\x30\x00\x00\xf4\x01\x00\x00'
    head -c 48 /dev/zero
    printf '\xff\xff\xff\xff'
    printf '\x43\x00\x00\x00\x03\x00\x00\x00'
    head -c 52 /dev/zero
}

# The lock held by another process for 20 s, as a copy stopped inside its save holds it.
hold_score_lock() {
    flock -x "$app_dir" sleep 20 &
    started+=($!)
    sleep 0.2
}

figure_8() {
    local menu=() prompt=() loser ok_at
    for _ in $(seq "$runs"); do
        new_run "$1"
        write_config '#FALSE#'
        open_table_scores >"$app_dir/Highscore.dat"
        start_program dummy
        wait_window Plokka 20 >/dev/null
        hold_score_lock
        if leave_title && reach_menu 60; then menu+=("$(seconds $((menu_at - key_at)))"); else menu+=(never); fi
        end_run
        # The same folder again, its lock free until the game is over.
        start_program dummy
        if start_game && loser=$(play_to_game_over); then
            hold_score_lock
            settled
            ok_at=$(now_ms)
            press "$loser" Return
            if wait_window "Top List" 60 >/dev/null; then prompt+=("$(seconds $(($(now_ms) - ok_at)))"); else prompt+=(never); fi
        else
            prompt+=(no-game-over)
        fi
        end_run
    done
    record 8menu "$1" "$(median "${menu[@]}")" "${menu[@]}"
    record 8prompt "$1" "$(median "${prompt[@]}")" "${prompt[@]}"
}

for figure in $figures; do
    for label in "${labels[@]}"; do
        case $figure in
            5) figure_5 "$label" TERM && figure_5 "$label" HUP ;;
            *) "figure_$figure" "$label" ;;
        esac 2>/dev/null
    done
done

# --- the table ------------------------------------------------------------------------------------
rows=(
    "1|no sink: outcome of 6 starts within 5 s of the title key|no SIGSEGV; No Soung or silence"
    "2|PipeWire without session manager: Play! to game window|< 1 s"
    "2cpu|  the program's CPU over that wait|not a freeze"
    "2menu|  title key to main menu|< 1 s"
    "3a|stopped server: title key to main menu|< 1 s"
    "3b|stopped mid-game: second End to exit|< 1 s"
    "4|server restarted mid-game: a stream on the new server|< 10 s"
    "5TERM|SIGTERM in a render: renderer outlives the program by|~0 s"
    "5TERMrender|  render left in the cache|none"
    "5HUP|SIGHUP in a render: renderer outlives the program by|~0 s"
    "5HUPrender|  render left in the cache|none"
    "6|stopped renderer: second End to exit|short, stated"
    "7|linked cache: the player's files left after a game|all three"
    "8menu|score lock held 20 s: title key to main menu|short, stated"
    "8prompt|  Game Over's OK to the name prompt|short, stated"
)
{
    printf 'figure'
    printf '|%s' "${labels[@]}"
    printf '|goal\n'
    for row in "${rows[@]}"; do
        IFS='|' read -r key text goal <<<"$row"
        [ -n "${result[$key,${labels[0]}]:-}" ] || continue
        printf '%s' "$text"
        for label in "${labels[@]}"; do printf '|%s' "${result[$key,$label]:--}"; done
        printf '|%s\n' "$goal"
    done
} | column -t -s '|'
