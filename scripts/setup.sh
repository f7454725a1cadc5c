#!/usr/bin/env bash
# Installs every Debian package Zentaro needs to build, run and test, then configures and
# builds. Safe to run again: it installs only what is missing and builds only what changed.
#   scripts/setup.sh [install|build] [--sanitize|--tsan|--fuzz] [--target TARGET]
#     install: only the packages; build: only the build (after an install); neither: both
#     --sanitize: address+undefined build in build-asan/; --tsan: thread sanitizer build in build-tsan/
#     --fuzz: the libFuzzer targets, built with clang in build-fuzz/ (scripts/fuzz.sh runs them)
#     --target TARGET: build only that target and what it needs (e.g. zentaro), not every
#       test and benchmark
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/setup.sh [install|build] [--sanitize|--tsan|--fuzz] [--target TARGET]" >&2
  exit 2
}

steps=(install build)
kind=""
targets=()
while (($#)); do
  case "$1" in
    install|build) steps=("$1") ;;
    --sanitize|--tsan|--fuzz) kind="$1" ;;
    --target) (($# >= 2)) || usage; targets+=(--target "$2"); shift ;;
    *) usage ;;
  esac
  shift
done

install_packages() {
  local packages=(
    build-essential g++ cmake ninja-build pkg-config git ccache
    libx11-dev libx11-xcb-dev libxext-dev libxtst-dev libxrandr-dev libxdamage-dev libxfixes-dev
    qt6-base-dev qt6-qpa-plugins qt6-multimedia-dev gstreamer1.0-plugins-base libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth openbox x11-utils trayer desktop-file-utils
    weston xwayland dbus-daemon sway x11-xserver-utils
    pipewire wireplumber xdg-desktop-portal xdg-desktop-portal-wlr libpipewire-0.3-dev libsystemd-dev libwayland-dev libwayland-bin
    chromium firefox-esr
    fonts-liberation
    python3 python3-numpy python3-xlib python3-pyatspi at-spi2-core
    imagemagick
    stress-ng
  )
  # Only the fuzzing build needs clang and libFuzzer.
  if [ "$kind" = "--fuzz" ]; then
    packages+=(clang-14 libfuzzer-14-dev)
  fi
  local missing=() p
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

build() {
  local build_dir=build extra=()
  case "$kind" in
    --sanitize)
      build_dir=build-asan
      extra=(-DZEN_SANITIZE=address,undefined -DZEN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
    --tsan)
      build_dir=build-tsan
      extra=(-DZEN_SANITIZE=thread -DZEN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
    --fuzz)
      build_dir=build-fuzz
      extra=(-DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 -DZEN_FUZZ=ON -DZEN_SANITIZE=fuzzer-no-link,address,undefined
             -DZEN_BUILD_TESTS=OFF -DZEN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  esac
  # Checkouts side by side share the compiler cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  cmake -S . -B "$build_dir" -G Ninja "${extra[@]}" >/dev/null
  cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
}

for step in "${steps[@]}"; do
  case "$step" in
    install) install_packages ;;
    build) build ;;
  esac
done
