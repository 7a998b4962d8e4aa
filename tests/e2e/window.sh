#!/bin/bash
# The window on a desktop: its class is set before it maps (what a dock matches the desktop
# entry's StartupWMClass against), it wears Zarno as its icon (in its hints and at every size in
# _NET_WM_ICON, set before it maps with its process and UTF-8 title), and the window manager's close
# button ends the program at once and cleanly, in the menu and in a game held without the focus.
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh" || exit 1
WM=$BUILD_DIR/e2e_wm
WM_PID= OTHER_PID=
trap 'stop_pid "$OTHER_PID"; stop_pid "$WM_PID"; stop_started' EXIT

shot() { import -window "$WIN" "$1"; }
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)" -gt 1000 ]; }
# has_icon: the window's hints name an icon and its mask (set once the game has loaded its
# pictures, which may be a while after the window maps)
has_icon() {
    xprop -id "$WIN" WM_HINTS | grep -q "bitmap id # to use for icon" &&
        xprop -id "$WIN" WM_HINTS | grep -q "bitmap id # of mask for icon"
}
# menu_shown: a new shot, in menu.png, shows the menu drawn (at least eight colours)
menu_shown() { shot "$TMP/menu.png" && [ "$(identify -format '%k' "$TMP/menu.png")" -ge 8 ]; }
game_shown() { shot "$TMP/game.png" && differs "$TMP/menu.png" "$TMP/game.png"; }
# still: two shots a third of a second apart are identical: the game is held
still() {
    shot "$TMP/still1.png" && sleep 0.3 && shot "$TMP/still2.png" &&
        [ "$(compare -metric AE "$TMP/still1.png" "$TMP/still2.png" null: 2>&1)" = 0 ]
}

# close_and_expect_end: the close button; the game must be gone within five seconds, with
# status 0, having written nothing
close_and_expect_end() {
    "$WM" close "$WIN" || fail "cannot send the close request"
    wait_exit "$GAME_PID" 5 || fail "$1: the game still runs five seconds after its close button"
    reap_game
    [ "$STATUS" = 0 ] || fail "$1: the game ended with status $STATUS"
    grep -q "due to signal" "$TMP/game.err" && fail "$1: the library was shut down by a signal"
    cmp -s "$TMP/hall.dat" "$TMP/run/hiscore.dat" || fail "$1: the hall of fame changed"
    [ "$(ls "$TMP/run" | sort | tr '\n' ' ')" = "gwk.dat hiscore.dat sound.cfg " ] \
        || fail "$1: files left behind: $(ls "$TMP/run")"
    echo "ok: $1: the close button ends the game (status 0, nothing written)"
}

start_xvfb || fail "Xvfb"
"$WM" watch >"$TMP/wm.log" 2>&1 &
WM_PID=$!
for i in $(seq 50); do grep -q '^ready' "$TMP/wm.log" && break; sleep 0.1; done
grep -q '^ready' "$TMP/wm.log" || fail "the test's window manager did not start: $(cat "$TMP/wm.log")"

game_dir "$TMP/run" '\001'   # no sound
head -c 4400 /dev/urandom >"$TMP/hall.dat"
cp "$TMP/hall.dat" "$TMP/run/hiscore.dat"

# 1. The menu: class and icon, then the close button.
start_game_window "$TMP/run"
read -r _ _ name class < <(grep "^map $WIN " "$TMP/wm.log" | head -1)
[ "${name:-}" = grommelwick ] && [ "${class:-}" = Grommelwick ] \
    || fail "the window asked to be mapped with the class '${name:-} ${class:-}', not 'grommelwick Grommelwick'"
echo "ok: the window has its class grommelwick.Grommelwick before it maps"
# what the window manager finds as the window asks to be mapped: Zarno in WM_HINTS and at every
# size the build draws in _NET_WM_ICON, the process and the title in UTF-8
read -r _ _ icon sizes pid title < <(grep "^hints $WIN " "$TMP/wm.log" | head -1)
[ "${icon:-}" = 1 ] || fail "the window asked to be mapped with no icon in its WM_HINTS"
[ "${sizes:-}" = 16x16,32x32,48x48,64x64,128x128,256x256 ] \
    || fail "the window asked to be mapped with _NET_WM_ICON of the sizes '${sizes:-}'"
[ "${pid:-}" = "$GAME_PID" ] || fail "_NET_WM_PID is '${pid:-}' as the window maps, not $GAME_PID"
[ "${title:-}" = GROMMELWICK ] || fail "_NET_WM_NAME is '${title:-}' as the window maps"
echo "ok: the icon at every size, the process and the UTF-8 title are set before the window maps"
within 20 has_icon || xprop -id "$WIN" WM_HINTS | grep -q "bitmap id # to use for icon" \
    || fail "the window has no icon: $(xprop -id "$WIN" WM_HINTS)"
has_icon || fail "the icon has no transparent ground"
echo "ok: the window has an icon of its own, with a mask"
close_and_expect_end "the menu"

# 2. A game held because its window lost the focus: the hold ends with the close button too.
start_game_window "$TMP/run"
within 20 menu_shown || fail "the window shows no menu"
started=
for i in $(seq 10); do
    xdotool keydown --window "$WIN" space
    sleep 0.2
    xdotool keyup --window "$WIN" space
    if within 3 game_shown; then started=1; break; fi
done
[ -n "$started" ] || fail "SPACE did not start a game"
xmessage -geometry +0+700 "another window" >/dev/null 2>&1 &
OTHER_PID=$!
OTHER=$(wait_window xmessage) || fail "no other window"
focus "$OTHER" || fail "cannot focus the other window"
within 20 still || fail "the game went on without the focus"
close_and_expect_end "a game held without the focus"
