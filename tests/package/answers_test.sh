#!/bin/bash
# --help and --version print their answer and exit 0 without a display, from a folder of the
# program's own, in which they leave nothing.
#   answers_test.sh <program> <version>
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cp "$1" "$work/plokka"
version=$2

ask() {  # arguments...
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 ./plokka "$@") \
        >"$work/out" 2>"$work/err"
}

ask --help || fail "--help ended with status $?: $(cat "$work/err")"
[[ "$(head -n1 "$work/out")" == "Usage: plokka [--help | --version]" ]] ||
    fail "--help printed: $(cat "$work/out")"
grep -q 'plokka(6)' "$work/out" || fail "--help does not point to the man page"

# Any other argument is ignored, before it as after it.
for arguments in "--version" "--unknown --version" "--version --help"; do
    # shellcheck disable=SC2086
    ask $arguments || fail "$arguments ended with status $?: $(cat "$work/err")"
    [[ "$(cat "$work/out")" == "plokka $version" ]] || fail "$arguments printed: $(cat "$work/out")"
    [[ ! -s "$work/err" ]] || fail "$arguments wrote to stderr: $(cat "$work/err")"
done

[[ "$(ls -A "$work")" == "$(printf 'err\nout\nplokka')" ]] || fail "files were made: $(ls -A "$work")"
echo PASS
