#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the X11 ones against a
# real Xvfb server with openbox. Ends with CTest's summary line.
#   scripts/test.sh [--sanitize|--tsan]
#     --sanitize: the same tests in an address+undefined build
#     --tsan: the tests that need no display in a thread sanitizer build
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh "$@"
build_dir=build
filter=()
case "${1:-}" in
  --sanitize) build_dir=build-asan ;;
  # The thread sanitizer watches the code that shares data with the solver thread.
  --tsan) build_dir=build-tsan; filter=(-L unit) ;;
esac

# Process-wide state may only shrink: each reading keeps its own.
python3 scripts/data-symbols.py 10 --build "$build_dir" > /dev/null

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1
export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp"
scripts/with-x.sh ctest --test-dir "$build_dir" "${filter[@]}" --output-on-failure -j 2
