#!/usr/bin/env bash
# Plays the real program on a private X server, with real key presses and clicks:
#   1. without a display it says so on one line and exits non-zero, having opened nothing;
#   2. a first run in an empty folder: title, main menu (both files created), the high-score
#      list and back, a game with keys, pause and resume, the game's End, the program's end
#      from the high-score window;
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
#   7. on Wayland, in weston's headless compositor, which has no keyboard or pointer: the program
#      maps the title window at its fixed size, draws it pixel for pixel as on X11, opens no file,
#      and ends on SIGTERM without a sanitizer report.
# Usage: plokka-e2e.sh PROGRAM OUTPUT_FOLDER   (screenshots and logs go to OUTPUT_FOLDER)
# Each of the five windows is shot once on its own (title, main-menu, game, options,
# high-scores .png); the other screenshots show the whole screen at further moments.
set -euo pipefail

program=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

for tool in Xvfb xdotool import convert cmp weston weston-screenshooter od; do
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

fail() {
    echo "e2e: FAILED: $*" >&2
    for log in "$out"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 40 "$log" >&2; }
    done
    exit 1
}

# --- a private X server ---------------------------------------------------------------------
# Xvfb picks a free display number itself and writes it to the descriptor given.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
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
# The program's environment: sound on SDL's dummy device, the toolkit on the X server.
run_env=(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy)

start_program() {  # folder log
    (cd / && exec "${run_env[@]}" DISPLAY="$display" "$1/plokka" >"$2" 2>&1) &
    app_pid=$!
}

# The visible window whose name matches the pattern exactly (letter case ignored), waiting up to
# ten seconds for it, and then for the program to settle: a key sent while the window is still
# being set up can be lost.
window() {
    local id
    for _ in $(seq 200); do
        id=$(timeout 5 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            settled
            echo "$id"
            return 0
        fi
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
        sleep 0.05
    done
    fail "no window \"$1\""
}

window_gone() {
    for _ in $(seq 200); do
        [ -z "$(timeout 5 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)" ] && return 0
        sleep 0.05
    done
    fail "window \"$1\" is still shown"
}

is_shown() {
    [ -n "$(timeout 5 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)" ]
}

# How often each of the program's threads that handle input (its main thread and the one that
# reads the X connection) has run, with its state: R or D while it works.
input_threads_activity() {
    local task comm stat line
    for task in /proc/"$app_pid"/task/*; do
        [ -d "$task" ] || continue
        comm=""
        read -r comm <"$task/comm" 2>/dev/null || true
        [ "${task##*/}" = "$app_pid" ] || [ "$comm" = QXcbEventQueue ] || continue
        read -r stat <"$task/stat" 2>/dev/null || continue
        stat=${stat##*) }
        echo "${stat%% *}"
        while read -r line; do
            [[ $line != *ctxt_switches* ]] || echo "$line"
        done <"$task/status" 2>/dev/null || true
    done
    return 0
}

# Waits until the program has handled all input sent so far: those threads asleep and not run
# for three looks in a row. Sound and the toolkit's other threads keep their own time.
settled() {
    local before now quiet=0
    before=$(input_threads_activity)
    for _ in $(seq 500); do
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
    fail "the program never settled"
}

press() {  # window keys...
    local id=$1
    shift
    timeout 10 xdotool windowfocus --sync "$id" key --delay 20 "$@" || fail "keys $* to $id"
    settled
}

click() {  # window x y
    timeout 10 xdotool mousemove --window "$1" "$2" "$3" click 1 || fail "click at $2,$3 in $1"
    settled
}

shot() { import -window root "$out/$1.png" || fail "screenshot $1"; }

# One window alone, once it has finished drawing: two grabs a moment apart must agree.
window_shot() {  # window name
    local before now
    before=$(import -window "$1" rgb:- 2>/dev/null | md5sum)
    for _ in $(seq 20); do
        sleep 0.1
        now=$(import -window "$1" rgb:- 2>/dev/null | md5sum)
        [ "$now" = "$before" ] && break
        before=$now
    done
    import -window "$1" "$out/$2.png" || fail "screenshot $2"
}

# The raw pixels of a box of the screen, as a checksum, to tell whether anything changed.
box_sum() { import -window root -crop "$1" rgb:- | md5sum | cut -d' ' -f1; }

# The colours found in a box of a screenshot, as #RRGGBB, one a line.
colours_in() {
    convert "$out/$1.png" -crop "$2" +repage -unique-colors -depth 8 txt:- |
        grep -o '#[0-9A-F]\{6\}' | sort -u
}

expect_exit() {  # status
    local status
    for _ in $(seq 200); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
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
    local folder title menu scores game paused
    folder=$(fresh_folder first)
    start_program "$folder" "$out/first-run.log"
    title=$(window Plokka)
    [ "$(xdotool getwindowgeometry "$title" | grep -o '[0-9]*x[0-9]*')" = "492x283" ] ||
        fail "the title window is not 492x283"
    [ ! -e "$folder/Highscore.dat" ] && [ ! -e "$folder/plkconfig.ini" ] ||
        fail "files were opened before the title window was left"
    window_shot "$title" title

    press "$title" Left F2
    is_shown Plokka || fail "a key without a character left the title window"
    press "$title" p
    menu=$(window "Main Menu")
    window_gone Plokka
    window_shot "$menu" main-menu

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

    click "$game" "${game_pause[@]}"
    paused=$(window Paused)
    is_shown Plokka && fail "the game window stayed on the screen during the pause"
    shot paused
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
}

# --- 3. crafted files --------------------------------------------------------------------------
# Waits until the well has settled after the last key, then for the drop tick to move the
# piece, so that the next three seconds hold no tick.
after_tick() {
    local before now
    before=$(box_sum "$well")
    for _ in $(seq 20); do
        sleep 0.2
        now=$(box_sum "$well")
        [ "$now" = "$before" ] && break
        before=$now
    done
    for _ in $(seq 100); do
        [ "$(box_sum "$well")" != "$before" ] && return 0
        sleep 0.05
    done
    fail "the drop timer does not move the piece"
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
    for _ in $(seq 40); do
        is_shown Loser && break
        timeout 20 xdotool windowfocus --sync "$game" key --repeat 23 --delay 4 Down 2>/dev/null || true
    done
    over=$(window Loser)
    shot game-over
    press "$over" Return
    again=$(window Continue)
    press "$again" Escape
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

# A visible window with the name other than the given one, waiting up to ten seconds for it.
other_window() {  # name id
    local id
    for _ in $(seq 200); do
        id=$(timeout 5 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "$2" | head -n 1 || true)
        [ -n "$id" ] && { settled; echo "$id"; return 0; }
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
        sleep 0.05
    done
    fail "no second window \"$1\""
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
    for _ in $(seq 40); do
        is_shown Loser && break
        timeout 20 xdotool windowfocus --sync "$game" key --repeat 23 --delay 4 Down 2>/dev/null || true
    done
    over=$(window Loser)
    press "$over" Return
    name=$(window "Top List")
    press "$name" ctrl+a N o b o d y Return
    again=$(window Continue)
    press "$again" Escape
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

    # Pieces dropped to the floor at both sides and in the middle, so that several land and
    # are settled while the random music plays.
    press "$game" Left Left Left Left $(printf 'Down %.0s' $(seq 22))
    press "$game" Right Right Right Right Right $(printf 'Down %.0s' $(seq 22))
    press "$game" $(printf 'Down %.0s' $(seq 22))
    click "$game" "${game_pause[@]}"
    paused=$(window Paused)
    press "$paused" Return
    game=$(window Plokka)
    window_gone Paused

    # Played to its end, the game tries the folder named over.wav; a new game restarts the
    # music, and is left with End.
    for _ in $(seq 40); do
        is_shown Loser && break
        timeout 20 xdotool windowfocus --sync "$game" key --repeat 23 --delay 4 Down 2>/dev/null || true
    done
    over=$(window Loser)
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
wayland_runtime="$work/wayland-runtime"
wayland_socket=plokka-e2e

start_weston() {
    mkdir -m 700 "$wayland_runtime"
    # The screenshooter works only with the debugging protocols on, and a picture needs a renderer.
    XDG_RUNTIME_DIR="$wayland_runtime" weston --backend=headless-backend.so --use-pixman \
        --socket="$wayland_socket" --width=1280 --height=1024 --no-config --idle-time=0 --debug \
        --logger-scopes=log,proto --log="$out/weston.log" >"$work/weston.out" 2>&1 &
    weston_pid=$!
    for _ in $(seq 200); do
        [ -S "$wayland_runtime/$wayland_socket" ] && return 0
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.05
    done
    cat "$work/weston.out" >&2
    fail "weston did not start"
}

# The compositor's whole screen, taken by its own screenshooter, as out/NAME.png.
wayland_shot() {  # name
    local shots="$work/wayland-shots"
    rm -rf "$shots" && mkdir "$shots"
    (cd "$shots" && XDG_RUNTIME_DIR="$wayland_runtime" WAYLAND_DISPLAY="$wayland_socket" \
        timeout 10 weston-screenshooter) >/dev/null 2>&1 || fail "weston-screenshooter failed"
    mv "$shots"/*.png "$out/$1.png" || fail "no screenshot from weston"
}

raw_pixels() { convert "$@" -alpha off -depth 8 rgb:-; }
hex_pixels() { od -An -v -tx1 | tr -d ' \n'; }

# Whether the screenshot holds the whole picture, pixel for pixel: found at the first place
# that holds its top row, then compared as a block.
holds_picture() {  # screenshot picture
    local width size top offset pixel
    width=$(identify -format %w "$out/$1.png")
    size=$(identify -format %wx%h "$out/$2.png")
    top=$(raw_pixels "$out/$2.png" -crop "x1+0+0" +repage | hex_pixels)
    offset=$(raw_pixels "$out/$1.png" | hex_pixels | grep -obF "$top" | head -n 1 | cut -d: -f1)
    [ -n "$offset" ] && [ $((offset % 6)) -eq 0 ] || return 1
    pixel=$((offset / 6))
    cmp -s <(raw_pixels "$out/$1.png" -crop "$size+$((pixel % width))+$((pixel / width))" +repage) \
        <(raw_pixels "$out/$2.png")
}

step_wayland() {
    local folder log status
    folder=$(fresh_folder wayland)
    log="$out/wayland-run.log"
    start_weston
    (cd / && exec env -u DISPLAY SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=wayland \
        XDG_RUNTIME_DIR="$wayland_runtime" WAYLAND_DISPLAY="$wayland_socket" "$folder/plokka") \
        >"$log" 2>&1 &
    app_pid=$!
    for _ in $(seq 200); do
        grep -q 'xdg_toplevel@[0-9]*\.set_title("Plokka")' "$out/weston.log" && break
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended on Wayland before it showed a window"
        sleep 0.05
    done
    grep -q 'xdg_toplevel@[0-9]*\.set_title("Plokka")' "$out/weston.log" ||
        fail "no window \"Plokka\" on Wayland"
    grep -q 'xdg_toplevel@[0-9]*\.set_min_size(492, 283)' "$out/weston.log" &&
        grep -q 'xdg_toplevel@[0-9]*\.set_max_size(492, 283)' "$out/weston.log" ||
        fail "the title window on Wayland is not fixed at 492x283"
    for _ in $(seq 50); do
        wayland_shot wayland-title
        holds_picture wayland-title title && break
        sleep 0.2
    done
    holds_picture wayland-title title || fail "the title window on Wayland is not drawn as on X11"
    [ -z "$(ls "$folder" | grep -v '^plokka$' || true)" ] ||
        fail "files were opened on Wayland before the title window was left"

    kill -TERM "$app_pid"
    set +e
    wait "$app_pid"
    status=$?
    set -e
    app_pid=""
    # The program has no handler of its own: the signal's default action ends it.
    [ "$status" -eq 0 ] || [ "$status" -eq 143 ] || fail "exit status $status on SIGTERM"
    sanitizer_clean "$log" || fail "a sanitizer report in $log"
}

start_xvfb
export DISPLAY=$display  # for xdotool and import
echo "e2e: X server on $display"
step_no_display
echo "e2e: without a display: clear message, non-zero status"
step_first_run
echo "e2e: first run: files created, high-score list, game, pause, end"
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
step_wayland
echo "e2e: Wayland: title window mapped at its size and drawn as on X11, no file opened, SIGTERM"
echo "e2e: passed; screenshots in $out"
