#!/usr/bin/env bash
# Asked to end while a name is typed (SIGTERM, SIGHUP, SIGINT, the close button, the X server gone): the finished game is saved.
# SPDX-License-Identifier: MIT
set -uo pipefail
. "$(dirname "$0")/lib.sh" || exit 1
WM=$BUILD_DIR/e2e_wm
WM_PID=
trap 'stop_pid "$WM_PID"; stop_started' EXIT

# to_name_entry DIR: the game started in DIR (no hiscore.dat: the first game earns place 1),
# a game begun with SPACE (F12's snapshot shows it runs), ended with ESC, and "ab" typed
to_name_entry() {
    start_game_window "$1"
    start_a_game "$1"
    tap Escape 0.5
    sleep 3   # the Game Over box, then the name entry, which empties the key buffer as it starts
    xdotool type --delay 150 ab
    sleep 0.5
    [ ! -e "$1/hiscore.dat" ] || fail "hiscore.dat was written before the name was entered"
}

# saved DIR HOW: the game ended within ten seconds and hiscore.dat holds a table
saved() {
    wait_exit "$GAME_PID" 10 || fail "$2: the game still runs ten seconds later"
    reap_game
    [ -s "$1/hiscore.dat" ] || fail "$2: the game ended (status $STATUS) without saving the result"
    echo "ok: $2 during the name entry: the result is saved (status $STATUS)"
}

start_xvfb || fail "Xvfb"
"$WM" watch >"$TMP/wm.log" 2>&1 &
WM_PID=$!
for _ in $(seq 50); do grep -q '^ready' "$TMP/wm.log" && break; sleep 0.1; done

for sig in TERM HUP INT; do
    game_dir "$TMP/$sig" '\001'
    to_name_entry "$TMP/$sig"
    kill -s "$sig" "$GAME_PID"
    saved "$TMP/$sig" "SIG$sig"
    [ "$STATUS" = $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig: status $STATUS"
done

game_dir "$TMP/close" '\001'
to_name_entry "$TMP/close"
"$WM" close "$WIN" || fail "cannot send the close request"
saved "$TMP/close" "the close button"
[ "$STATUS" = 0 ] || fail "the close button: status $STATUS"

# the X server gone: the last test, as it takes the server with it
stop_pid "$WM_PID"
WM_PID=
game_dir "$TMP/gone" '\001'
to_name_entry "$TMP/gone"
stop_pid "$XVFB_PID"
XVFB_PID=
saved "$TMP/gone" "the X server gone"
