#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the emulator need.
# Quick when all is present: apt is only asked when something is missing.
#   --bench   also what bench/sessions.sh compares against and measures with
#   --device  also the cross compiler and the ARM builds of sigc++, Boost and xxHash
#             for a build for the reader (README, "Building for the reader")
#   --armhf   also what the whole tree built for ARM needs, emulator and
#             tests included, and qemu-user to run it on this machine
set -euo pipefail

packages=(
  build-essential g++ clang cmake make pkg-config git
  libsigc++-2.0-dev libboost-dev libxxhash-dev
  libfreetype-dev libfontconfig-dev libpng-dev libsdl2-dev libutf8proc-dev
  fonts-liberation fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  clang-format libclang-rt-dev
)
for arg in "$@"; do
  case "$arg" in
    --bench) packages+=(vim time) ;;
    # The reader is 32-bit ARM Linux: Debian's multiarch armhf packages.
    --device) packages+=(g++-arm-linux-gnueabihf libsigc++-2.0-dev:armhf libboost-dev:armhf libxxhash-dev:armhf) ;;
    # The emulator's libraries and GoogleTest for ARM too, and qemu-user,
    # which runs the ARM programs through the :armhf C library and loader.
    --armhf)
      packages+=(g++-arm-linux-gnueabihf qemu-user libsigc++-2.0-dev:armhf libboost-dev:armhf
        libfreetype-dev:armhf libfontconfig-dev:armhf libpng-dev:armhf libsdl2-dev:armhf
        libutf8proc-dev:armhf libgtest-dev:armhf libgmock-dev:armhf libxxhash-dev:armhf)
      ;;
    *) echo "install-deps: unknown option $arg (--bench, --device, --armhf)" >&2; exit 2 ;;
  esac
done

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
# An :armhf package needs the architecture known to dpkg before apt reads
# its package lists.
for p in "${missing[@]}"; do
  arch="${p##*:}"
  [ "$arch" != "$p" ] || continue
  if [ "$arch" != "$(dpkg --print-architecture)" ] &&
    ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    $sudo dpkg --add-architecture "$arch"
  fi
done
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
