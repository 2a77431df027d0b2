#!/usr/bin/env bash
# Installs whatever a fresh Debian machine lacks to build, run and test terrabrick.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  clang libclang-rt-dev
  xvfb xauth leocad fonts-liberation2
  libcairo2-dev fonts-dejavu-core poppler-utils qpdf
  libgdal-dev gdal-bin nettle-dev
  debian-archive-keyring
  # The package and its checks (scripts/package-check.sh).
  dpkg-dev file lintian desktop-file-utils appstream librsvg2-bin
  # The 64-bit ARM cross build, run under qemu-user (see scripts/test.sh).
  gcc-aarch64-linux-gnu g++-aarch64-linux-gnu qemu-user
  libc6:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libpng-dev:arm64 libcairo2-dev:arm64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx arm64 || "${sudo_cmd[@]}" dpkg --add-architecture arm64
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The LDraw parts library (Debian's ldraw-parts-free, CC BY 4.0) for the tests
# that check against the real parts and colours: fetched from Debian 13's
# archive with a sources list of its own, so the signed index vouches for the
# package, and unpacked into a cache folder outside the repository.
ldraw_cache=${XDG_CACHE_HOME:-$HOME/.cache}/terrabrick
if [ ! -f "$ldraw_cache/ldraw/LDConfig.ldr" ]; then
  echo "Fetching the LDraw parts library into $ldraw_cache/ldraw"
  work=$(mktemp -d)
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$ldraw_cache"
  # The archive this machine already installs from, at the Debian 13 suite.
  archive=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
    awk '$2 !~ /-/ { print $1; exit }')
  [ -n "$archive" ] || { echo "setup: no Debian archive in the apt sources" >&2; exit 1; }
  echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive trixie main" \
    >"$work/sources.list"
  apt_options=(-o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o Debug::NoLocking=1
    -o APT::Sandbox::User="$(id -un)" -o Acquire::Languages=none)
  apt-get "${apt_options[@]}" -q update
  (cd "$work" && apt-get "${apt_options[@]}" -q download ldraw-parts-free)
  dpkg-deb -x "$work"/ldraw-parts-free_*_all.deb "$work/root"
  rm -rf "$ldraw_cache/ldraw"
  mv "$work/root/usr/share/ldraw" "$ldraw_cache/ldraw"
  rm -rf "$work"
fi
