#!/usr/bin/env bash
# Runs the same CLI commands with the native build and with a cross-built CLI
# under qemu-user, and fails unless every output file, message and exit code
# is byte for byte the same: cross-cli-check.sh NATIVE_CLI CROSS_CLI
set -euo pipefail
native=$1
cross=$2
# As the toolchain file runs it (see there why not with -L).
emulator=(qemu-aarch64 -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=(
  ""
  "--seed 77 --smoothness 2.7183 --addition"
  "--seed -5 --smoothness 37.25"
  "--seed 123456 --smoothness 0.100000001490116119384765625 --water-level 3 --divisor 1.5"
  "--seed 9 --smoothness -20"
  "--seed 2 --smoothness 1e-40 --addition --turns 3"
)
n=0
for args in "${cases[@]}"; do
  n=$((n + 1))
  for side in native cross; do
    mkdir -p "$work/$side$n"
    cd "$work/$side$n"
    cli=("$native")
    [ "$side" = cross ] && cli=("${emulator[@]}" "$cross")
    # shellcheck disable=SC2086
    set +e
    "${cli[@]}" $args --heights h.bin --map-png map.png --lgo m.lgo >out.txt 2>err.txt
    echo "exit $?" >>out.txt
    set -e
  done
  if ! diff -r "$work/native$n" "$work/cross$n" >/dev/null; then
    echo "cross-built CLI differs from the native one for: $args" >&2
    diff -r "$work/native$n" "$work/cross$n" >&2 || true
    exit 1
  fi
done
echo "cross-built CLI: all ${#cases[@]} runs match the native build byte for byte"
