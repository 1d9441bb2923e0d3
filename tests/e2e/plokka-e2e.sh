#!/usr/bin/env bash
# Plays the real program on a private X server, with real key presses and clicks:
#   1. without a display it says so on one line and exits non-zero, having opened nothing;
#   2. a first run in an empty folder: the title window with no frame, main menu (both files
#      created), the high-score list and back, a game with keys, pause and resume, the game's
#      End, the program's end from the high-score window;
#   3. a run with a crafted score file and settings: the well's colours and the rotate keys are
#      the crafted ones, and a game played to its end writes the crafted table back unchanged;
#   4. a run with a damaged settings file: it is replaced by defaults, the scores are kept; the
#      options window ticks Sound and changes a rotate key, its Save writes exactly those lines,
#      and the main menu's End ends the program;
#   5. the program in a folder its user may not write (root runs it as the user nobody, any
#      other user as itself), run twice, keeps a result and a saved setting in that user's own
#      folders, starting them from the files beside it, which it does not change; with no home
#      it says so once;
#   6. a run with sound on and hostile files: Highscore.dat a folder, the music random bytes,
#      the effects empty, cut short, random, missing, a folder, and one a link out of the
#      folder; two games (one to its end) run clean, and nothing in or out of the folder changes;
#   7. on Wayland, in weston nested in that X server, at the output scales 1 and 2: the first run
#      of step 2 again, with the same keys and clicks, files and checks; the title window stands
#      with no frame of the toolkit's around it, and the title and main menu are drawn pixel for
#      pixel as on X11 at scale 1 and at the device's pixels at scale 2; then a run that the
#      compositor is told is fixed at the title's size ends on SIGTERM without a sanitizer report;
#      at scale 1, every window closed through the caption Qt draws goes its own way out, and no
#      close leaves the program running without a window.
# Usage: plokka-e2e.sh PROGRAM OUTPUT_FOLDER [all|x11|wayland]   (screenshots and logs go to
# OUTPUT_FOLDER). x11 runs steps 1 to 6, wayland steps 2 and 7, so that the two can run at once.
# Each of the five windows is shot once on its own (title, main-menu, game, options,
# high-scores .png); the other screenshots show the whole screen at further moments. The Wayland
# runs' pictures have the same names after wayland- (scale 1) or wayland-2x- (scale 2).
set -euo pipefail

program=$1
out=$2
part=${3:-all}
case "$part" in
    all | x11 | wayland) ;;
    *) echo "e2e: the part is all, x11 or wayland, not $part" >&2; exit 2 ;;
esac
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

for tool in Xvfb xdotool xprop import convert identify cmp weston weston-debug; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing" >&2; exit 1; }
done

# Open to every user: the program's folders and its sanitizer suppressions must be in reach of
# the unprivileged run, wherever the checkout is.
work=$(mktemp -d "${TMPDIR:-/tmp}/plokka-e2e-XXXXXX")
chmod 755 "$work"
xvfb_pid=""
weston_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill -9 "$app_pid" 2>/dev/null || true; fi
    if [ -n "$weston_pid" ] && kill -0 "$weston_pid" 2>/dev/null; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    chmod -R u+rwx "$work"
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../install/helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../install/helpers.sh"

fail() {
    echo "e2e: FAILED: $*" >&2
    for log in "$out"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 40 "$log" >&2; }
    done
    exit 1
}

# Fails as `fail` does, first saying what the screen showed: a picture of it, and its windows.
fail_showing_screen() {  # message
    local picture="$out/${prefix:-}gave-up-$SECONDS.png" id
    if [ -n "${DISPLAY:-}" ]; then
        if import -window root "$picture" 2>/dev/null; then
            echo "e2e: the screen when the wait gave up: $picture" >&2
        fi
        echo "e2e: the X server's visible windows then:" >&2
        for id in $(timeout 10 xdotool search --onlyvisible --name '' 2>/dev/null || true); do
            echo "  $id $(timeout 10 xprop -id "$id" WM_NAME WM_CLASS _NET_WM_PID 2>/dev/null |
                grep -v 'not found' | tr '\n' ' ')" >&2
        done
        if [ "${platform:-}" = wayland ]; then
            echo "e2e: the compositor's views then:" >&2
            scene_graph | grep 'View ' >&2 || true
        fi
    fi
    fail "$1"
}

# Every wait below ends when its condition holds (wait_for); guard_seconds without it mean that
# it never will.
wait_until() {  # message command...
    local message=$1
    shift
    wait_for "$@" || fail_showing_screen "$message"
}

# --- a private X server ---------------------------------------------------------------------
# Xvfb picks a free display number itself and writes it to the descriptor given.
screen_size=(1280 1024)
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${screen_size[0]}x${screen_size[1]}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local give_up=$((SECONDS + guard_seconds))
    while [ "$SECONDS" -lt "$give_up" ]; do
        if [ -s "$work/display" ]; then
            display=":$(head -n 1 "$work/display")"
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    cat "$work/xvfb.log" >&2
    fail "Xvfb did not start"
}

# A display number that no server holds, for a program that must find no display.
display_free() { [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ]; }

# --- a user whom file permissions stop ----------------------------------------------------
# The command prefix that runs a program as that user: root becomes the user nobody, any other
# user already is one. Its leak checker reads a copy of the suppressions in the shared folder,
# as the checkout may be out of that user's reach.
unprivileged=(env)
if suppressions=$(tr : '\n' <<<"${LSAN_OPTIONS:-}" | grep '^suppressions='); then
    install -m 644 "${suppressions#suppressions=}" "$work/lsan.supp"
    unprivileged+=("LSAN_OPTIONS=${LSAN_OPTIONS/"$suppressions"/suppressions=$work/lsan.supp}")
fi
if [ "$(id -u)" -eq 0 ]; then
    unprivileged+=(setpriv --reuid=nobody --regid="$(id -g nobody 2>/dev/null)" --clear-groups)
fi

# Why no program can run as that user here, or nothing.
why_not_unprivileged() {
    if [ "$(id -u)" -eq 0 ]; then
        command -v setpriv >/dev/null || { echo "setpriv is missing"; return; }
        id nobody >/dev/null 2>&1 || { echo "the system has no user nobody"; return; }
    fi
    "${unprivileged[@]}" test -x "$work" 2>/dev/null ||
        echo "the unprivileged user cannot run or enter $work (TMPDIR must be open to every user)"
}

# --- driving the program ---------------------------------------------------------------------
# The steps reach the windows only through the functions of this part, so the same flow runs on
# either window system. On X11 the program talks to the X server, which has no window manager.
# On Wayland it talks to weston, which runs nested in that X server as one X window: weston takes
# the key presses and clicks sent to that window as its seat's, and shows its output in it, so
# xdotool drives both and import pictures both. The compositor answers where the X server did:
# its scene graph says which windows are mapped and where, its protocol log what reached the
# program.
platform=x11
scale=1     # device pixels to a logical pixel
prefix=""   # put before every screenshot's name
screen=root # the X window that shows the whole screen

# The program's environment: sound on SDL's dummy device, the toolkit on the X server.
use_x11() {
    platform=x11 scale=1 prefix="" screen=root
    run_env=(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy DISPLAY="$display")
}

start_program() {  # folder log
    (cd / && exec "${run_env[@]}" "$1/plokka" >"$2" 2>&1) &
    app_pid=$!
}

# The program's visible windows whose name matches the pattern exactly (letter case ignored),
# one id a line.
windows_named() {
    if [ "$platform" = x11 ]; then
        timeout 5 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true
    else
        wayland_windows "$1"
    fi
}

# Whether a window with that name other than the one given (if any) is shown and has the
# keyboard; its id then in shown_id.
shown_with_keyboard() {  # name [id]
    shown_id=$(windows_named "$1" | grep -vxF "${2:-}" | head -n 1 || true)
    [ -n "$shown_id" ] && has_keyboard "$1" && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
    return 1
}

# The window's id once it is shown and has the keyboard, and then the program has settled: a
# key sent while the window is still being set up can be lost.
window() {
    wait_until "no window \"$1\"" shown_with_keyboard "$1"
    settled
    echo "$shown_id"
}

# A shown window with that name other than the given one.
other_window() {  # name id
    wait_until "no second window \"$1\"" shown_with_keyboard "$1" "$2"
    settled
    echo "$shown_id"
}

window_gone() { wait_until "window \"$1\" is still shown" is_gone "$1"; }

is_shown() { [ -n "$(windows_named "$1")" ]; }
is_gone() { ! is_shown "$1"; }

# On X11 each key press focuses its window itself; on Wayland the compositor hands the
# keyboard to a window as it maps it.
has_keyboard() { [ "$platform" = x11 ] || wayland_has_keyboard "$1"; }

# The size of the window's content in logical pixels, WxH.
window_size() {
    local width height
    if [ "$platform" = x11 ]; then
        xdotool getwindowgeometry "$1" | grep -o '[0-9]*x[0-9]*'
    else
        IFS=x+ read -r width height _ <<<"${1%%:*}"
        echo "$((width / scale))x$((height / scale))"
    fi
}

# Whether the window stands with no frame around it. On X11 the program asks any window manager
# for no decorations (the Motif hints' decorations field, flag 2, set to none); on Wayland, where
# the toolkit draws decorations itself, the surface holds nothing but the content.
frameless() {
    local flags decorations
    if [ "$platform" = x11 ]; then
        IFS=', ' read -r flags _ decorations _ <<<"$(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //')"
        [ -n "$decorations" ] && [ $((flags & 2)) -ne 0 ] && [ $((decorations)) -eq 0 ]
    else
        [ "${1%%:*}" = "${1#*:}" ]
    fi
}

# How often each of the program's threads that handle input (its main thread and the one that
# reads the window system's connection) has run, with its state: R or D while it works.
input_threads_activity() {
    local task comm stat line
    for task in /proc/"$app_pid"/task/*; do
        [ -d "$task" ] || continue
        comm=""
        read -r comm <"$task/comm" 2>/dev/null || true
        [ "${task##*/}" = "$app_pid" ] || [ "$comm" = QXcbEventQueue ] || [ "$comm" = WaylandEventThr ] ||
            continue
        read -r stat <"$task/stat" 2>/dev/null || continue
        stat=${stat##*) }
        echo "${stat%% *}"
        while read -r line; do
            [[ $line != *ctxt_switches* ]] || echo "$line"
        done 2>/dev/null <"$task/status" || true
    done
    return 0
}

# Waits until the program has handled all input sent so far: those threads asleep and not run
# for three looks in a row. Sound and the toolkit's other threads keep their own time.
settled() {
    local before now quiet=0 give_up=$((SECONDS + guard_seconds))
    before=$(input_threads_activity)
    while [ "$SECONDS" -lt "$give_up" ]; do
        [ -d "/proc/$app_pid" ] || return 0
        sleep 0.02
        now=$(input_threads_activity)
        if [ "$now" = "$before" ] && [[ $'\n'$now$'\n' != *$'\n'[RD]$'\n'* ]]; then
            quiet=$((quiet + 1))
            [ "$quiet" -lt 3 ] || return 0
        else
            quiet=0
        fi
        before=$now
    done
    fail_showing_screen "the program never settled"
}

# How many key presses the keys make: ctrl+a is two.
presses_in() {
    local count=0 key plus
    for key in "$@"; do
        plus=${key//[^+]/}
        count=$((count + ${#plus} + 1))
    done
    echo "$count"
}

press() {  # window keys...
    local id=$1
    shift
    if [ "$platform" = x11 ]; then
        timeout 10 xdotool windowfocus --sync "$id" key --delay 20 "$@" || fail "keys $* to $id"
    else
        wayland_deliver key "$(presses_in "$@")" timeout 10 xdotool key --delay 20 "$@" ||
            fail "keys $* to $id"
    fi
    settled
}

click() {  # window x y
    local x y
    if [ "$platform" = x11 ]; then
        timeout 10 xdotool mousemove --window "$1" "$2" "$3" click 1 || fail "click at $2,$3 in $1"
    else
        IFS=x+ read -r _ _ x y <<<"${1%%:*}"
        wayland_deliver button 1 timeout 10 xdotool mousemove $((x + $2 * scale)) $((y + $3 * scale)) click 1 ||
            fail "click at $2,$3 in $1"
        park_pointer
    fi
    settled
}

# A picture of the window alone, into the file.
grab() {  # window file
    if [ "$platform" = x11 ]; then
        import -window "$1" "$2"
    else
        import -window "$screen" -crop "${1%%:*}" +repage "$2"
    fi
}

shot() { import -window "$screen" "$out/$prefix$1.png" || fail "screenshot $prefix$1"; }

# Whether what the command shows (a picture, a sum of pixels) is the same as at the last call,
# and whether it is otherwise; the last look is kept in last_look.
unchanged_since_last_look() {  # command...
    local now
    now=$("$@" 2>/dev/null | md5sum)
    [ "$now" = "${last_look:-}" ] && return 0
    last_look=$now
    return 1
}
changed_since_last_look() { [ "$("$@" 2>/dev/null | md5sum)" != "${last_look:-}" ]; }

# One window alone, once it has finished drawing: two grabs a moment apart must agree.
window_shot() {  # window name
    last_look=""
    wait_until "window $1 never stopped drawing" unchanged_since_last_look grab "$1" rgb:-
    grab "$1" "$out/$prefix$2.png" || fail "screenshot $prefix$2"
}

# The raw pixels of a box of the screen, as a checksum, to tell whether anything changed.
box_sum() { import -window root -crop "$1" rgb:- | md5sum | cut -d' ' -f1; }

# The colours found in a box of a screenshot, as #RRGGBB, one a line.
colours_in() {
    convert "$out/$1.png" -crop "$2" +repage -unique-colors -depth 8 txt:- |
        grep -o '#[0-9A-F]\{6\}' | sort -u
}

program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

expect_exit() {  # status
    local status
    wait_until "the program did not end" program_ended
    set +e
    wait "$app_pid"
    status=$?
    set -e
    app_pid=""
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# --- fixtures --------------------------------------------------------------------------------
blank_scores() { head -c 225 /dev/zero | tr '\0' ' '; head -c 120 /dev/zero; }

# A table of two results, Zed with 12345 points and 67 lines, Amy with 500 and 3.
crafted_scores() {
    printf 'Zed            Amy            '
    head -c 195 /dev/zero | tr '\0' ' '
    printf '\x39\x30\x00\x00\xf4\x01\x00\x00'
    head -c 52 /dev/zero
    printf '\x43\x00\x00\x00\x03\x00\x00\x00'
    head -c 52 /dev/zero
}

fresh_folder() {
    local folder="$work/$1"
    mkdir -p "$folder"
    cp "$program" "$folder/plokka"
    echo "$folder"
}

# The program started in a fresh folder of that name, the folder in run_folder and its log,
# in out/, in run_log; the runs on each window system have folders and logs of their own.
start_fresh() {  # name
    run_folder=$(fresh_folder "$prefix$1")
    run_log="$out/$prefix$1-run.log"
    start_program "$run_folder" "$run_log"
}

# Lines 9 to 17 as the defaults write them.
default_tail=$(printf '""\r\n""\r\n""\r\n""\r\n""\r\n""\r\n#FALSE#\r\n90\r\n88\r\n')

check_default_config() {  # file
    local config=$1
    [ "$(grep -c $'\r$' "$config")" -eq 17 ] || fail "$config has not 17 CRLF lines"
    [ "$(wc -l <"$config")" -eq 17 ] || fail "$config has not 17 lines"
    head -n 8 "$config" | grep -qv $'^[0-9]\\+\r$' && fail "$config: a colour line is no number"
    [ "$(tail -n 9 "$config")" = "$default_tail" ] || fail "$config: lines 9 to 17 are not the defaults"
}

# Places in the windows, in pixels (15 twips each); without a window manager every window
# stands at the top-left corner of the screen.
menu_play=(52 56)
options_sound=(296 40)
options_rotate0=(108 241)
options_save=(208 280)
options_back=(80 280)
menu_score=(308 56)
menu_end=(436 56)
game_end=(276 296)
game_pause=(276 336)
scores_button=(232 376)
well="193x352+40+40"

# --- 1. no display ---------------------------------------------------------------------------
step_no_display() {
    local folder
    folder=$(fresh_folder nodisplay)
    for case in unset dead dead-wayland; do
        local status=0
        if [ "$case" = unset ]; then
            (cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$folder/plokka") \
                >"$out/nodisplay-$case.log" 2>&1 || status=$?
        elif [ "$case" = dead-wayland ]; then
            mkdir -m 700 "$work/dead-runtime"
            (cd / && env -u DISPLAY XDG_RUNTIME_DIR="$work/dead-runtime" WAYLAND_DISPLAY=none \
                QT_QPA_PLATFORM=wayland timeout 30 "$folder/plokka") >"$out/nodisplay-$case.log" 2>&1 ||
                status=$?
        else
            # A display that nobody serves: the toolkit itself finds out.
            local dead=300
            while ! display_free "$dead"; do dead=$((dead + 1)); done
            (cd / && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$dead" \
                timeout 30 "$folder/plokka") >"$out/nodisplay-$case.log" 2>&1 || status=$?
        fi
        [ "$status" -ne 0 ] || fail "no display ($case): exit status 0"
        [ "$status" -lt 124 ] || fail "no display ($case): exit status $status (an abort or a hang)"
        grep -q '^plokka: cannot open the display: ' "$out/nodisplay-$case.log" ||
            fail "no display ($case): no clear message"
    done
    [ -z "$(ls "$folder" | grep -v '^plokka$' || true)" ] || fail "no display: files were created"
}

# --- 2. a first run ----------------------------------------------------------------------------
step_first_run() {
    local folder log title menu scores game paused
    start_fresh first
    folder=$run_folder log=$run_log
    title=$(window Plokka)
    [ "$(window_size "$title")" = "492x283" ] || fail "the title window is not 492x283"
    frameless "$title" || fail "the title window has a frame"
    [ ! -e "$folder/Highscore.dat" ] && [ ! -e "$folder/plkconfig.ini" ] ||
        fail "files were opened before the title window was left"
    window_shot "$title" title
    drawn_as_on_x11 title

    press "$title" Left F2
    is_shown Plokka || fail "a key without a character left the title window"
    press "$title" p
    menu=$(window "Main Menu")
    window_gone Plokka
    window_shot "$menu" main-menu
    drawn_as_on_x11 main-menu

    cmp -s "$folder/Highscore.dat" <(blank_scores) || fail "Highscore.dat is not a blank table"
    check_default_config "$folder/plkconfig.ini"

    click "$menu" "${menu_score[@]}"
    scores=$(window "Plokka Highscores!")
    is_shown "Main Menu" && fail "the main menu stayed on the screen"
    shot high-scores-from-menu
    click "$scores" "${scores_button[@]}"
    menu=$(window "Main Menu")
    window_gone "Plokka Highscores!"

    click "$menu" "${menu_play[@]}"
    game=$(window Plokka)
    # Two pieces dropped to the floor, one at each side, and a third on its way.
    press "$game" Left Left Left Left $(printf 'Down %.0s' $(seq 22))
    press "$game" Right Right Right Right Right $(printf 'Down %.0s' $(seq 22))
    press "$game" Left Left Down z x Right
    window_shot "$game" game
    drawn_at_device_pixels game

    click "$game" "${game_pause[@]}"
    paused=$(window Paused)
    is_shown Plokka && fail "the game window stayed on the screen during the pause"
    shot paused
    caption_shows_title_whole "$paused" paused-caption || fail "the Paused box's caption cuts its title"
    press "$paused" Return
    game=$(window Plokka)
    window_gone Paused
    press "$game" Down Down

    click "$game" "${game_end[@]}"
    scores=$(window "Plokka Highscores!")
    window_gone Plokka
    shot high-scores-after-game
    click "$scores" "${scores_button[@]}"
    expect_exit 0
    cmp -s "$folder/Highscore.dat" <(blank_scores) || fail "an abandoned game changed Highscore.dat"
    sanitizer_clean "$log" || fail "a sanitizer report in $log"
}

# --- 3. crafted files --------------------------------------------------------------------------
# Drops every piece straight down until the game is over; the "Game Over" box, once shown.
play_to_game_over() {  # game
    for _ in $(seq 40); do
        is_shown Loser && break
        timeout 20 xdotool windowfocus --sync "$1" key --repeat 23 --delay 4 Down 2>/dev/null || true
    done
    window Loser
}

# Waits until the well has settled after the last key, then for the drop tick to move the
# piece, so that the next three seconds hold no tick.
after_tick() {
    last_look=""
    wait_until "the well never stopped changing" unchanged_since_last_look box_sum "$well"
    wait_until "the drop timer does not move the piece" changed_since_last_look box_sum "$well"
}

step_crafted() {
    local folder title menu game over again scores rotated=""
    folder=$(fresh_folder crafted)
    crafted_scores >"$folder/Highscore.dat"
    # The well dark brown (red 0x60, green 0x40, blue 0x20), every piece pure red, sound off,
    # the rotate keys A and B.
    {
        printf '%s\r\n' 2113632
        for _ in 1 2 3 4 5 6 7; do printf '255\r\n'; done
        for _ in 1 2 3 4 5 6; do printf '""\r\n'; done
        printf '#FALSE#\r\n65\r\n66\r\n'
    } >"$folder/plkconfig.ini"
    cp "$folder/plkconfig.ini" "$work/crafted.ini"

    start_program "$folder" "$out/crafted-run.log"
    title=$(window Plokka)
    click "$title" 20 20
    menu=$(window "Main Menu")
    cmp -s "$folder/plkconfig.ini" "$work/crafted.ini" || fail "a good plkconfig.ini was rewritten"
    click "$menu" "${menu_play[@]}"
    game=$(window Plokka)

    after_tick
    shot crafted-game
    local colours
    colours=$(colours_in crafted-game "$well")
    grep -qx '#604020' <<<"$colours" || fail "the well is not in the crafted Colours(0): $colours"
    grep -qx '#FF0000' <<<"$colours" || fail "the piece is not in the crafted colour: $colours"

    # Z, a rotate key by default, must do nothing now; A must turn the piece. A square, or a
    # piece that cannot turn where it stands, is dropped and the next one tried.
    for _ in 1 2 3 4 5 6; do
        after_tick
        local a b c
        a=$(box_sum "$well")
        press "$game" z
        b=$(box_sum "$well")
        press "$game" a
        c=$(box_sum "$well")
        [ "$a" = "$b" ] || fail "Z turned the piece though the rotate keys are A and B"
        if [ "$a" != "$c" ]; then
            rotated=yes
            break
        fi
        press "$game" Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down \
            Down Down Down Down Down Down Down
    done
    [ -n "$rotated" ] || fail "the crafted rotate key A never turned a piece"

    # Every piece is dropped to the bottom at the spawn column until the well is full. No row
    # fills, so the game ends with 0 points, which equal entry 15: nothing is entered, and the
    # table read from the file is written back.
    over=$(play_to_game_over "$game")
    shot game-over
    press "$over" Return
    again=$(window Continue)
    # Escape answers no question: the player says No with its access key.
    press "$again" Escape
    is_shown Continue || fail "Escape answered \"Play again?\""
    press "$again" n
    scores=$(window "Plokka Highscores!")
    shot high-scores-crafted
    window_shot "$scores" high-scores
    click "$scores" "${scores_button[@]}"
    expect_exit 0
    cmp -s "$folder/Highscore.dat" <(crafted_scores) || fail "the crafted table was not read"
}

# --- 4. a damaged settings file ----------------------------------------------------------------
step_damaged_config() {
    local folder title menu
    folder=$(fresh_folder damaged)
    crafted_scores >"$folder/Highscore.dat"
    printf '1\r\n2\r\n3\r\n' >"$folder/plkconfig.ini"
    start_program "$folder" "$out/damaged-run.log"
    title=$(window Plokka)
    press "$title" space
    menu=$(window "Main Menu")
    check_default_config "$folder/plkconfig.ini"
    cmp -s "$folder/Highscore.dat" <(crafted_scores) || fail "the score file changed"
    visit_options "$folder" "$menu"
    click "$menu" "${menu_end[@]}"
    expect_exit 0
}

# The options window from the main menu's access key: Sound ticked and the first rotate key
# made Q change exactly lines 15 and 16 of plkconfig.ini when saved; back by its button.
visit_options() {  # folder menu
    local config="$1/plkconfig.ini" options menu
    cp "$config" "$work/before-options.ini"
    press "$2" alt+o
    options=$(window "Game Options")
    is_shown "Main Menu" && fail "the main menu stayed on the screen beside the options"
    window_shot "$options" options

    click "$options" "${options_sound[@]}"
    click "$options" "${options_rotate0[@]}"
    press "$options" ctrl+a q
    cmp -s "$config" "$work/before-options.ini" || fail "plkconfig.ini changed before Save"
    click "$options" "${options_save[@]}"
    is_shown "Settings not saved" && fail "the options were not saved"
    { head -n 14 "$work/before-options.ini"; printf '#TRUE#\r\n81\r\n88\r\n'; } >"$work/expected.ini"
    cmp -s "$config" "$work/expected.ini" ||
        fail "Save wrote $(tail -n 3 "$config" | tr '\r\n' '  '), expected Sound on and keys 81, 88"
    shot options-saved

    click "$options" "${options_back[@]}"
    menu=$(window "Main Menu")
    window_gone "Game Options"
    cmp -s "$config" "$work/expected.ini" || fail "going back to the main menu changed plkconfig.ini"
}

# --- 5. a folder the player cannot write ----------------------------------------------------
# The program in a folder its user may not write, with files beside it, run twice as the
# unprivileged user: the files beside the program start that user's own folders, which keep a
# result and a saved setting for the second start, without a message. A third run with no home
# says once that nothing will be kept. The program's folder is never changed.
run_unprivileged() {  # folder home log
    (cd / && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR \
        -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME SDL_AUDIODRIVER=dummy HOME="$2" \
        DISPLAY="$display" "${unprivileged[@]}" "$1/plokka") >"$3" 2>&1 &
    app_pid=$!
}

# The crafted table with entry 15 at -1 points (bytes 282 to 285), so that a game ending with
# none enters it.
open_table_scores() {
    crafted_scores >"$work/crafted.dat"
    head -c 281 "$work/crafted.dat"
    printf '\xff\xff\xff\xff'
    tail -c 60 "$work/crafted.dat"
}

# What a change to the folder would show: each entry's name, kind, mode, owner, size and time
# of change, and the two files' checksums. Not the blocks: a program copied a moment before may
# still be getting its blocks allocated.
folder_state() {  # folder
    (cd "$1" && stat --format='%n %F %a %u %s %.9Z' -- * && md5sum Highscore.dat plkconfig.ini)
}

step_read_only_folder() {
    local folder home config scores title menu game over name again list box before
    folder=$(fresh_folder read-only)
    open_table_scores >"$folder/Highscore.dat"
    # The crafted settings with the second rotate key X, as the options visit expects.
    { head -n 16 "$work/crafted.ini"; printf '88\r\n'; } >"$folder/plkconfig.ini"
    chmod 555 "$folder"
    chmod 444 "$folder/Highscore.dat" "$folder/plkconfig.ini"
    before=$(folder_state "$folder")
    home="$work/nobody-home"
    mkdir "$home"
    [ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$home"
    config="$home/.config/plokka/plkconfig.ini"
    scores="$home/.local/share/plokka/Highscore.dat"

    run_unprivileged "$folder" "$home" "$out/read-only-run.log"
    title=$(window Plokka)
    press "$title" p
    menu=$(window "Main Menu")
    window_gone Plokka
    for file in "$config" "$scores"; do
        cmp -s "$file" "$folder/$(basename "$file")" ||
            fail "$file does not start as the file beside the program"
        [ "$(stat -c %a "$(dirname "$file")")" = 700 ] || fail "$(dirname "$file") is not mode 700"
    done
    visit_options "$home/.config/plokka" "$menu"
    menu=$(window "Main Menu")
    click "$menu" "${menu_play[@]}"
    game=$(window Plokka)
    over=$(play_to_game_over "$game")
    press "$over" Return
    name=$(window "Top List")
    press "$name" ctrl+a N o b o d y Return
    again=$(window Continue)
    press "$again" n
    list=$(window "Plokka Highscores!")
    click "$list" "${scores_button[@]}"
    expect_exit 0
    head -c 225 "$scores" | grep -q 'Nobody         ' || fail "the result was not written to $scores"
    cp "$config" "$work/nobody.ini"
    cp "$scores" "$work/nobody.dat"

    run_unprivileged "$folder" "$home" "$out/read-only-second-run.log"
    title=$(window Plokka)
    press "$title" p
    menu=$(window "Main Menu")
    window_gone Plokka
    click "$menu" "${menu_end[@]}"
    expect_exit 0
    cmp -s "$config" "$work/nobody.ini" || fail "the saved setting did not survive a second start"
    cmp -s "$scores" "$work/nobody.dat" || fail "the result did not survive a second start"

    # Without a home to write to, the files beside the program are read and the player is told
    # once, after the load, that nothing will be kept.
    run_unprivileged "$folder" /nonexistent "$out/read-only-no-home-run.log"
    title=$(window Plokka)
    press "$title" p
    box=$(other_window Plokka "$title")
    is_shown "Main Menu" && fail "the main menu came before the folder message"
    shot read-only-folder
    press "$box" Return
    menu=$(window "Main Menu")
    window_gone Plokka
    click "$menu" "${menu_end[@]}"
    expect_exit 0
    [ "$(folder_state "$folder")" = "$before" ] ||
        fail "the program changed its read-only folder"
}

# --- 6. hostile files with sound on -------------------------------------------------------
# A wave header that promises 100000 bytes of 16-bit mono at 22050 Hz, followed by ten.
truncated_wave() {
    printf 'RIFF\xc4\x86\x01\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00'
    printf '\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00data\xa0\x86\x01\x00'
    head -c 10 /dev/zero
}

# Everything around the folder (the other runs' folders and the file the link points to), by
# name, size and modification time, and the bytes of the file outside.
outside_listing() {  # folder outside-file
    find "$work" -path "$1" -prune -o -printf '%p %y %s %T@\n' | sort
    md5sum "$2"
}

sanitizer_clean() {  # log
    ! grep -q -e 'ERROR: AddressSanitizer' -e 'runtime error:' -e 'LeakSanitizer' "$1"
}

step_hostile_files() {
    local folder outside log title menu game paused over again scores before inside
    folder=$(fresh_folder hostile)
    log="$out/hostile-run.log"
    mkdir "$folder/Highscore.dat" "$folder/over.wav"
    mkdir -p "$work/outside"
    outside="$work/outside/elsewhere-target.wav"
    head -c 4096 /dev/urandom >"$outside"
    touch -d '2001-02-03 04:05:06' "$outside"
    ln -s "$outside" "$folder/elsewhere.wav"
    head -c 4096 /dev/urandom >"$folder/music.mid"
    : >"$folder/empty.wav"
    truncated_wave >"$folder/short.wav"
    {
        for colour in 0 255 65280 16711680 65535 16711935 16776960 8421504; do
            printf '%s\r\n' "$colour"
        done
        for file in music.mid empty.wav short.wav elsewhere.wav missing.wav over.wav; do
            printf '"%s"\r\n' "$folder/$file"
        done
        printf '#TRUE#\r\n90\r\n88\r\n'
    } >"$folder/plkconfig.ini"
    cp "$folder/plkconfig.ini" "$work/hostile.ini"
    before=$(outside_listing "$folder" "$outside")
    inside=$(cd "$folder" && find . -printf '%p %y %s %T@\n' | sort && md5sum music.mid short.wav)

    start_program "$folder" "$log"
    title=$(window Plokka)
    press "$title" p
    menu=$(window "Main Menu")
    window_gone Plokka
    # The dummy device counts as one, so sound stays on and every file is really tried.
    is_shown No && fail "the sound device was not found"
    click "$menu" "${menu_play[@]}"
    game=$(window Plokka)

    # Pieces dropped at the left wall and in the middle, so that several land and are settled
    # while the random music plays. None reaches the right wall, so no row fills and the game
    # scores nothing: a result would ask for a name before the "Continue" box.
    press "$game" Left Left Left Left $(printf 'Down %.0s' $(seq 22))
    press "$game" Left Left Left Left $(printf 'Down %.0s' $(seq 22))
    press "$game" $(printf 'Down %.0s' $(seq 22))
    click "$game" "${game_pause[@]}"
    paused=$(window Paused)
    press "$paused" Return
    game=$(window Plokka)
    window_gone Paused

    # Played to its end, the game tries the folder named over.wav; a new game restarts the
    # music, and is left with End.
    over=$(play_to_game_over "$game")
    press "$over" Return
    again=$(window Continue)
    press "$again" Return
    game=$(window Plokka)
    window_gone Continue
    press "$game" Down Down Down
    shot hostile-game
    click "$game" "${game_end[@]}"
    scores=$(window "Plokka Highscores!")
    window_gone Plokka
    click "$scores" "${scores_button[@]}"
    expect_exit 0

    sanitizer_clean "$log" || fail "a sanitizer report in $log"
    [ -d "$folder/Highscore.dat" ] && [ -z "$(ls -A "$folder/Highscore.dat")" ] ||
        fail "Highscore.dat is no longer an empty folder"
    cmp -s "$folder/plkconfig.ini" "$work/hostile.ini" || fail "a good plkconfig.ini was rewritten"
    [ "$(cd "$folder" && find . -printf '%p %y %s %T@\n' | sort && md5sum music.mid short.wav)" = "$inside" ] ||
        fail "the program changed its folder or its sound files"
    [ "$(outside_listing "$folder" "$outside")" = "$before" ] ||
        fail "the program changed something outside its folder"
}

# --- 7. Wayland ---------------------------------------------------------------------------------
# weston nested in the X server: one output of 640x480 logical pixels in an X window at the
# screen's top-left corner, as large as the scale makes it.
wayland_runtime="$work/wayland-runtime"
output_size=(640 480)

# Without a panel, whose clock would change the screen; without animations, which would leave a
# closed window fading in a picture; without key repeat, so that a press that reaches the
# program late is never taken for a held key.
cat >"$work/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff204060
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
[keyboard]
repeat-rate=0
INI

start_weston() {  # scale
    local socket=plokka-e2e-$1
    weston_log="$out/weston-$1x.log"
    mkdir -p -m 700 "$wayland_runtime"
    # The debugging protocols give the scene graph; the protocol log shows what the program got.
    XDG_RUNTIME_DIR="$wayland_runtime" weston --backend=x11-backend.so --use-pixman --socket="$socket" \
        --width="${output_size[0]}" --height="${output_size[1]}" --scale="$1" --config="$work/weston.ini" \
        --debug --logger-scopes=log,proto --log="$weston_log" >"$work/weston.out" 2>&1 &
    weston_pid=$!
    screen=""
    local give_up=$((SECONDS + guard_seconds))
    while [ "$SECONDS" -lt "$give_up" ]; do
        if [ -S "$wayland_runtime/$socket" ]; then
            screen=$(timeout 5 xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -n 1 || true)
            [ -n "$screen" ] && break
        fi
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ -z "$screen" ]; then
        cat "$work/weston.out" >&2
        fail "weston did not start"
    fi
    timeout 10 xdotool windowfocus --sync "$screen" || fail "weston's window does not take the keyboard"
    wayland_env=(env XDG_RUNTIME_DIR="$wayland_runtime" WAYLAND_DISPLAY="$socket")
    # The shell's own client draws the background, and with it the pointer over it.
    wait_until "weston's shell drew no background" background_drawn
    park_pointer
}

background_drawn() { scene_graph | grep -q ', background for output '; }

stop_weston() {
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
    weston_pid=""
}

use_wayland() {  # scale
    platform=wayland scale=$1 prefix=wayland-
    [ "$1" -eq 1 ] || prefix=wayland-$1x-
    start_weston "$1"
    # Qt's Wayland client and the graphics driver it loads leave allocations behind at the end;
    # the leak checker can tell them by name (tests/lsan.supp) only from whole stacks, which its
    # fast unwinder does not take through those libraries.
    run_env=(env -u DISPLAY SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=wayland "${wayland_env[@]:1}"
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0")
}

scene_graph() { "${wayland_env[@]}" timeout 10 weston-debug scene-graph 2>/dev/null || true; }

# The program's mapped top-level windows of that title (letter case ignored), each as the box of
# its content and the box of its whole surface, in the X server's pixels: WxH+X+Y:WxH+X+Y. The
# content is what the toolkit marks opaque, which leaves out its decoration with the round
# corners. Qt marks it only on a window's first showing; a window shown again has Qt's
# decoration, a caption of 30 pixels above and a border of 3 at the other sides.
wayland_windows() {  # title
    scene_graph | awk -v title="$1" -v pid="$app_pid" -v scale="$scale" '
        function corners(line, b) {
            gsub(/->/, " ", line)
            gsub(/[^-0-9]+/, " ", line)
            split(line, b, " ")
            x0 = b[1]; y0 = b[2]; x1 = b[3]; y1 = b[4]
        }
        function box() { return sprintf("%dx%d+%d+%d", (x1 - x0) * scale, (y1 - y0) * scale, x0 * scale, y0 * scale) }
        /^\t*View / {
            view = index($0, " PID " pid ",") &&
                index(tolower($0), "top-level window '\''" tolower(title) "'\'' of ")
            next
        }
        view && /position:/ { corners($0); whole = box() }
        view && /\[fully opaque\]/ { print whole ":" whole; view = 0 }
        view && /\[opaque: / { sub(/.*opaque: /, ""); corners($0); print box() ":" whole; view = 0 }
        view && /\[not opaque\]/ { x0 += 3; y0 += 30; x1 -= 3; y1 -= 3; print box() ":" whole; view = 0 }'
}

# Whether the window last given that title has the keyboard: the compositor's last keyboard
# enter or leave came after the title was set, and was an enter.
wayland_has_keyboard() {  # title
    awk -v title="$(tr '[:upper:]' '[:lower:]' <<<"set_title(\"$1\")")" '
        index(tolower($0), title) { titled = NR }
        / ev wl_keyboard@[0-9]+\.enter\(/ { entered = NR }
        / ev wl_keyboard@[0-9]+\.leave\(/ { entered = 0 }
        END { exit !(titled && entered > titled) }' "$weston_log"
}

# How many presses of keys or of buttons the compositor has passed to its clients.
wayland_presses() {  # key or button
    grep -c " ev wl_[a-z]*@[0-9]*\.$1([0-9, ]*, 1)\$" "$weston_log" || true
}

# Runs the command, then waits until the compositor has passed on that many more presses: the
# program's threads alone cannot tell a press still on its way through the compositor.
wayland_deliver() {  # key-or-button count command...
    local kind=$1 count=$2 before
    shift 2
    before=$(wayland_presses "$kind")
    "$@" || return 1
    wait_until "the compositor passed on fewer than $count ${kind} presses" \
        presses_passed_on "$kind" $((before + count))
}

presses_passed_on() { [ "$(wayland_presses "$1")" -ge "$2" ]; }  # key-or-button count

# The compositor draws the pointer into its output, and so into every picture. It rests on the
# output's last pixel, which no window covers: weston places each window wholly inside the
# output, short of its last column and row. Waits until the pointer is drawn there.
park_pointer() {
    local x=$((output_size[0] - 1)) y=$((output_size[1] - 1)) give_up=$((SECONDS + guard_seconds))
    while [ "$SECONDS" -lt "$give_up" ]; do
        # In from outside weston's window: the compositor follows the X pointer only from an
        # entry into its window, and it may have missed the one before.
        timeout 10 xdotool mousemove "${screen_size[0]}" "${screen_size[1]}" \
            mousemove $((x * scale + scale - 1)) $((y * scale + scale - 1)) || fail "the pointer cannot move"
        scene_graph | awk -v x="$x" -v y="$y" '
            /role wl_pointer-cursor/ { cursor = 1; next }
            cursor && /position:/ {
                gsub(/->/, " "); gsub(/[^-0-9]+/, " "); split($0, b, " ")
                found = b[1] <= x && x < b[3] && b[2] <= y && y < b[4]
                cursor = 0
            }
            END { exit !found }' && return 0
        sleep 0.05
    done
    fail_showing_screen "the pointer did not come to rest"
}

raw_pixels() { convert "$@" -alpha off -depth 8 rgb:-; }

# The window's picture as on X11, whose run took one of that name first: the same pixels at
# scale 1; at a larger scale, drawn at the device's pixels.
drawn_as_on_x11() {  # name
    [ "$platform" = wayland ] || return 0
    if [ "$scale" -eq 1 ]; then
        cmp -s <(raw_pixels "$out/$1.png") <(raw_pixels "$out/$prefix$1.png") ||
            fail "the $1 window on Wayland is not drawn as on X11"
    else
        drawn_at_device_pixels "$1"
    fi
}

# At a scale above 1, the window's picture holds scale times as many pixels each way as on X11,
# with detail finer than a logical pixel: drawn for the device, not drawn small and enlarged.
drawn_at_device_pixels() {  # name
    local picture="$out/$prefix$1.png" width height
    [ "$platform" = wayland ] && [ "$scale" -gt 1 ] || return 0
    IFS=x read -r width height <<<"$(identify -format %wx%h "$out/$1.png")"
    [ "$(identify -format %wx%h "$picture")" = "$((width * scale))x$((height * scale))" ] ||
        fail "the $1 window at scale $scale is not $((width * scale))x$((height * scale)) pixels"
    cmp -s <(raw_pixels "$picture") \
        <(raw_pixels "$picture" -sample "$width"x"$height"! -sample "$((width * scale))x$((height * scale))!") &&
        fail "the $1 window at scale $scale is drawn at $width x $height pixels and enlarged"
    return 0
}

# The close button of the caption that Qt draws on Wayland, 18 pixels in from the surface's
# right edge and 14 down from its top: a click there is the compositor's user closing the window.
close_by_caption() {  # window
    local whole=${1#*:} width
    IFS=x read -r width _ <<<"$whole"
    click "$whole" $((width / scale - 18)) 14
}

# Whether the caption that Qt draws on Wayland shows the window's title whole. The title is
# centred on the surface, and drawn only between the room kept for the icon at the left, 35
# pixels, and for the three buttons at the right, 77 pixels: a title cut there reaches the edge of
# that part, or, cut between two letters, no longer stands in the middle. On X11 the program
# draws no caption.
caption_shows_title_whole() {  # window name
    local whole=${1#*:} width left=35 right ink ink_width ink_left
    [ "$platform" = wayland ] || return 0
    IFS=x read -r width _ <<<"$whole"
    width=$((width / scale))
    right=$((width - 77))
    import -window "$screen" -crop "$whole" +repage "$out/$prefix$2.png" || fail "screenshot $prefix$2"
    ink=$(convert "$out/$prefix$2.png" -crop "$(((right - left) * scale))x$((30 * scale))+$((left * scale))+0" \
        +repage -format %@ info:)
    IFS=x+ read -r ink_width _ ink_left _ <<<"$ink"
    [ "$ink_left" -gt 0 ] && [ $((ink_left + ink_width)) -lt $(((right - left) * scale)) ] &&
        [ $((2 * (left * scale + ink_left) + ink_width - width * scale)) -le $((4 * scale)) ] &&
        [ $((2 * (left * scale + ink_left) + ink_width - width * scale)) -ge $((-4 * scale)) ]
}

# Each window closed through its caption goes where its own way out goes, so that no close ever
# leaves the program running without a window: the options and the high-score list back to the
# main menu, the game to the high-score list as after End, and that list, once a game was left,
# or the main menu, ends the program.
step_wayland_caption_close() {
    local title menu options scores game
    start_fresh close
    title=$(window Plokka)
    press "$title" p
    menu=$(window "Main Menu")
    press "$menu" alt+o
    options=$(window "Game Options")
    close_by_caption "$options"
    menu=$(window "Main Menu")
    window_gone "Game Options"
    click "$menu" "${menu_score[@]}"
    scores=$(window "Plokka Highscores!")
    close_by_caption "$scores"
    menu=$(window "Main Menu")
    window_gone "Plokka Highscores!"
    click "$menu" "${menu_play[@]}"
    game=$(window Plokka)
    close_by_caption "$game"
    scores=$(window "Plokka Highscores!")
    window_gone Plokka
    close_by_caption "$scores"
    expect_exit 0
    sanitizer_clean "$run_log" || fail "a sanitizer report in $run_log"

    start_program "$run_folder" "$run_log"
    title=$(window Plokka)
    press "$title" p
    menu=$(window "Main Menu")
    close_by_caption "$menu"
    expect_exit 0
    sanitizer_clean "$run_log" || fail "a sanitizer report in $run_log"
}

# A run ended by SIGTERM at its title window, which the compositor is told is fixed at its size.
step_wayland_signal() {
    local status requests
    requests=$(($(wc -l <"$weston_log") + 1))
    start_fresh signal
    window Plokka >/dev/null
    tail -n +"$requests" "$weston_log" >"$work/requests.log"
    grep -q 'xdg_toplevel@[0-9]*\.set_min_size(492, 283)' "$work/requests.log" &&
        grep -q 'xdg_toplevel@[0-9]*\.set_max_size(492, 283)' "$work/requests.log" ||
        fail "the title window on Wayland is not fixed at 492x283"
    kill -TERM "$app_pid"
    set +e
    wait "$app_pid"
    status=$?
    set -e
    app_pid=""
    # SIGTERM ends the program as its own End does: it unwinds and exits with status 0.
    [ "$status" -eq 0 ] || fail "exit status $status on SIGTERM"
    sanitizer_clean "$run_log" || fail "a sanitizer report in $run_log"
}

# The steps after the first run, on X11.
x11_steps() {
    step_crafted
    echo "e2e: crafted files: colours, rotate keys and scores read; game over"
    step_damaged_config
    echo "e2e: damaged settings replaced by defaults; options changed and saved"
    unprivileged_missing=$(why_not_unprivileged)
    if [ -z "$unprivileged_missing" ]; then
        step_read_only_folder
        echo "e2e: read-only folder: a result and a setting kept in the per-user folders"
    else
        echo "e2e: read-only folder skipped: $unprivileged_missing"
    fi
    step_hostile_files
    echo "e2e: hostile files with sound on: two games, nothing changed in or out of the folder"
}

wayland_steps() {
    for wayland_scale in 1 2; do
        use_wayland "$wayland_scale"
        step_first_run
        echo "e2e: Wayland at scale $wayland_scale: the first run, windows drawn as on X11, the title frameless"
        step_wayland_signal
        echo "e2e: Wayland at scale $wayland_scale: the title window fixed at its size, SIGTERM"
        if [ "$wayland_scale" -eq 1 ]; then
            step_wayland_caption_close
            echo "e2e: Wayland: each window closed through its caption goes its own way out"
        fi
        stop_weston
    done
}

start_xvfb
export DISPLAY=$display  # for xdotool and import
echo "e2e: X server on $display"
use_x11
[ "$part" = wayland ] || { step_no_display; echo "e2e: without a display: clear message, non-zero status"; }
# The Wayland runs compare their pictures with the first run's on X11.
step_first_run
echo "e2e: first run: files created, high-score list, game, pause, end"
[ "$part" = wayland ] || x11_steps
[ "$part" = x11 ] || wayland_steps
echo "e2e: passed; screenshots in $out"
