#!/bin/bash
# The game on a desktop: Alt+Enter goes full screen with the same picture centred on black and
# comes back; a game whose window loses the focus stands still, the menu runs on.
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh" || exit 1
need import
OTHER_PID=
trap 'kill $OTHER_PID 2>/dev/null; stop_started' EXIT

# shot FILE: the game window; same FILE: 0 when two shots are identical
shot() { import -window "$WIN" "$1"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }
# nearly A B MAX: fewer than MAX pixels differ (the X server may still show a tile of the frame
# before; a lost palette or a frame not shown again differs everywhere)
nearly() {
    local n
    n=$(compare -metric AE "$1" "$2" null: 2>&1)
    [ "${n%% *}" -lt "$3" ] || { echo "$n pixels differ" >&2; return 1; }
}
# frame_of SHOT WxH+X+Y OUT: that part of a shot, brought back to 320x200 pixel for pixel
frame_of() { convert "$1" -crop "$2" +repage -sample 320x200! "$3"; }
# press KEY [WINDOW]: held over a few frames, as the game reads held keys once a frame
press() {
    xdotool keydown ${2:+--window "$2"} "$1"
    sleep 0.15
    xdotool keyup ${2:+--window "$2"} "$1"
}
size_is() { [ "$(window_size "$WIN")" = "$1" ]; }
wait_size() { within 20 size_is "$1"; }
# shows_as SHOT CROP REFERENCE MAX: a new shot, its frame (or the whole shot for the CROP "-")
# within MAX pixels of REFERENCE; a busy machine may take a while to draw at the new size
shows_as() {
    shot "$TMP/$1.png" || return 1
    if [ "$2" = - ]; then
        nearly "$3" "$TMP/$1.png" "$4"
    else
        frame_of "$TMP/$1.png" "$2" "$TMP/$1_frame.png" && nearly "$3" "$TMP/$1_frame.png" "$4"
    fi
}
# has_colours: a new shot shows the menu drawn (at least eight colours)
has_colours() { shot "$TMP/window.png" && [ "$(identify -format '%k' "$TMP/window.png")" -ge 8 ]; }
# still: two shots a third of a second apart are identical (nothing is drawn, or the same)
still() { shot "$TMP/still1.png" && sleep 0.3 && shot "$TMP/still2.png" && same "$TMP/still1.png" "$TMP/still2.png"; }
moving() { ! still; }
# game_shown: a new shot differs from the menu's in more than 1000 pixels
game_shown() {
    local n
    shot "$TMP/game.png" || return 1
    n=$(compare -metric AE "$TMP/window.png" "$TMP/game.png" null: 2>&1)
    [ "${n%% *}" -gt 1000 ] 2>/dev/null
}

start_xvfb 1280x1024 || fail "Xvfb"
game_dir "$TMP/run" '\001'   # no sound
start_game_window "$TMP/run"
within 20 has_colours || fail "the window shows no menu"

# 1. Full screen and back. 1280x1024 takes the frame at 4x, 1280x800 with bars of 112 rows;
# the window is 3x, the largest that leaves room for decorations.
[ "$(window_size "$WIN")" = 960x600 ] || fail "the window is $(window_size "$WIN"), not 960x600"
frame_of "$TMP/window.png" 960x600+0+0 "$TMP/window_frame.png"
xdotool key alt+Return
wait_size 1280x1024 || fail "Alt+Enter: the window is $(window_size "$WIN"), not the desktop's 1280x1024"
# the menu's "SPACE" may have moved in between: a few pixels may differ, not the picture
within 20 shows_as full 1280x800+0+112 "$TMP/window_frame.png" 600 || fail "the full-screen picture is not the window's"
for bar in 1280x112+0+0 1280x112+0+912; do
    [ "$(convert "$TMP/full.png" -crop "$bar" +repage -format '%k %[fx:maxima.r+maxima.g+maxima.b]' info:)" = "1 0" ] \
        || fail "the bar $bar is not black"
done
echo "ok: Alt+Enter shows the frame at 4x centred on black"
xdotool key alt+Return
wait_size 960x600 || fail "Alt+Enter again: the window is $(window_size "$WIN"), not 960x600"
within 20 shows_as back - "$TMP/window.png" 6000 || fail "the window's picture did not come back"
echo "ok: Alt+Enter again gives the window back with its picture"

# 2. Focus. Another window takes the focus; keys still reach the game's window directly.
xmessage -geometry +0+700 "another window" >/dev/null 2>&1 &
OTHER_PID=$!
OTHER=$(wait_window xmessage) || fail "no other window"
# Alt+Tab: Alt goes down in the game's window, the focus goes to the other window and Alt comes
# up there. Back in the game, Enter is the game's own, not Alt+Enter.
focus "$WIN" || fail "cannot focus the game"
sleep 0.2
xdotool keydown alt
sleep 0.2
focus "$OTHER" || fail "cannot focus the other window"
sleep 0.2
xdotool keyup alt
focus "$WIN" || fail "cannot focus the game"
sleep 0.2
press Return
sleep 1
size_is 960x600 || fail "Enter after an Alt released in another window went full screen ($(window_size "$WIN"))"
echo "ok: an Alt released in another window does not make the next Enter Alt+Enter"
focus "$OTHER" || fail "cannot focus the other window"
sleep 0.3
# the menu runs on without the focus: J still toggles its joystick line. Each frame with J
# down toggles, so a tap may toggle twice; tap until the picture changes.
shot "$TMP/menu1.png"
toggled=
changed() { shot "$TMP/menu2.png" && ! same "$TMP/menu1.png" "$TMP/menu2.png"; }
for i in $(seq 20); do
    xdotool keydown --window "$WIN" j
    sleep 0.01
    xdotool keyup --window "$WIN" j
    within 2 changed && { toggled=1; break; }
done
[ -n "$toggled" ] || fail "the menu stopped without the focus (J did nothing)"
echo "ok: the menu runs on without the focus"

# a game: started with the focus, then the focus goes; ESC held at the window must not end it
focus "$WIN" || fail "cannot focus the game"
# SPACE until the game shows (a tap may fall between two frames on a busy machine)
tap_until space game_shown || fail "SPACE did not start a game"
focus "$OTHER" || fail "cannot focus the other window"
# the game takes the loss of the focus at its next frame, which a busy machine may show late
within 20 still || fail "the game went on without the focus"
shot "$TMP/held1.png"
xdotool keydown --window "$WIN" Escape
sleep 1
shot "$TMP/held2.png"
xdotool keyup --window "$WIN" Escape
same "$TMP/held1.png" "$TMP/held2.png" || fail "the game went on without the focus"
echo "ok: the game stands still without the focus"

# The pause box waits for any key and draws no frames: Alt+Enter is not that key, and the
# box comes back on the full screen all the same.
focus "$WIN" || fail "cannot focus the game"
within 20 moving || fail "the game did not go on when the focus came back"
# P until the box shows: it draws no frames, so the picture stands still
tap_until p still || fail "P did not show the pause box"
shot "$TMP/box.png"
frame_of "$TMP/box.png" 960x600+0+0 "$TMP/box_frame.png"
xdotool key alt+Return
wait_size 1280x1024 || fail "Alt+Enter in the pause box: no full screen"
within 20 shows_as box_full 1280x800+0+112 "$TMP/box_frame.png" 300 || fail "the pause box did not come back on the full screen"
xdotool key alt+Return
wait_size 960x600 || fail "Alt+Enter in the pause box: no window again"
within 20 shows_as box_back - "$TMP/box.png" 2700 || fail "the pause box did not come back in the window"
echo "ok: Alt+Enter in the pause box keeps the box and its picture"
press space

# the game runs again, and ESC ends it with its "Game Over" box
within 20 moving || fail "the pause box did not end with SPACE"
press Escape
sleep 0.5
shot "$TMP/over.png"
same "$TMP/held2.png" "$TMP/over.png" && fail "the game did not go on when the focus came back"
same "$TMP/box.png" "$TMP/over.png" && fail "ESC did not end the game"
echo "ok: the game goes on when the focus comes back"
kill -0 "$GAME_PID" || fail "the game has ended: $(cat "$TMP/game.log")"
