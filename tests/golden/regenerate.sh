#!/usr/bin/env bash
# Rewrites the golden files from the built command-line tool: seed 0 at block
# position 5, every other setting at its start value. Run only when a change
# of output is meant, and say why in the commit.
#   tests/golden/regenerate.sh [path/to/terrabrick-cli]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${1:-$here/../../build/src/cli/terrabrick-cli}")
cd "$here"
"$cli" --seed 0 --block-position 5 --lgo seed0.lgo --ldraw seed0.ldr --parts-csv seed0.csv \
  --bricklink-xml seed0.xml
