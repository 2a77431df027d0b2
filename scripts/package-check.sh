#!/usr/bin/env bash
# Builds the Debian package in build-package/, checks it (lintian, the desktop
# entry, the AppStream data), installs it with apt, runs the installed
# terrabrick-cli from /usr/bin, and removes the package again.
# Runs unattended (CI, no terminal); uses sudo when not root, as setup.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

# Debian's hardening flags, as a package built by dpkg-buildpackage gets them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
"$root/scripts/build.sh" build-package -DCMAKE_BUILD_TYPE=Release -DTERRABRICK_TESTS=OFF \
  -DTERRABRICK_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
rm -f "$root"/build-package/terrabrick_*.deb
(cd "$root/build-package" && cpack -G DEB >/dev/null)
deb=$(ls "$root"/build-package/terrabrick_*.deb)
version=$(dpkg-deb -f "$deb" Version)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

# lintian's errors fail the check; its warnings are printed.
echo "lintian:"
lintian --fail-on error --tag-display-limit 0 "$deb" || { echo "lintian found errors" >&2; exit 1; }

work=$(mktemp -d)
installed_before=$(dpkg-query -W -f='${Status}' terrabrick 2>/dev/null | grep -c "install ok installed" || true)
cleanup() {
  rm -rf "$work"
  # A terrabrick the machine had before stays installed (now this build).
  if [ "$installed_before" -eq 0 ] && dpkg-query -W terrabrick >/dev/null 2>&1; then
    "${sudo_cmd[@]}" apt-get remove -y -q terrabrick >/dev/null
    echo "removed terrabrick again"
  fi
}
trap cleanup EXIT

# The files as the package holds them.
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work"/root/usr/share/applications/*.desktop
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml
for f in usr/bin/terrabrick usr/bin/terrabrick-cli usr/share/man/man1/terrabrick.1.gz \
  usr/share/man/man1/terrabrick-cli.1.gz usr/share/icons/hicolor/scalable/apps/terrabrick.svg \
  usr/share/icons/hicolor/48x48/apps/terrabrick.png usr/share/doc/terrabrick/copyright \
  usr/share/doc/terrabrick/LICENSE usr/share/doc/terrabrick/README.md; do
  [ -e "$work/root/$f" ] || { echo "package lacks /$f" >&2; exit 1; }
done

# Installed as a user would, with its dependencies from the archive.
"${sudo_cmd[@]}" apt-get install -y -q "$deb" </dev/null >/dev/null
shown=$(/usr/bin/terrabrick-cli --version)
[ "$shown" = "terrabrick-cli $version" ] || { echo "--version says '$shown', not $version" >&2; exit 1; }
echo "$shown"
/usr/bin/terrabrick-cli --seed 1 --lgo "$work/seed1.lgo" --ldraw "$work/seed1.ldr"
for f in seed1.lgo seed1.ldr; do
  [ -s "$work/$f" ] || { echo "/usr/bin/terrabrick-cli wrote no $f" >&2; exit 1; }
done
echo "saved from /usr/bin: seed1.lgo $(stat -c %s "$work/seed1.lgo") bytes," \
  "seed1.ldr $(stat -c %s "$work/seed1.ldr") bytes"
# The window's libraries all resolve (it needs a display to run).
if ldd /usr/bin/terrabrick | grep "not found"; then
  echo "/usr/bin/terrabrick misses libraries" >&2
  exit 1
fi
echo "package check passed"
