#!/usr/bin/env bash
# Reads every window of the real program through AT-SPI as a screen reader does: on a private X
# server, under a session bus of its own, with Qt's accessibility bridge always on. The reading
# and the checks are read_windows.py's; this finds the tools and skips, with exit status 77, only
# when one of them is missing.
# Usage: accessibility_test.sh PROGRAM
set -euo pipefail

program=$1
here=$(dirname "$0")

skip() {
    echo "accessibility: SKIPPED: $* (scripts/deps.sh test installs it)"
    exit 77
}

for tool in Xvfb xdotool dbus-run-session; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the accessibility bus (at-spi2-core) is missing"
# The system's own Python: the Debian module for AT-SPI is installed for it alone.
python=/usr/bin/python3
[ -x "$python" ] || skip "$python is missing"
"$python" -c 'import pyatspi' 2>/dev/null || skip "pyatspi (python3-pyatspi) is missing"

exec dbus-run-session -- "$python" "$here/read_windows.py" "$program"
