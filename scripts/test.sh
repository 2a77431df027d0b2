#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzz run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

"$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DTERRABRICK_SANITIZE=ON \
  -DTERRABRICK_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"

# A short libFuzzer run of the text conversions (clang), in its own build folder.
CXX=clang++ "$root/scripts/build.sh" build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTERRABRICK_FUZZ=ON -DTERRABRICK_TESTS=OFF -DTERRABRICK_BENCH=OFF -DTERRABRICK_APP=OFF
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$root/build-fuzz/fuzz/fuzz_text_conversion" -max_total_time=20 -max_len=256 \
  -artifact_prefix="$root/build-fuzz/" "$corpus" "$root/fuzz/corpus" 2>&1 | tail -n 3
