#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each of them for RUNS inputs in all
# (10 million unless told), spread over JOBS processes (6 unless told). The corpus starts from
# small valid files written here, together with every input kept under fuzz/regressions.
# Whatever crashes, hangs or trips a sanitizer is left in <build>/artifacts/<target>/, and the
# script then ends with status 1; a fixed input belongs in fuzz/regressions/<target>/, whose
# files the normal test run replays.
#
#   fuzz/run.sh [build folder]        RUNS=... JOBS=... fuzz/run.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath -m "${1:-$here/../build/fuzz}")
runs=${RUNS:-10000000}
jobs=${JOBS:-6}
per_job=$(((runs + jobs - 1) / jobs))

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

# Seeds: the files a player would have, a few short of being complete, and layouts that still
# read (items on one line, LF endings, spaces, a comma inside quotes).
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{settings_reader,score_codec,score_file}

crlf() { printf '%s\r\n' "$@"; }
crlf 16777215 255 32768 65535 128 0 192 64 '""' '""' '""' '""' '""' '""' '#FALSE#' 90 88 \
    >"$seeds/settings_reader/example.ini"
crlf 0 1 2 3 4 5 6 7 '"/home/ann/theme.mid"' '"/home/ann/one, two.wav"' $'"T\xC3\xB6ne.wav"' \
    '""' '""' '"/opt/over.wav"' '#TRUE#' -32768 32767 >"$seeds/settings_reader/sounds.ini"
printf '%s' '  1,2 ,+3,4,5,6,7,8,"a","b",c ,"d"x,"","",#TRUE#,81,88' >"$seeds/settings_reader/oneline.ini"
printf '%s\n' 1 2 3 4 5 6 7 8 '""' '""' '""' '""' '""' '""' '#FALSE#' 90 >"$seeds/settings_reader/short.ini"

# A record: fifteen 15-byte names, then fifteen points and fifteen line counts, little-endian.
record() {
    local names=$1 points=$2 lines=$3
    printf '%-225s' "$names"
    printf "$points"
    head -c $((60 - $(printf "$points" | wc -c))) /dev/zero
    printf "$lines"
    head -c $((60 - $(printf "$lines" | wc -c))) /dev/zero
}
record '' '' '' >"$seeds/score_codec/blank.dat"
record 'Ann            Bo             ' '\xe8\x03\x00\x00\x2c\x01\x00\x00' '\x0a\x00\x00\x00\x03' \
    >"$seeds/score_codec/entries.dat"
cp "$seeds/score_codec/"*.dat "$seeds/score_file/"
printf 'short file' >"$seeds/score_file/short.dat"
{ cat "$seeds/score_codec/entries.dat"; printf '\n'; } >"$seeds/score_file/long.dat"

# The seeds stay among the kept inputs, so their replay in the tests is never empty.
for target in settings_reader score_codec score_file; do
    mkdir -p "$here/regressions/$target"
    for seed in "$seeds/$target/"*; do
        [[ -e $here/regressions/$target/${seed##*/} ]] || cp "$seed" "$here/regressions/$target/"
    done
done

# Flushes to the disk would set the pace of the high-score target; a memory file system holds
# its temporary folders when there is one.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm

status=0
for target in settings_reader score_codec score_file; do
    corpus=$build/corpus/$target
    logs=$build/logs/$target
    artifacts=$build/artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    rm -rf "$logs"
    mkdir -p "$logs"
    cp "$here/regressions/$target/"* "$corpus/"
    max_len=4096
    [[ $target == score_codec ]] && max_len=345

    echo "== $target: $per_job inputs in each of $jobs processes"
    started=$(date +%s.%N)
    (cd "$logs" && "$build/$target" -runs="$per_job" -jobs="$jobs" -workers="$jobs" \
        -max_len="$max_len" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" >/dev/null 2>&1) || true
    seconds=$(awk -v from="$started" -v to="$(date +%s.%N)" 'BEGIN { print to - from }')

    # Each process ends its log with its statistics.
    awk -v seconds="$seconds" -v wanted="$runs" '
        /^stat::number_of_executed_units:/ { n += $2; p++ }
        /^stat::average_exec_per_sec:/ { rate += $2 }
        END {
            printf "   %d inputs in %d processes, %.0f s: %.0f exec/s in all, %.0f per process\n",
                   n, p, seconds, n / seconds, p ? rate / p : 0
            exit n >= wanted ? 0 : 1
        }' "$logs"/fuzz-*.log || { echo "   fewer inputs than $runs: see $logs"; status=1; }
    if compgen -G "$artifacts/*" >/dev/null; then
        echo "   findings in $artifacts:"
        ls "$artifacts" | sed 's/^/     /'
        status=1
    fi
done
exit $status
