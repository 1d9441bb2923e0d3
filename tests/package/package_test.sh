#!/bin/bash
# Builds the Debian package the way Debian does, with dpkg-buildpackage from a copy of the
# source tree (debian/ and the CMake build through debhelper), checks its contents and fields
# with dpkg-deb, lintian and appstreamcli, extracts it into a temporary root and runs the
# extracted program there on a private X server, as the user nobody when the test runs as
# root, twice: it must start, keep its two files in the player's own folders and end with
# status 0, and the second run must find them as the first left them; a third run plays a game
# with MIDI music, whose render must appear in the player's cache, so the program found its
# renderer in /usr/libexec/plokka. The extracted tree stays as it was.
#   package_test.sh <source folder> <build folder> <application id> <version>
set -u
source_dir=$1
build=$2
app_id=$3
version=$4
# Everything the unprivileged run reads lives here: the checkout may be in a folder only its
# owner may enter.
world=$(mktemp -d)
chmod 755 "$world"
xvfb_pid=""
game_pid=""

cleanup() {
    [[ -n "$game_pid" ]] && kill -KILL "$game_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    chmod -R u+w "$world" 2>/dev/null
    rm -rf "$world"
}
trap cleanup EXIT
trap "exit 1" TERM INT HUP

# shellcheck source=../install/helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../install/helpers.sh"

for tool in dpkg-buildpackage dh dpkg-deb lintian appstreamcli desktop-file-validate Xvfb \
    xdotool xprop; do
    command -v "$tool" >/dev/null || fail "$tool is missing (bash scripts/deps.sh test installs it)"
done

# dpkg-buildpackage builds in the source tree and writes the package beside it, so it runs on
# a copy of what the build reads. The copy's CMake build folder (obj-*) is kept between runs,
# and the copied files keep their times, so a second run compiles only what changed.
copy="$build/plokka"
mkdir -p "$copy"
for entry in CMakeLists.txt cmake src packaging debian; do
    rm -rf "${copy:?}/$entry"
    cp -a "$source_dir/$entry" "$copy/" || fail "cannot copy $entry into $copy"
done

echo "== dpkg-buildpackage -us -uc -b in $copy"
arch=$(dpkg --print-architecture)
deb="$build/plokka_${version}_$arch.deb"
changes="$build/plokka_${version}_$arch.changes"
rm -f "$build"/plokka*_"$arch".deb "$build"/plokka_*.changes "$build"/plokka_*.buildinfo
(cd "$copy" && env -u DEB_BUILD_OPTIONS -u DEB_BUILD_MAINT_OPTIONS dpkg-buildpackage -us -uc -b -nc -J6) \
    >"$world/build.log" 2>&1 || { cat "$world/build.log" >&2; fail "dpkg-buildpackage failed"; }
[[ -f "$deb" ]] || { cat "$world/build.log" >&2; fail "no package at $deb"; }
if grep -q 'warning:' "$world/build.log"; then
    grep -A3 'warning:' "$world/build.log" >&2
    fail "the package build printed a compiler warning"
fi

echo "== contents"
dpkg-deb -c "$deb" | tee "$world/contents" | awk '{print $1, $2, $6}' || fail "dpkg-deb -c failed"
expected=(
    ./usr/games/plokka
    ./usr/libexec/plokka/plokka-midi-render
    "./usr/share/applications/$app_id.desktop"
    "./usr/share/metainfo/$app_id.metainfo.xml"
    ./usr/share/man/man6/plokka.6.gz
    ./usr/share/doc/plokka/copyright
    ./usr/share/doc/plokka/changelog.gz
)
for size in 16 32 48 64 128 256 512; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for path in "${expected[@]}"; do
    awk '{print $6}' "$world/contents" | grep -qxF "$path" || fail "the package lacks $path"
done
awk '$1 !~ /^d/ {print $6}' "$world/contents" |
    grep -v -e '^./usr/games/' -e '^./usr/libexec/plokka/' -e '^./usr/share/' &&
    fail "the package puts files outside /usr/games, /usr/libexec/plokka and /usr/share"

echo "== fields"
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
echo "Size: $(stat -c %s "$deb") bytes"
# The toolkit and the renderer's synthesiser come from dpkg-shlibdeps, the libraries opened at
# run time from the build.
for package in libqt6widgets6 libfluidsynth3 libsdl2-2.0-0 libsdl2-mixer-2.0-0; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package"
done
grep -qE "(^|, )timgm6mb-soundfont(,|$)" <<<"$recommends" || fail "Recommends lacks the soundfont"

echo "== lintian"
root_flag=()
[[ "$(id -u)" -eq 0 ]] && root_flag=(--allow-root)
# Info tags count too: a program built without Debian's hardening flags shows as
# hardening-no-bindnow or hardening-no-fortify-functions.
lintian "${root_flag[@]}" --display-info --fail-on error,warning,info "$changes" ||
    fail "lintian reports errors, warnings or infos"

echo "== extract into a temporary root"
root="$world/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
timeout 30 desktop-file-validate "$root/usr/share/applications/$app_id.desktop" ||
    fail "desktop-file-validate rejects the entry"
grep -qxF "Exec=/usr/games/plokka" "$root/usr/share/applications/$app_id.desktop" ||
    fail "the entry does not start /usr/games/plokka"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$world/appstream.log" 2>&1 ||
    { cat "$world/appstream.log" >&2; fail "appstreamcli rejects the metainfo"; }
cat "$world/appstream.log"
grep -E '^[EW]: ' "$world/appstream.log" && fail "appstreamcli reports errors or warnings"

echo "== run the extracted program on a private X server"
home="$world/home"
mkdir "$home"
runner=()
if [[ "$(id -u)" -eq 0 ]]; then
    chown nobody:nogroup "$home"
    runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    # An ordinary user owns the extracted tree; as an installed package, it must not be writable.
    chmod a-w "$root/usr/games"
fi
program="$root/usr/games/plokka"

echo "== the extracted renderer renders half a second of music, as the program starts it"
renders="$world/renders"
mkdir -m 777 "$renders"
# One note of a quarter at the default tempo: 480 ticks, 0.5 s.
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\15\0\220<d\203\140\200<\0\0\377/\0' >"$world/note.mid"
chmod 644 "$world/note.mid"
(cd / && exec env -i PATH=/usr/bin:/bin HOME="$home" "${runner[@]}" \
    "$root/usr/libexec/plokka/plokka-midi-render" "$world/note.mid" "$renders/note.wav") ||
    fail "the extracted renderer failed"
[[ "$(stat -c %s "$renders/note.wav")" == $((44 + 22050 * 4)) ]] ||
    fail "the render is not half a second of 16-bit stereo at 44100 Hz"

# What the runs below must leave as it is: every name, kind, size, mode and time in the extracted
# tree, and every file's bytes.
tree_state() { (cd "$root" && find . -printf '%p %y %s %m %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }
before_run=$(tree_state)

# The server must not reset when a run's program, its last client, leaves: the next run would find
# it gone for a moment.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$world/display" 2>"$world/xvfb.log" &
xvfb_pid=$!
wait_for test -s "$world/display" || { cat "$world/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$(head -n1 "$world/display")"

config="$home/.config/plokka/plkconfig.ini"
scores="$home/.local/share/plokka/Highscore.dat"
both_files_there() { [[ -s "$config" && -s "$scores" ]]; }
menu_shown() { [[ -n "$(xdotool search --onlyvisible --name '^Main Menu$' 2>/dev/null)" ]]; }
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }

# One run: the title window, which must report the application id, a key to leave it, the
# main menu once both files are there, and Alt+E to end the program with status 0.
play_once() {  # log
    local class menu status
    (cd / && exec env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy \
        "${runner[@]}" "$program") >"$1" 2>&1 &
    game_pid=$!
    first_window "$game_pid" "$1"
    class=$(xprop -id "$window" WM_CLASS)
    [[ "$class" == "WM_CLASS(STRING) = \"plokka\", \"$app_id\"" ]] ||
        fail "the window does not report the application id: $class"
    if [[ ! -e "$config" && ! -e "$scores" ]]; then first_run=yes; else first_run=""; fi
    timeout "$guard_seconds" xdotool windowfocus --sync "$window" key a || fail "cannot press a key in the title"
    wait_for both_files_there || { cat "$1" >&2; fail "the files did not appear in $home"; }
    wait_for menu_shown || fail "no main menu"
    menu=$(xdotool search --onlyvisible --name '^Main Menu$' | head -n1)
    timeout "$guard_seconds" xdotool windowfocus --sync "$menu" key alt+e || fail "cannot press Alt+E in the main menu"
    wait_for game_ended || { cat "$1" >&2; fail "the program did not end"; }
    wait "$game_pid"
    status=$?
    game_pid=""
    [[ "$status" -eq 0 ]] || { cat "$1" >&2; fail "the program ended with status $status"; }
}

play_once "$world/first-run.log"
[[ -n "$first_run" ]] || fail "files were made before the title window was left"
for folder in "$(dirname "$config")" "$(dirname "$scores")"; do
    [[ "$(stat -c %a "$folder")" == 700 ]] || fail "$folder is not mode 700"
done
[[ "$(stat -c %s "$scores")" == 345 ]] || fail "Highscore.dat is not 345 bytes"
cp "$config" "$world/first.ini"
cp "$scores" "$world/first.dat"

# A second run reads the same files and keeps them as they are.
play_once "$world/second-run.log"
cmp -s "$config" "$world/first.ini" || fail "the second run did not keep plkconfig.ini"
cmp -s "$scores" "$world/first.dat" || fail "the second run did not keep Highscore.dat"

# A third run plays a game with music: the program must find its renderer in /usr/libexec and
# leave the render of the tune in the player's cache.
{
    for colour in 0 255 65280 16711680 65535 16776960 16711935 8421504; do printf '%s\r\n' "$colour"; done
    printf '"%s"\r\n' "$world/note.mid"
    for _ in 1 2 3 4 5; do printf '""\r\n'; done
    printf '#TRUE#\r\n90\r\n88\r\n'
} >"$config"
[[ "$(id -u)" -eq 0 ]] && chown nobody:nogroup "$config"
rendered() { compgen -G "$home/.cache/plokka/*.wav" >/dev/null; }
(cd / && exec env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy \
    "${runner[@]}" "$program") >"$world/music-run.log" 2>&1 &
game_pid=$!
first_window "$game_pid" "$world/music-run.log"
timeout "$guard_seconds" xdotool windowfocus --sync "$window" key a || fail "cannot press a key in the title"
wait_for menu_shown || fail "no main menu before the game with music"
menu=$(xdotool search --onlyvisible --name '^Main Menu$' | head -n1)
xdotool mousemove --window "$menu" 52 56 click 1
wait_for rendered || { cat "$world/music-run.log" >&2; fail "no render in $home/.cache/plokka"; }
kill -TERM "$game_pid"
wait "$game_pid"
game_pid=""

changed=$(diff <(echo "$before_run") <(tree_state)) || fail "the run changed the extracted tree: $changed"
echo PASS
