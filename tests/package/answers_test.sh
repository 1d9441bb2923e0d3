#!/bin/bash
# --help and --version print their answer and exit 0 without a display, from a folder of the
# program's own, in which they leave nothing; an answer that cannot be written is a failure.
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

ask_into() {  # output arguments...
    local output=$1
    shift
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 ./plokka "$@") \
        >"$output" 2>"$work/err"
}

ask() { ask_into "$work/out" "$@"; }

ask --help || fail "--help ended with status $?: $(cat "$work/err")"
[[ "$(head -n1 "$work/out")" == "Usage: plokka [--help | --version]" ]] ||
    fail "--help printed: $(cat "$work/out")"
grep -q 'plokka(6)' "$work/out" || fail "--help does not point to the man page"

# Any other argument is ignored, before it as after it.
for arguments in "--version" "--unknown --version" "--version --help"; do
    # shellcheck disable=SC2086
    ask $arguments || fail "$arguments ended with status $?: $(cat "$work/err")"
    cmp -s "$work/out" <(printf 'plokka %s\n' "$version") ||
        fail "$arguments printed: $(od -c "$work/out")"
    [[ ! -s "$work/err" ]] || fail "$arguments wrote to stderr: $(cat "$work/err")"
done

# As to a full disk: the answer is lost, and the status says so.
for question in --help --version; do
    ask_into /dev/full "$question"
    status=$?
    [[ $status -eq 1 ]] || fail "$question to a full device ended with status $status: $(cat "$work/err")"
done

[[ "$(ls -A "$work")" == "$(printf 'err\nout\nplokka')" ]] || fail "files were made: $(ls -A "$work")"
echo PASS
