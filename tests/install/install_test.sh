#!/bin/bash
# Installs the built program into a temporary prefix, starts it through the installed link on
# a private X server, continues from the title window and checks that the player's two files
# appear beside the real executable; then uninstalls and checks that only those files remain,
# and that the uninstall removes the folders the install made, and only those. A build folder
# of the system layout installs under /usr/local unless told otherwise, and no install goes
# into /usr itself, which the system's packages own.
#   install_test.sh <build folder> <application id> <source folder>
set -u
# A staging folder from the caller would move both the install and the uninstall elsewhere.
unset DESTDIR

build=$(cd "$1" && pwd) || exit 2
app_id=$2
source_dir=$3
work=$(mktemp -d)
# A space in the prefix makes the desktop entry quote its Exec line.
prefix="$work/home dir/.local"
manifest="$build/install_manifest.txt"
folder_record="$build/install_folders.txt"
xvfb_pid=""
game_pid=""

# The install rewrites the build folder's manifest and its record of the folders it made; the
# player's own install keeps its records.
keep_record() {  # file, saved name
    if [[ -e "$1" ]]; then cp -p "$1" "$work/$2"; fi
}
restore_record() {  # file, saved name
    if [[ -e "$work/$2" ]]; then
        cp -p "$work/$2" "$1"
    else
        rm -f "$1"
    fi
}
keep_record "$manifest" manifest.saved
keep_record "$folder_record" folders.saved
rm -f "$folder_record"

cleanup() {
    [[ -n "$game_pid" ]] && kill -KILL "$game_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    restore_record "$manifest" manifest.saved
    restore_record "$folder_record" folders.saved
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" TERM INT HUP

# shellcheck source=helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/helpers.sh"

install_into_prefix() {
    timeout 120 cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "cmake --install failed"; }
}

uninstall() {
    timeout 120 cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 ||
        { cat "$work/uninstall.log" >&2; fail "the uninstall target failed"; }
}

# Everything below the prefix that is not a folder, one path a line, sorted.
left_in_prefix() {
    find "$prefix" ! -type d | sort
}

echo "== install into $prefix"
install_into_prefix
game_dir="$prefix/lib/plokka"
link="$prefix/bin/plokka"
[[ -f "$game_dir/plokka" && -x "$game_dir/plokka" && ! -L "$game_dir/plokka" ]] ||
    fail "the program is not at $game_dir/plokka"
[[ -f "$game_dir/plokka-midi-render" && -x "$game_dir/plokka-midi-render" ]] ||
    fail "the MIDI renderer is not beside the program, at $game_dir/plokka-midi-render"
[[ -L "$link" ]] || fail "$link is not a symbolic link"
[[ $(readlink "$link") == "../lib/plokka/plokka" ]] ||
    fail "$link points to $(readlink "$link"), not ../lib/plokka/plokka"
[[ -w "$game_dir" ]] || fail "$game_dir is not writable"
cp "$manifest" "$work/manifest.installed"
grep -qxF "$link" "$work/manifest.installed" || fail "the link is not in the install manifest"

echo "== desktop entry, icons, metainfo and man page"
entry="$prefix/share/applications/$app_id.desktop"
[[ -f "$entry" ]] || fail "no desktop entry at $entry"
timeout 30 desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
grep -qxF "Exec=\"$link\"" "$entry" || fail "Exec does not name $link: $(grep '^Exec=' "$entry")"
grep -qxF "Icon=$app_id" "$entry" || fail "the entry does not name the icon $app_id"
grep -qxF "StartupNotify=true" "$entry" || fail "the entry does not ask for startup notification"
for size in 16 32 48 64 128 256 512; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [[ -f "$icon" ]] || fail "no icon at $icon"
    got=$(timeout 30 identify -format '%m %wx%h' "$icon") || fail "$icon is not a picture"
    [[ "$got" == "PNG ${size}x${size}" ]] || fail "$icon is $got, not PNG ${size}x${size}"
done
[[ -f "$prefix/share/metainfo/$app_id.metainfo.xml" ]] || fail "no metainfo for $app_id"
[[ -f "$prefix/share/man/man6/plokka.6.gz" ]] || fail "no man page plokka.6.gz"

echo "== start through the link on a private X server"
# Xvfb picks a free display itself and writes its number to the descriptor given.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for test -s "$work/display" || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
wait_for xdpyinfo >/dev/null 2>&1 || fail "display $DISPLAY does not answer"

mkdir "$work/cwd"
(cd "$work/cwd" && exec env -u QT_QPA_PLATFORM SDL_AUDIODRIVER=dummy "$link") \
    >"$work/game.log" 2>&1 &
game_pid=$!

# The title window is the first window the program maps.
first_window "$game_pid" "$work/game.log"

# The program reads and writes its files only once the player leaves the title window.
for name in plkconfig.ini Highscore.dat; do
    [[ ! -e "$game_dir/$name" ]] || fail "$name was written before the title window was left"
done
timeout "$guard_seconds" xdotool windowfocus --sync "$window" key a || fail "cannot press a key in the title"

both_files_there() { [[ -f "$game_dir/plkconfig.ini" && -f "$game_dir/Highscore.dat" ]]; }
if ! wait_for both_files_there; then
    cat "$work/game.log" >&2
    ls -la "$game_dir" >&2
    fail "plkconfig.ini and Highscore.dat did not appear in $game_dir"
fi
for name in plkconfig.ini Highscore.dat; do
    [[ ! -e "$prefix/bin/$name" ]] || fail "$name was written beside the link"
    [[ ! -e "$work/cwd/$name" ]] || fail "$name was written in the working folder"
done

# A polite request first; the files are what matters, so a program that ignores it is killed.
kill -TERM "$game_pid" 2>/dev/null
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_for game_ended || kill -KILL "$game_pid" 2>/dev/null
wait "$game_pid" 2>/dev/null
game_pid=""
cp -p "$game_dir/plkconfig.ini" "$game_dir/Highscore.dat" "$work/"

echo "== uninstall keeps the player's files"
uninstall
while IFS= read -r path; do
    [[ ! -e "$path" && ! -L "$path" ]] || fail "the uninstall left $path"
done <"$work/manifest.installed"
expected=$(printf '%s\n' "$game_dir/Highscore.dat" "$game_dir/plkconfig.ini" | sort)
[[ "$(left_in_prefix)" == "$expected" ]] ||
    fail "after the uninstall the prefix holds: $(left_in_prefix)"
for name in plkconfig.ini Highscore.dat; do
    cmp -s "$work/$name" "$game_dir/$name" || fail "the uninstall changed $name"
done

echo "== uninstall removes the game folder once it is empty"
rm "$game_dir/plkconfig.ini" "$game_dir/Highscore.dat"
install_into_prefix
uninstall
[[ ! -e "$game_dir" ]] || fail "the uninstall left the empty folder $game_dir"
[[ -z "$(left_in_prefix)" ]] || fail "after the uninstall the prefix holds: $(left_in_prefix)"
[[ ! -e "$work/home dir" ]] || fail "the uninstall left the folders it made: $(find "$work/home dir")"

echo "== uninstall keeps the folders that were there before the install"
# As /usr/local is on a new system: some folders are there, one of them with a file of its own.
mkdir -p "$prefix/bin" "$prefix/share/man/man1" "$prefix/share/applications"
touch "$prefix/share/applications/other.desktop"
folders_before=$(find "$prefix" -type d | sort)
install_into_prefix
uninstall
[[ "$(find "$prefix" -type d | sort)" == "$folders_before" ]] ||
    fail "the uninstall did not leave the folders as they were: $(find "$prefix" -type d | sort)"
[[ "$(left_in_prefix)" == "$prefix/share/applications/other.desktop" ]] ||
    fail "after the uninstall the prefix holds: $(left_in_prefix)"
rm -rf "$work/home dir"

echo "== the system layout installs under /usr/local by default"
cmake -S "$source_dir" -B "$work/system" -G Ninja -DPLOKKA_INSTALL_LAYOUT=system \
    -DPLOKKA_TESTS=OFF -DPLOKKA_BENCHMARKS=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; fail "configuring the system layout failed"; }
system_prefix=$(cmake -N -LA "$work/system" | sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p')
[[ "$system_prefix" == /usr/local ]] || fail "the system layout installs into $system_prefix"

echo "== no install into /usr"
# /usr is made read-only in a mount namespace of the test's own, so an install that does not
# refuse it fails on the first file instead of writing there.
refusal=(timeout 120 cmake --install "$build" --prefix /usr)
read_only_usr=(sh -c 'mount --bind /usr /usr && mount -o remount,bind,ro /usr && exec "$@"' sh)
if [[ "$(id -u)" -eq 0 ]]; then
    namespace=(unshare --mount)
else
    namespace=(unshare --map-root-user --mount)
fi
if "${namespace[@]}" true 2>/dev/null; then
    "${namespace[@]}" "${read_only_usr[@]}" "${refusal[@]}" >"$work/usr.log" 2>&1 &&
        fail "an install into /usr went through"
elif [[ "$(id -u)" -ne 0 ]]; then
    # An ordinary user cannot write /usr anyway.
    "${refusal[@]}" >"$work/usr.log" 2>&1 && fail "an install into /usr went through"
else
    echo "SKIP: no mount namespace to keep /usr safe in" >"$work/usr.log"
fi
cat "$work/usr.log"
grep -q "SKIP" "$work/usr.log" || grep -q "Not installing into /usr" "$work/usr.log" ||
    fail "an install into /usr was not refused before it began"

echo "PASS"
