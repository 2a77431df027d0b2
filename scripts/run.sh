#!/usr/bin/env bash
# Sets up, builds and starts terrabrick. Arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=Release
if [ -x "$root/build/src/app/terrabrick" ]; then
  exec "$root/build/src/app/terrabrick" "$@"
fi
exec "$root/build/src/cli/terrabrick-cli" "$@"
