#!/bin/bash
# The window at 3x, scaled by the X server where it has RENDER and by the game where it has
# not: both windows are 960x600, every pixel of the frame is a square of 3x3, and both show the
# same picture.
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh" || exit 1
need import compare convert xdpyinfo

shot() { import -window "$WIN" "$1"; }
# squares SHOT: every 3x3 square of the shot is one colour (sampled down and up again, it is the same)
squares() {
    convert "$1" -sample 320x200! -sample 960x600! "$TMP/squares.png" &&
        [ "$(compare -metric AE "$1" "$TMP/squares.png" null: 2>&1)" = 0 ]
}
# drawn SHOT: a new shot shows the menu drawn (at least eight colours) and holding still (the
# same as a shot a third of a second before), so that two servers' shots show the same frame
drawn() {
    shot "$1.before.png" && sleep 0.33 && shot "$1" && [ "$(identify -format '%k' "$1")" -ge 8 ] &&
        [ "$(compare -metric AE "$1.before.png" "$1" null: 2>&1)" = 0 ]
}

# window_on NAME [OPTION...]: the menu's window on a server started with those options, into NAME.png
window_on() {
    local name=$1
    shift
    start_xvfb 1280x1024 "$@" || fail "Xvfb $*"
    if [ $# -gt 0 ]; then
        ! xdpyinfo -queryExtensions | grep -q '^ *RENDER' || fail "Xvfb $* still has RENDER"
    else
        xdpyinfo -queryExtensions | grep -q '^ *RENDER' || fail "Xvfb has no RENDER"
    fi
    game_dir "$TMP/$name" '\001'   # no sound
    start_game_window "$TMP/$name"
    within 20 drawn "$TMP/$name.png" || fail "$name: the window shows no menu"
    [ "$(window_size "$WIN")" = 960x600 ] || fail "$name: the window is $(window_size "$WIN"), not 960x600"
    squares "$TMP/$name.png" || fail "$name: the frame is not shown as squares of 3x3"
    stop_pid "$GAME_PID"
    stop_pid "$XVFB_PID"
    GAME_PID= XVFB_PID=
}

window_on render
window_on plain -extension RENDER
echo "ok: with RENDER and without, the window is 960x600 and the frame comes in squares of 3x3"

# the menu holds still: both shots are its one picture
n=$(compare -metric AE "$TMP/render.png" "$TMP/plain.png" null: 2>&1)
[ "$n" = 0 ] || fail "the two windows differ in $n pixels"
echo "ok: the server's scaling and the game's show the same picture"
