#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the X11 ones against a
# real Xvfb server with openbox. Ends with CTest's summary line.
#   scripts/test.sh [--sanitize]   (--sanitize: the same tests in an address+undefined build)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh "$@"
build_dir=build
[ "${1:-}" = "--sanitize" ] && build_dir=build-asan

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
scripts/with-x.sh ctest --test-dir "$build_dir" --output-on-failure -j 2
