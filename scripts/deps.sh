#!/usr/bin/env bash
# Installs the Debian packages Plokka needs, and only those that are missing, so a second run
# costs a few milliseconds. Uses sudo for the installation only, when not run as root.
#   deps.sh play   what building and playing need
#   deps.sh test   those, and what the tests, the benchmarks and the package checks need
#                  (the default)
set -euo pipefail

play_packages=(
  build-essential cmake ninja-build
  pkg-config qt6-base-dev libsdl2-dev libsdl2-mixer-dev libpulse-dev libfluidsynth-dev timgm6mb-soundfont
  fonts-liberation fonts-dejavu-core qt6-wayland
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-private-dev
  xvfb xauth xdotool x11-utils imagemagick weston
  desktop-file-utils
  clang libclang-rt-14-dev clang-format
  dpkg-dev debhelper lintian appstream
  pulseaudio pulseaudio-utils pipewire pipewire-pulse
  at-spi2-core python3-pyatspi dbus-daemon
)

case "${1:-test}" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [play|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all ${#packages[@]} packages are installed"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "deps: installing ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "deps: done"
