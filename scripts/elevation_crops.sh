#!/usr/bin/env bash
# Cuts the small elevation test files in tests/data/elevation from two full
# SRTM3 tiles (3 arc-seconds, public domain, NASA/USGS). Run by hand:
#   scripts/elevation_crops.sh DIR-WITH-N22W160.hgt-AND-N44W072.hgt
set -euo pipefail
src=${1:?usage: $0 DIR-WITH-THE-TILES}
out=$(cd "$(dirname "$0")/.." && pwd)/tests/data/elevation
mkdir -p "$out"
cut() {  # tile, west south east north, name
  gdal_translate -q -of GTiff -co COMPRESS=DEFLATE -co PREDICTOR=2 -co ZLEVEL=9 \
    -projwin "$2" "$5" "$4" "$3" "$src/$1" "$out/$6"
}
# Kauai with the sea around its northern two thirds (the tile ends at 22 N).
cut N22W160.hgt -159.85 22.0 -159.25 22.3 kauai.tif
# The Presidential Range around Mount Washington.
cut N44W072.hgt -71.45 44.15 -71.15 44.40 white_mountains.tif
