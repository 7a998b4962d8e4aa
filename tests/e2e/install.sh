#!/bin/bash
# The installed game: a staged install has every file, the validators accept the desktop entry and
# the metainfo, and the launcher makes the player's directory with its datafile link and opens the window.
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh" || exit 1

need desktop-file-validate appstreamcli

# Where this build installs, as configured (the packager settings included): paths below the prefix.
. "$BUILD_DIR/install_paths.sh" || fail "no install_paths.sh in the build"
APP_ID=$GWK_APP_ID BINDIR=$GWK_BINDIR PROGRAM_DIR=$GWK_PROGRAM_DIR DATA_DIR=$GWK_DATA_DIR
DATAROOT=$GWK_SHARE_DIR MANDIR=$GWK_MAN_DIR VERSION=$GWK_VERSION

STAGE=$TMP/stage
DESTDIR=$STAGE cmake --install "$BUILD_DIR" --prefix /usr >"$TMP/install.log" || { cat "$TMP/install.log"; fail "cmake --install"; }
ROOT=$STAGE/usr
LAUNCHER=$ROOT/$BINDIR/grommelwick
DATAFILE=$ROOT/$DATA_DIR/gwk.dat

for f in "$BINDIR/grommelwick" "$PROGRAM_DIR/grommelwick" "$DATA_DIR/gwk.dat" \
         "$DATAROOT/applications/$APP_ID.desktop" "$DATAROOT/metainfo/$APP_ID.metainfo.xml" "$MANDIR/man6/grommelwick.6" \
         "$GWK_DOC_DIR/NEWS.md" "$GWK_DOC_DIR/LICENSE"; do
    [ -f "$ROOT/$f" ] || fail "not installed: $f"
done
[ -x "$LAUNCHER" ] || fail "the launcher is not executable"
grep -q "$STAGE" "$LAUNCHER" "$ROOT/$DATAROOT/applications/$APP_ID.desktop" && fail "the staging directory leaked into an installed file"
grep -qx "Exec=/usr/$BINDIR/grommelwick" "$ROOT/$DATAROOT/applications/$APP_ID.desktop" || fail "the desktop entry does not start /usr/$BINDIR/grommelwick"

# the launcher's own options, with the version of the build
[ "$("$LAUNCHER" --version)" = "grommelwick $VERSION" ] || fail "--version printed '$("$LAUNCHER" --version)'"
"$LAUNCHER" --help | grep -q '^Usage: grommelwick' || fail "--help printed no usage"
"$LAUNCHER" --bogus 2>/dev/null && fail "an unknown option started the game"
grep -q "<release version=\"$VERSION\"" "$ROOT/$DATAROOT/metainfo/$APP_ID.metainfo.xml" || fail "the metainfo has no release $VERSION"

# each icon a PNG of its own size: the width and height of the IHDR chunk
for s in 16 32 48 64 128 256; do
    icon=$ROOT/$DATAROOT/icons/hicolor/${s}x${s}/apps/grommelwick.png
    [ -f "$icon" ] || fail "no ${s}x${s} icon"
    [ "$(od -An -tx1 -j12 -N12 "$icon" | tr -d ' \n')" = "$(printf '49484452%08x%08x' "$s" "$s")" ] \
        || fail "the ${s}x${s} icon is not a ${s}x${s} PNG"
done

desktop-file-validate "$ROOT/$DATAROOT/applications/$APP_ID.desktop" || fail "desktop-file-validate"
METAINFO=$ROOT/$DATAROOT/metainfo/$APP_ID.metainfo.xml
appstreamcli validate --pedantic --no-net "$METAINFO" || fail "appstreamcli validate --pedantic --no-net"
# an address is named only when the build sets one, and then the check online needs the network
if ! grep -q '<url \|<image ' "$METAINFO"; then
    appstreamcli validate --pedantic "$METAINFO" || fail "appstreamcli validate --pedantic"
fi
# nothing installed points to a stand-in address
placeholders=$(grep -rl 'example\.\(org\|com\|net\)' "$ROOT") && fail "stand-in addresses in: $placeholders"
if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$ROOT/$MANDIR/man6/grommelwick.6" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page warnings: $warnings"
fi

start_xvfb 1024x768 || fail "Xvfb"
printf 1 >"$TMP/answer"   # the sound question, should the game ask: no sound

# run_launcher ENV...: the launcher with a fresh environment, waits for the window and leaves with X.
run_launcher() {
    start_in "$TMP" "$TMP/answer" env -i PATH="$PATH" DISPLAY="$DISPLAY" "$@" "$LAUNCHER"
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
[ "$(readlink -f "$dir/gwk.dat")" = "$(readlink -f "$DATAFILE")" ] || fail "the link points elsewhere"

# XDG_DATA_HOME chosen, and a stale link from an earlier install renewed.
mkdir -p "$TMP/xdg/grommelwick"
ln -s /nonexistent/gwk.dat "$TMP/xdg/grommelwick/gwk.dat"
run_launcher HOME="$TMP/home2" XDG_DATA_HOME="$TMP/xdg"
[ "$(readlink -f "$TMP/xdg/grommelwick/gwk.dat")" = "$(readlink -f "$DATAFILE")" ] || fail "the stale link was not renewed"
[ -e "$TMP/home2/.local/share/grommelwick" ] && fail "XDG_DATA_HOME was not used"

# The uninstall target removes the staged files and nothing outside the stage.
cmake --build "$BUILD_DIR" --target uninstall >"$TMP/uninstall.log" 2>&1 || { cat "$TMP/uninstall.log"; fail "uninstall"; }
left=$(find "$STAGE" ! -type d)
[ -z "$left" ] || fail "uninstall left: $left"
grep -q "Removed: $STAGE/" "$TMP/uninstall.log" || fail "uninstall removed nothing from the stage"
grep "Removed: " "$TMP/uninstall.log" | grep -v "Removed: $STAGE/" && fail "uninstall went outside the stage"

echo "install: ok"
