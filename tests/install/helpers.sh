# The helpers the install and package test scripts share; sourced, not run.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_for <tenths of a second> <command...>: polls until the command succeeds.
wait_for() {
    local tries=$1
    shift
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
