#!/bin/bash
# The installed game: a staged install has every file, the validators accept the desktop entry and
# the metainfo, and the launcher makes the player's directory with its datafile link and opens the window.
set -u
. "$(dirname "$0")/lib.sh" || exit 1

STAGE=$TMP/stage
DESTDIR=$STAGE cmake --install "$BUILD_DIR" --prefix /usr >"$TMP/install.log" || { cat "$TMP/install.log"; fail "cmake --install"; }
ROOT=$STAGE/usr
APP_ID=$(sed -n 's/^GWK_APP_ID:STRING=//p' "$BUILD_DIR/CMakeCache.txt")

for f in bin/grommelwick libexec/grommelwick/grommelwick share/grommelwick/gwk.dat \
         share/applications/$APP_ID.desktop share/metainfo/$APP_ID.metainfo.xml share/man/man6/grommelwick.6; do
    [ -f "$ROOT/$f" ] || fail "not installed: $f"
done
[ -x "$ROOT/bin/grommelwick" ] || fail "the launcher is not executable"
grep -q "$STAGE" "$ROOT/bin/grommelwick" "$ROOT/share/applications/$APP_ID.desktop" && fail "the staging directory leaked into an installed file"

# each icon a PNG of its own size: the width and height of the IHDR chunk
for s in 16 32 48 64 128 256; do
    icon=$ROOT/share/icons/hicolor/${s}x${s}/apps/grommelwick.png
    [ -f "$icon" ] || fail "no ${s}x${s} icon"
    [ "$(od -An -tx1 -j12 -N12 "$icon" | tr -d ' \n')" = "$(printf '49484452%08x%08x' "$s" "$s")" ] \
        || fail "the ${s}x${s} icon is not a ${s}x${s} PNG"
done

desktop-file-validate "$ROOT/share/applications/$APP_ID.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$ROOT/share/metainfo/$APP_ID.metainfo.xml" || fail "appstreamcli validate"
if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$ROOT/share/man/man6/grommelwick.6" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page warnings: $warnings"
fi

start_xvfb 1024x768 || fail "Xvfb"
printf 1 >"$TMP/answer"   # the sound question, should the game ask: no sound

# run_launcher ENV...: the launcher with a fresh environment, waits for the window and leaves with X.
run_launcher() {
    start_in "$TMP" "$TMP/answer" env -i PATH="$PATH" DISPLAY="$DISPLAY" "$@" "$ROOT/bin/grommelwick"
    local w
    w=$(wait_window GROMMELWICK) || fail "no window from the launcher"
    press_until_exit "$GAME_PID" "$w" x || fail "X did not end the game"
    GAME_PID=
}

# The default directory under a new HOME.
run_launcher HOME="$TMP/home"
dir=$TMP/home/.local/share/grommelwick
[ -d "$dir" ] || fail "no $dir"
[ -L "$dir/gwk.dat" ] || fail "no gwk.dat link in $dir"
[ "$(readlink -f "$dir/gwk.dat")" = "$(readlink -f "$ROOT/share/grommelwick/gwk.dat")" ] || fail "the link points elsewhere"

# XDG_DATA_HOME chosen, and a stale link from an earlier install renewed.
mkdir -p "$TMP/xdg/grommelwick"
ln -s /nonexistent/gwk.dat "$TMP/xdg/grommelwick/gwk.dat"
run_launcher HOME="$TMP/home2" XDG_DATA_HOME="$TMP/xdg"
[ "$(readlink -f "$TMP/xdg/grommelwick/gwk.dat")" = "$(readlink -f "$ROOT/share/grommelwick/gwk.dat")" ] || fail "the stale link was not renewed"
[ -e "$TMP/home2/.local/share/grommelwick" ] && fail "XDG_DATA_HOME was not used"

echo "install: ok"
