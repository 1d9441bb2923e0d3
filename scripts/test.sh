#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# in build/test, checks the C++ sources' format and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
echo "test: configuring and building build/test (sanitizers on)"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLOKKA_SANITIZE=ON >/dev/null
cmake --build build/test
echo "test: checking the sources' format"
cmake --build build/test --target format-check
echo "test: running ctest"
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
