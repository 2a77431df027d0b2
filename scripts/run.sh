#!/usr/bin/env bash
# Sets up, builds and starts the terrabrick window. Arguments go to the program.
# Builds only the window and the command-line tool, in a folder of its own, so
# that a first start after the tests does not rebuild them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build-run -DCMAKE_BUILD_TYPE=Release -DTERRABRICK_TESTS=OFF \
  -DTERRABRICK_BENCH=OFF
exec "$root/build-run/src/app/terrabrick" "$@"
