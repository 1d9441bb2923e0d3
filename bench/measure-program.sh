#!/usr/bin/env bash
# Measures the real program on a private X server, beside a minimal Qt Widgets program (one
# window, one button) measured in the same run as the floor. Medians of several runs:
#   start    from the start of the process to its first window mapped (the title window)
#   continue from the key press on the title window to the main menu mapped (the menu's load:
#            sound session, both files); the floor replaces its window by a new one
#   rss      resident memory after 3 s of a running game (the floor: its idle window)
#   cpu      processor time over 10 s of a running game at level 0 (the floor: idle)
# Each figure is printed with its ratio to the floor. Not part of the tests.
#
# Usage: bench/measure-program.sh [RUNS]   (builds build/measure in Release first)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=build/measure

for tool in Xvfb xdotool xdpyinfo g++ pkg-config; do
    command -v "$tool" >/dev/null || { echo "measure: $tool is missing" >&2; exit 1; }
done

echo "measure: building the program in $build (Release)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLOKKA_TESTS=OFF >/dev/null
cmake --build "$build" --target plokka >/dev/null

work=$(mktemp -d /tmp/plokka-measure-XXXXXX)
xvfb_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The floor: one window with one button; a key replaces the window by a new one, as the title
# window gives way to the main menu.
cat >"$work/floor.cpp" <<'EOF'
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

class Window : public QWidget {
public:
    explicit Window(const char* title) {
        setWindowTitle(title);
        setFixedSize(489, 116);
        auto* button = new QPushButton("&Play!", this);
        button->setGeometry(0, 32, 105, 49);
    }

protected:
    void keyPressEvent(QKeyEvent*) override {
        hide();
        (new Window("Floor Next"))->show();
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window("Floor");
    window.show();
    return app.exec();
}
EOF
echo "measure: building the floor program"
# shellcheck disable=SC2046
g++ -O2 -fPIC -std=c++17 "$work/floor.cpp" -o "$work/floor" $(pkg-config --cflags --libs Qt6Widgets)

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
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
ticks=$(getconf CLK_TCK)

now_ms() { date +%s%3N; }

# Polls without pause for a mapped window of that exact name; prints its id.
wait_window() {
    local id
    for _ in $(seq 20000); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
    done
    echo "measure: no window \"$1\"" >&2
    exit 1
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
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# One run: start, continue, then the figures of the running state. Prints
# "start_ms continue_ms rss_kib cpu_percent".
measure() {  # program first-window next-window after-next
    local program=$1 first=$2 next=$3 t0 t1 t2 t3 id cpu0 cpu1 rss
    t0=$(now_ms)
    "$program" >/dev/null 2>&1 &
    app_pid=$!
    id=$(wait_window "$first")
    t1=$(now_ms)
    sleep 0.5
    t2=$(now_ms)
    xdotool windowfocus --sync "$id" key p
    id=$(wait_window "$next")
    t3=$(now_ms)
    "$4" "$id"
    sleep 3
    rss=$(rss_kib "$app_pid")
    cpu0=$(cpu_ticks "$app_pid")
    sleep 10
    cpu1=$(cpu_ticks "$app_pid")
    stop_program

    echo "$((t1 - t0)) $((t3 - t2)) $rss $(awk -v d=$((cpu1 - cpu0)) -v t="$ticks" 'BEGIN { printf "%.2f", 100 * d / t / 10 }')"
}

start_game() { xdotool mousemove --window "$1" 52 56 click 1; wait_window Plokka >/dev/null; }
stay() { :; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

folder="$work/game"
mkdir -p "$folder"
cp "$build/plokka" "$folder/plokka"
echo "measure: a warm-up run of each (the files are created, the caches filled)"
measure "$folder/plokka" Plokka "Main Menu" start_game >/dev/null
measure "$work/floor" Floor "Floor Next" stay >/dev/null

: >"$work/program.txt"
: >"$work/floor.txt"
for i in $(seq "$runs"); do
    measure "$folder/plokka" Plokka "Main Menu" start_game >>"$work/program.txt"
    measure "$work/floor" Floor "Floor Next" stay >>"$work/floor.txt"
    echo "measure: run $i of $runs: program $(tail -n 1 "$work/program.txt"), floor $(tail -n 1 "$work/floor.txt")"
done

report() {  # column name unit
    local p f
    p=$(awk -v c="$1" '{ print $c }' "$work/program.txt" | median)
    f=$(awk -v c="$1" '{ print $c }' "$work/floor.txt" | median)
    awk -v n="$2" -v u="$3" -v p="$p" -v f="$f" 'BEGIN {
        r = (f > 0) ? sprintf("%.2f", p / f) : "n/a"
        printf "%-10s program %10s %-4s floor %10s %-4s ratio %s\n", n, p, u, f, u, r }'
}

echo "measure: medians of $runs runs (Release, Xvfb, SDL dummy audio)"
report 1 start ms
report 2 continue ms
report 3 rss KiB
report 4 cpu %
