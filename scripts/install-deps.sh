#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the emulator need.
# Quick when all is present: apt is only asked when something is missing.
set -euo pipefail

packages=(
  build-essential g++ clang cmake make pkg-config git
  libsigc++-2.0-dev libboost-dev
  libfreetype-dev libfontconfig-dev libpng-dev libsdl2-dev libutf8proc-dev
  fonts-liberation fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  clang-format libclang-rt-dev
)
# With --bench, also what bench/sessions.sh compares against and measures with.
if [ "${1:-}" = "--bench" ]; then
  packages+=(vim time)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
