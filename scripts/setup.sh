#!/usr/bin/env bash
# Installs every Debian package Zentaro needs to build, run and test, then
# configures and builds. Safe to run again: it installs only what is missing.
#   scripts/setup.sh [--sanitize|--tsan|--fuzz]
#     --sanitize: address+undefined build in build-asan/; --tsan: thread sanitizer build in build-tsan/
#     --fuzz: the libFuzzer targets, built with clang in build-fuzz/ (scripts/fuzz.sh runs them)
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config git
  libx11-dev libxext-dev libxtst-dev libxrandr-dev
  qt6-base-dev qt6-qpa-plugins qt6-multimedia-dev gstreamer1.0-plugins-base libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox x11-utils trayer desktop-file-utils
  chromium
  fonts-liberation
  python3
  imagemagick
)
# Only the fuzzing build needs clang and libFuzzer.
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang-14 libfuzzer-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_dir=build
extra=()
case "${1:-}" in
  --sanitize)
    build_dir=build-asan
    extra=(-DZEN_SANITIZE=address,undefined -DZEN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  --tsan)
    build_dir=build-tsan
    extra=(-DZEN_SANITIZE=thread -DZEN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  --fuzz)
    build_dir=build-fuzz
    extra=(-DCMAKE_CXX_COMPILER=clang++-14 -DZEN_FUZZ=ON -DZEN_SANITIZE=fuzzer-no-link,address,undefined
           -DZEN_BUILD_TESTS=OFF -DZEN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  "") ;;
  *) echo "usage: scripts/setup.sh [--sanitize|--tsan|--fuzz]" >&2; exit 2 ;;
esac

cmake -S . -B "$build_dir" -G Ninja "${extra[@]}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
