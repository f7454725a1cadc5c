#!/usr/bin/env bash
# Installs what is missing, builds the libFuzzer targets of fuzz/ with clang, and
# runs each in turn for the seconds given (60 by default), one at a time.
# New inputs collect in build-fuzz/corpus/<target>/; the committed seeds in
# fuzz/corpus/<target>/ are read, never written. A crash leaves its input in
# build-fuzz/artifacts/<target>/; add it to fuzz/corpus/<target>/ once fixed, so
# that the test suite replays it for good.
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh [seconds] [target...]" >&2
  exit 2
fi
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(AnalysePicture Settings DigitReader TemplateSearch LookFile SharedLook); fi

scripts/setup.sh --fuzz

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1
failed=()
for target in "${targets[@]}"; do
  fuzzer=build-fuzz/fuzz/fuzz_$target
  if [ ! -x "$fuzzer" ]; then
    echo "fuzz: no target $target" >&2
    exit 2
  fi
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/artifacts/$target"
  echo "fuzz: $target for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$target/" "build-fuzz/corpus/$target" "fuzz/corpus/$target"; then
    failed+=("$target")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz: found problems in ${failed[*]} (inputs in build-fuzz/artifacts/)" >&2
  exit 1
fi
echo "fuzz: no problems found in ${targets[*]}"
