#!/bin/bash
# The window at 3x, scaled by the X server where it has RENDER and by the game where it has
# not: both windows are 960x600, every pixel of the frame is a square of 3x3, and both show the
# same picture. Then the server's window made as large as an 8K desktop's: at each scale past
# 14 the picture is the same in squares of that scale.
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh" || exit 1
need import compare convert xdpyinfo

shot() { import -window "$WIN" "$1"; }
# squares SHOT [SCALE]: every square of SCALE (3 unless given) of the shot is one colour
# (sampled down and up again, it is the same)
squares() {
    local s=${2:-3}
    convert "$1" -sample 320x200! -sample "$((320 * s))x$((200 * s))!" "$TMP/squares.png" &&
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

# Past a scale of 14 the server's fast transform is off by a little in each pixel, which adds up
# along a row; the game takes it where the nearest pixel still comes out right, and the exact
# slow one elsewhere (23 here). The window is resized as a window manager would. The errors are
# largest at the far end of the rows and columns: the frame's last 64 columns of its last 40
# rows are read there (the whole window is beyond ImageMagick's limits).
WM=$BUILD_DIR/e2e_wm
convert "$TMP/render.png" -sample 320x200! -crop 64x40+256+160 +repage "$TMP/corner.png"
# corner_at S NAME: that corner of the window at scale S, back to 64x40, in NAME.png; 0 when it
# comes in squares of S and holds still
corner_at() {
    "$WM" grab "$WIN" $((256 * $1)) $((160 * $1)) $((64 * $1)) $((40 * $1)) >"$TMP/$2.ppm" &&
        convert "$TMP/$2.ppm" -sample 64x40! "$TMP/$2.png" &&
        convert "$TMP/$2.png" -sample "$((64 * $1))x$((40 * $1))!" "$TMP/$2.up.png" &&
        [ "$(compare -metric AE "$TMP/$2.ppm" "$TMP/$2.up.png" null: 2>&1)" = 0 ] &&
        sleep 0.33 && "$WM" grab "$WIN" $((256 * $1)) $((160 * $1)) $((64 * $1)) $((40 * $1)) >"$TMP/$2.again.ppm" &&
        cmp -s "$TMP/$2.ppm" "$TMP/$2.again.ppm"
}
start_xvfb 7680x4800 || fail "Xvfb 7680x4800"
game_dir "$TMP/large" '\001'
start_game_window "$TMP/large"
for s in 15 21 23 24; do
    xdotool windowsize "$WIN" $((320 * s)) $((200 * s))
    within 20 eval '[ "$(window_size "$WIN")" = "$((320 * s))x$((200 * s))" ]' || fail "the window did not take the size of scale $s"
    within 20 corner_at $s "large$s" || fail "scale $s: the frame's corner is not shown in squares of $s"
    n=$(compare -metric AE "$TMP/corner.png" "$TMP/large$s.png" null: 2>&1)
    [ "$n" = 0 ] || fail "scale $s: the frame's corner differs from the one at 3x in $n pixels"
done
echo "ok: past a scale of 14 the server's window shows the same picture in squares of each scale"
