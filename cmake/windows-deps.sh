#!/usr/bin/env bash
# Installs what the 32-bit Windows build needs on Debian (the packages named by
# QV_WINDOWS_PACKAGES, some of them i386 ones), then makes SQLite's amalgamation from
# Debian's source package into the folder given (default build/win32-deps).
# Each step runs only when its result is missing, so a second call costs nothing.
set -euo pipefail
out=${1:-build/win32-deps}
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
apt_install() {
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
}

# The list is the Makefile's WINDOWS_PACKAGES.
packages=${QV_WINDOWS_PACKAGES:?"set QV_WINDOWS_PACKAGES (make windows-deps does)"}
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
done
if [ -n "$missing" ]; then
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  apt_install $missing
fi

[ -f "$out/sqlite3.c" ] && [ -f "$out/sqlite3.h" ] && exit 0

# apt-get source needs a deb-src entry: a copy of Debian's own entry with Types: deb-src
# (same URIs, suites, components and Signed-By, without which apt refuses the list).
src_list=/etc/apt/sources.list.d/qv-debian-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  debian=/etc/apt/sources.list.d/debian.sources
  if [ -f "$debian" ]; then
    sed 's/^Types:.*/Types: deb-src/' "$debian" | $SUDO tee "$src_list" >/dev/null
  else
    # A one-line sources.list: its deb lines as deb-src lines.
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      | $SUDO tee /etc/apt/sources.list.d/qv-debian-src.list >/dev/null
  fi
  $SUDO apt-get update -qq
fi

mkdir -p "$out/src"
(cd "$out/src" && rm -rf sqlite3-* && apt-get source --download-only -qq sqlite3 \
  && dpkg-source -x --no-check sqlite3_*.dsc sqlite3-src >/dev/null)
# The amalgamation: one sqlite3.c and its sqlite3.h, made with tclsh.
(cd "$out/src/sqlite3-src" && ./configure -q >/dev/null && make -s sqlite3.c >/dev/null)
cp "$out/src/sqlite3-src/sqlite3.c" "$out/src/sqlite3-src/sqlite3.h" "$out/"
echo "SQLite amalgamation in $out"
