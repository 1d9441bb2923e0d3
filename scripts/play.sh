#!/usr/bin/env bash
# Installs what building and playing need, when it is missing, builds the game and its MIDI
# renderer alone in build/release and starts it. Run as your own user: sudo is used for the
# packages only.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ]; then
  echo "play: run this as $SUDO_USER, without sudo: it asks for sudo itself to install packages" >&2
  exit 1
fi
bash scripts/deps.sh play
echo "play: configuring and building build/release"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLOKKA_TESTS=OFF \
  -DPLOKKA_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target plokka
echo "play: starting build/release/plokka"
exec build/release/plokka
