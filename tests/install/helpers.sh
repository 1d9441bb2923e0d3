# The helpers the install, package and end-to-end test scripts share; sourced, not run.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# How long any wait may last: far longer than a healthy run takes for anything awaited, even on
# a machine with every core busy.
guard_seconds=180

# wait_for <command...>: polls until the command succeeds; fails once the guard runs out.
wait_for() {
    local until=$((SECONDS + guard_seconds))
    until "$@"; do
        ((SECONDS < until)) || return 1
        sleep 0.05
    done
}

# window_of <pid> <log>: sets window to a window the process has mapped, if any; fails, showing
# the log, once the process has ended.
window_of() {
    kill -0 "$1" 2>/dev/null || { cat "$2" >&2; fail "the program ended before it showed a window"; }
    window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1)
    [[ -n "$window" ]]
}

# first_window <pid> <log>: sets window to the first window the process maps.
first_window() {
    wait_for window_of "$1" "$2" || { cat "$2" >&2; fail "the program showed no window within $guard_seconds s"; }
}
