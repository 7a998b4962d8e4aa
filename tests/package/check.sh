#!/bin/bash
# The built Debian package: lintian finds no error or warning, the package is installable here,
# it holds the game where the packaging puts it, it depends on the libraries the game links,
# and the game starts from its desktop entry (run from the unpacked package under Xvfb).
# The source package, built from the release tarball, is lintian-clean too (pedantic tags included).
#   check.sh DIR    DIR holds the .changes and .deb files of `make deb` (build-deb/), and
#                   DIR/source the source package of `make deb-source`
# SPDX-License-Identifier: MIT
set -u
DIR=$(cd "${1:?usage: check.sh DIR}" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
changes=$(ls "$DIR"/grommelwick_*.changes 2>/dev/null | head -1)
deb=$(ls "$DIR"/grommelwick_*.deb 2>/dev/null | head -1)
[ -n "$changes" ] && [ -n "$deb" ] || fail "no grommelwick .changes and .deb in $DIR (make deb)"

lintian --fail-on error,warning --info "$changes" || fail "lintian"
dsc=$(ls "$DIR"/source/grommelwick_*.dsc 2>/dev/null | head -1)
[ -n "$dsc" ] || fail "no source package in $DIR/source (make deb-source)"
tags=$(lintian --info --pedantic --tag-display-limit 0 "$dsc" 2>&1 | grep -v '^running with root privileges')
[ -z "$tags" ] || fail "lintian on the source package: $tags"
echo "source package: $(basename "$dsc"): lintian finds nothing"
# a binary package left from an earlier `make deb` of another version is not this release's
[ "$(dpkg-deb -f "$deb" Version)" = "$(sed -n 's/^Version: //p' "$dsc")" ] \
    || fail "the binary package is of version $(dpkg-deb -f "$deb" Version), the source of $(sed -n 's/^Version: //p' "$dsc"): make deb again"
if [ "$(id -u)" = 0 ]; then
    apt-get install --simulate -q "$deb" >"$DIR/simulate.log" 2>&1 || { cat "$DIR/simulate.log"; fail "the package cannot be installed here"; }
fi

depends=$(dpkg-deb -f "$deb" Depends)
for lib in liballegro4 libopenmpt0 libstdc++6 libx11-6; do
    [[ $depends == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
done

# lib.sh's game is the packaged program; its scratch folder and clean-up serve this script too
ROOT=$(mktemp -d)
dpkg-deb -x "$deb" "$ROOT" || fail "dpkg-deb -x"
BUILD_DIR=$ROOT/usr/lib/games/grommelwick
. "$(dirname "$0")/../e2e/lib.sh" || exit 1
trap 'stop_started; rm -rf "$ROOT"' EXIT
for f in usr/games/grommelwick usr/lib/games/grommelwick/grommelwick usr/share/games/grommelwick/gwk.dat \
         usr/share/applications/org.grommelwick.grommelwick.desktop usr/share/metainfo/org.grommelwick.grommelwick.metainfo.xml \
         usr/share/icons/hicolor/256x256/apps/grommelwick.png usr/share/man/man6/grommelwick.6.gz usr/share/doc/grommelwick/copyright; do
    [ -e "$ROOT/$f" ] || fail "not in the package: /$f"
done
ls "$ROOT"/usr/share/doc/grommelwick/NEWS.md* >/dev/null 2>&1 || fail "NEWS.md is not in the package's doc folder"

exec_line=$(sed -n 's/^Exec=//p' "$ROOT/usr/share/applications/org.grommelwick.grommelwick.desktop")
[ "$exec_line" = /usr/games/grommelwick ] || fail "the desktop entry starts '$exec_line'"
"$ROOT$exec_line" --version

start_xvfb 1024x768 || fail "Xvfb"
printf 1 >"$TMP/answer"
start_in "$TMP" "$TMP/answer" env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$TMP/home" "$ROOT$exec_line"
w=$(wait_window GROMMELWICK) || fail "no window from the desktop entry's command"
press_until_exit "$GAME_PID" "$w" x || fail "X did not end the game"
GAME_PID=
[ -L "$TMP/home/.local/share/grommelwick/gwk.dat" ] || fail "no player's directory with its datafile link"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes: ok"
