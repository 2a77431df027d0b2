#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzz run.
# With --quick, only the normal build and its tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"
# --quick: the native build and its tests only, the loop for editing.
if [ "${1:-}" = --quick ]; then exit 0; fi

# The same landscapes computed in software: SoftFloat on this machine, then a
# 64-bit ARM cross build whose core tests, golden digests and CLI run under
# qemu-user. Every build must match the golden list the x87 build wrote.
"$root/scripts/build.sh" build-soft -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERRABRICK_SOFTFLOAT=ON \
  -DTERRABRICK_APP=OFF -DTERRABRICK_BENCH=OFF
ctest --test-dir "$root/build-soft" --output-on-failure --parallel "$jobs" -LE reader
"$root/scripts/build.sh" build-aarch64 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu.cmake" \
  -DTERRABRICK_APP=OFF -DTERRABRICK_BENCH=OFF
# Six tests fork the test process itself (and one execs the CLI without the
# emulator), which qemu-user does not emulate reliably: the child crashes
# inside the emulator or cannot start. They run in the native builds.
ctest --test-dir "$root/build-aarch64" --output-on-failure --parallel "$jobs" -LE reader \
  -E '^(SafeFileTest\.(GroupNamesTheFilesItCouldNotPutBack|InterruptLeavesNoNamedTemporaryFile|GroupThatCannotBeKeptLosesItsPermissions|StickyFolderRefusalLeavesNothing|EveryTerminatingSignalRemovesEveryTemporaryFile)|CliTest\.InterruptedSaveLeavesOnlyTheOldFile)$'
"$root/scripts/cross-cli-check.sh" "$root/build/src/cli/terrabrick-cli" \
  "$root/build-aarch64/src/cli/terrabrick-cli"

"$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DTERRABRICK_SANITIZE=ON \
  -DTERRABRICK_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions="$root/tests/lsan.supp" \
  ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"

# A short libFuzzer run of the text conversions (clang), in its own build folder.
CXX=clang++ "$root/scripts/build.sh" build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTERRABRICK_FUZZ=ON -DTERRABRICK_TESTS=OFF -DTERRABRICK_BENCH=OFF -DTERRABRICK_APP=OFF
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$root/build-fuzz/fuzz/fuzz_text_conversion" -max_total_time=20 -max_len=256 \
  -artifact_prefix="$root/build-fuzz/" "$corpus" "$root/fuzz/corpus" 2>&1 | tail -n 3

# The Debian package: built, checked with lintian, installed, run, removed.
"$root/scripts/package-check.sh"
