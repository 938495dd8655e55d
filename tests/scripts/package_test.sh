#!/usr/bin/env bash
# Builds the Debian package from the working tree (its build runs the tests
# that need no peers), checks it with lintian (no errors), installs it with
# apt, and checks the installed program: /usr/bin/fhr-cli names the XDG data
# folder, /usr/bin/fhr shows its window under Xvfb, and removing the package
# leaves the user's data alone. Needs root (or sudo): it installs and removes
# the package on this machine.
#
#   package_test.sh [--nocheck] SOURCE_DIR
#
# --nocheck builds the package with DEB_BUILD_OPTIONS=nocheck, so its build
# neither builds nor runs the tests: for a caller that has just run them on
# the same sources (scripts/test). Without it, the build must report its
# tests passed.
set -euo pipefail
check=yes
if [ "${1:-}" = --nocheck ]; then
  check=no
  shift
fi
[ $# -eq 1 ] || { echo "usage: package_test.sh [--nocheck] SOURCE_DIR" >&2; exit 2; }
# The package's own tests run without the loopback peers, and the installed
# program must find its data by itself.
unset FHR_REQUIRE_PEERS FHR_DATA_DIR
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo -n)
xvfb_pid= fhr_pid=
cleanup() {
  [ -n "$fhr_pid" ] && kill "$fhr_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  if dpkg-query -W -f='${Status}\n' fhr 2>/dev/null | grep -q '^install ok installed$'; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y fhr >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package_test: $*" >&2; exit 1; }
log() { printf '== package: %s\n' "$*" >&2; }

# dpkg-buildpackage writes beside the source folder: build in a copy of the
# files git knows (tracked, or new and not ignored).
mkdir -p "$work/fhr"
(cd "$source_dir" && git ls-files -co --exclude-standard -z | tar --null -T - -cf -) | tar -xf - -C "$work/fhr"
# The compiler cache, when installed, serves what an earlier package build
# compiled: CMake takes the launcher from the environment, and the cache's
# folder is named outright, since debhelper gives the build a home of its own.
if command -v ccache >/dev/null; then
  CCACHE_DIR=$(ccache -k cache_dir)
  export CCACHE_DIR CCACHE_BASEDIR=$work/fhr CCACHE_NOHASHDIR=1
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
build_options="parallel=$(nproc)"
[ "$check" = yes ] || build_options="nocheck $build_options"
log "building (DEB_BUILD_OPTIONS=$build_options)"
(cd "$work/fhr" && DEB_BUILD_OPTIONS="$build_options" dpkg-buildpackage -b -us -uc) >"$work/build.log" 2>&1 ||
  { tail -n 80 "$work/build.log"; fail "dpkg-buildpackage failed"; }
if [ "$check" = yes ]; then
  grep -q 'tests passed' "$work/build.log" || { tail -n 40 "$work/build.log"; fail "the package build ran no tests"; }
fi
deb=$(ls "$work"/fhr_*.deb)

log "lintian"
lintian --tag-display-limit 0 "$deb" "$work"/*.changes >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt" >&2
! grep -q '^E:' "$work/lintian.txt" || fail "lintian reports errors"

log "installing $(basename "$deb")"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get install failed"; }
[ -x /usr/lib/fhr/fhr ] && [ -L /usr/bin/fhr ] && [ -L /usr/bin/fhr-cli ] || fail "the programs are not where they belong"

# An installed program keeps its data in the XDG data folder.
export XDG_DATA_HOME=$work/xdg XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
data=$XDG_DATA_HOME/fernhill/fhl/
/usr/bin/fhr-cli paths >"$work/paths.txt" || { cat "$work/paths.txt"; fail "fhr-cli paths failed"; }
grep -qF "$data" "$work/paths.txt" || { cat "$work/paths.txt"; fail "fhr-cli paths does not name $data"; }

log "starting /usr/bin/fhr under Xvfb"
Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
# The first start on the empty data directory welcomes the user and writes
# nothing before the welcome is answered.
QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="fhr.instance.info=true" /usr/bin/fhr >"$work/welcome.log" 2>&1 &
fhr_pid=$!
for _ in $(seq 300); do grep -q 'the welcome dialog is shown' "$work/welcome.log" && break; sleep 0.1; done
grep -q 'the welcome dialog is shown' "$work/welcome.log" || { cat "$work/welcome.log"; fail "no welcome on the first start"; }
xwininfo -root -tree | grep -q '"Fernhill' || fail "no Fernhill welcome on the display"
kill -KILL "$fhr_pid"
wait "$fhr_pid" 2>/dev/null || true  # ends by the signal, which is no failure here
fhr_pid=
[ ! -e "$data/fhr.ini" ] && [ ! -e "$data/fhr.db" ] || fail "the first start wrote before the welcome was answered"
# With a settings file the start is no first one: the window comes up.
/usr/bin/fhr-cli settings set loglines 1000 || fail "fhr-cli settings set failed"
QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="fhr.instance.info=true" /usr/bin/fhr >"$work/fhr.log" 2>&1 &
fhr_pid=$!
for _ in $(seq 300); do grep -q 'the window is up' "$work/fhr.log" && break; sleep 0.1; done
grep -q 'the window is up' "$work/fhr.log" || { cat "$work/fhr.log"; fail "the window did not come up"; }
xwininfo -root -tree | grep -q '"Fernhill' || fail "no Fernhill window on the display"
kill -TERM "$fhr_pid"
wait "$fhr_pid" || { cat "$work/fhr.log"; fail "fhr did not end cleanly on SIGTERM"; }
fhr_pid=
[ "$(stat -c %a "$data")" = 700 ] || fail "the data directory $data is missing or not private"

log "removing the package"
touch "$data/mine"
(cd "$data" && ls -A | sort) >"$work/before"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y fhr >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt-get purge failed"; }
[ ! -e /usr/lib/fhr ] && [ ! -e /usr/bin/fhr ] || fail "the package left its programs behind"
(cd "$data" && ls -A | sort) >"$work/after"
diff -u "$work/before" "$work/after" || fail "removing the package changed the user's data"
echo "package_test: ok"
