#!/usr/bin/env bash
# Installs what is missing, builds the game in build/release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
echo "play: configuring and building build/release"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target plokka
echo "play: starting build/release/plokka"
exec build/release/plokka
