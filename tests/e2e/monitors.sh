#!/bin/bash
# The game's window under a window manager that places windows (openbox), on an X screen of two
# monitors side by side: placed on a monitor as any window of its size, full screen on the
# monitor it is on and back where it was, refitted when the window manager resizes it, and full
# screen at the new size after a change of resolution.
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh" || exit 1
need openbox xrandr import
WM_PID=
trap 'stop_pid "$WM_PID"; stop_started' EXIT

# place: "X Y W H" of the game's window (its inside, on the root window)
place() {
    xwininfo -id "$WIN" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
place_is() { [ "$(place)" = "$1" ]; }
# shows_frame SHOT X Y SCALE: the window's shot holds the menu's frame at SCALE from (X, Y), on black
shows_frame() {
    local shot=$TMP/$1.png n
    import -window "$WIN" "$shot" || return 1
    convert "$shot" -crop "$((320 * $4))x$((200 * $4))+$2+$3" +repage -sample 320x200! "$TMP/$1_frame.png" || return 1
    n=$(compare -metric AE "$TMP/menu.png" "$TMP/$1_frame.png" null: 2>&1)
    [ "${n%% *}" -lt 600 ] || return 1
    # the window's corner is the black around the frame
    [ "$2" = 0 ] && [ "$3" = 0 ] && return 0
    [ "$(convert "$shot" -crop 1x1+0+0 -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)" = 0 ]
}

start_xvfb 2560x1024 || fail "Xvfb"
xrandr --setmonitor left 1280/338x1024/270+0+0 none && xrandr --setmonitor right 1280/338x1024/270+1280+0 none ||
    fail "cannot make two monitors"
# openbox of this test's own: smart placement in the middle of the free space of the monitor the
# pointer is on, and no desktop of its own to draw
cat >"$TMP/rc.xml" <<RC
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <placement><policy>Smart</policy><center>yes</center><monitor>Mouse</monitor></placement>
  <desktops><number>1</number></desktops>
</openbox_config>
RC
xdotool mousemove 200 200
openbox --config-file "$TMP/rc.xml" --sm-disable >"$TMP/openbox.log" 2>&1 &
WM_PID=$!
within 10 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window || fail "openbox did not start: $(cat "$TMP/openbox.log")"
# its check window comes first, before it has looked at the windows already there: a window
# mapped in between is never managed. The client list comes once it has.
wm_started() { xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -q WINDOW; }
within 10 wm_started || fail "openbox did not finish starting"

game_dir "$TMP/run" '\001'   # no sound
start_game_window "$TMP/run"
sleep 1

# 1. Placed on the left monitor, in its middle (openbox's title bar above the window moves it
# down a little), at 3x: the largest scale that leaves room for decorations on one monitor.
read -r x y w h <<<"$(place)"
[ "$w x $h" = "960 x 600" ] || fail "the window is ${w}x$h, not the 960x600 that fits one monitor"
cx=$((x + w / 2)) cy=$((y + h / 2))
[ $cx -ge 600 ] && [ $cx -le 680 ] && [ $cy -ge 480 ] && [ $cy -le 560 ] ||
    fail "the window is placed at $x,$y: its middle $cx,$cy is not the left monitor's 640,512"
import -window "$WIN" "$TMP/window.png"
convert "$TMP/window.png" -sample 320x200! "$TMP/menu.png"
echo "ok: the window is placed in the middle of the monitor, at 3x"

# 2. Moved to the right monitor, Alt+Enter covers that monitor and no more, the frame at 4x
# centred on black; Alt+Enter again puts the window back where it was.
xdotool windowmove "$WIN" 1500 200
within 10 eval '[ "$(place | cut -d" " -f1)" -ge 1280 ]' || fail "openbox did not move the window"
sleep 0.5
before=$(place)
focus "$WIN" || fail "cannot focus the game"
xdotool key alt+Return
within 20 place_is "1280 0 1280 1024" || fail "Alt+Enter on the right monitor: the window is at $(place), not 1280 0 1280 1024"
within 20 shows_frame full 0 112 4 || fail "the full screen does not show the frame at 4x centred on black"
echo "ok: full screen covers the monitor the window is on, the frame at 4x centred"
xdotool key alt+Return
within 20 place_is "$before" || fail "Alt+Enter again: the window is at $(place), not back at $before"
within 20 shows_frame back 0 0 3 || fail "the window back from full screen does not show the frame at 3x"
echo "ok: back from full screen the window is where it was"

# 3. The window manager resizes the window: the frame is drawn again at the largest whole scale
# that fits, centred on black.
xdotool windowsize "$WIN" 1000 900
within 20 eval '[ "$(place | cut -d" " -f3-)" = "1000 900" ]' || fail "openbox did not resize the window to 1000x900 (it is $(place))"
within 20 shows_frame resized 20 150 3 || fail "the resized window does not show the frame at 3x centred"
xdotool windowsize "$WIN" 700 450
within 20 shows_frame smaller 30 25 2 || fail "the window made smaller does not show the frame at 2x centred"
echo "ok: a window the window manager resizes shows the frame at the largest scale that fits"

# 4. A change of resolution while the game runs: full screen takes the new size.
xrandr --delmonitor left && xrandr --delmonitor right || fail "cannot remove the monitors"
# Xvfb's one output keeps its old mode and refuses it, but the screen takes the new size
xrandr --fb 1024x768 2>/dev/null
[ "$(xdpyinfo | awk '/dimensions:/ { print $2 }')" = 1024x768 ] || fail "the X screen did not change its size"
focus "$WIN" || fail "cannot focus the game"
xdotool key alt+Return
within 20 place_is "0 0 1024 768" || fail "Alt+Enter after a change of resolution: the window is at $(place), not 0 0 1024 768"
within 20 shows_frame newsize 32 84 3 || fail "the full screen at the new size does not show the frame at 3x centred"
echo "ok: after a change of resolution full screen takes the new size"
kill -0 "$GAME_PID" || fail "the game has ended"
