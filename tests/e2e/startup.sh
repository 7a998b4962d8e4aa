#!/usr/bin/env bash
# Start-up end to end under Xvfb: no datafile, then the menu with J toggling once per press and X leaving.
# SPDX-License-Identifier: MIT
set -euo pipefail

. "$(dirname "$0")/lib.sh" || exit 1
need import

# shot FILE: the game window as a PNG
shot() {
    import -window "$WIN" "$1"
}

# The bottom twentieth of a shot: the joystick line, away from the dropping "SPACE".
joystick_line() {
    local w h
    read -r w h < <(identify -format "%w %h\n" "$1")
    convert "$1" -crop "${w}x$((h / 20))+0+$((h * 19 / 20))" +repage "$2"
}

differs() {
    local n
    n=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
    [ "${n%% *}" != "0" ]
}

# line_differs_from REF: a new shot's joystick line, in now_line.png, differs from REF
line_differs_from() {
    shot "$TMP/now.png" && joystick_line "$TMP/now.png" "$TMP/now_line.png" && differs "$1" "$TMP/now_line.png"
}

# press_j_flips SECONDS FROM: J held for SECONDS, as a person presses it, turns the joystick
# line from FROM into the other one, and it stays so: one toggle per press however long it is
# held. A busy machine may show the frame late, so the change is given three seconds, and it
# counts once a second shot a little later still shows it.
press_j_flips() {
    tap j "$1"
    within 3 line_differs_from "$2" || return 1
    sleep 0.3
    line_differs_from "$2"
}

# has_colours: a new shot of the window, in menu.png, shows at least eight colours
has_colours() {
    shot "$TMP/menu.png" && COLOURS=$(identify -format '%k' "$TMP/menu.png") && [ "$COLOURS" -ge 8 ]
}

start_xvfb || fail "Xvfb"

# 1. No datafile: the message, exactly, and status 1.
mkdir "$TMP/empty"
set +e
OUT=$(cd "$TMP/empty" && timeout -k 2 20 "$GAME")
STATUS=$?
set -e
[ "$OUT" = "datafile not found" ] || fail "expected \"datafile not found\", got \"$OUT\""
[ "$STATUS" = 1 ] || fail "expected status 1 without a datafile, got $STATUS"
echo "ok: no datafile prints \"datafile not found\" and ends with status 1"

# 2. With the datafile: the window opens and shows the menu.
game_dir "$TMP/run" '\001'
start_game_window "$TMP/run"
COLOURS=0
within 20 has_colours || fail "the window looks blank ($COLOURS colours)"
echo "ok: window GROMMELWICK shows the menu ($COLOURS colours)"

# 3. CPU use while the menu runs: printed, not judged (the machine may be busy).
HZ=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"; }
T0=$(cpu_ticks)
START=$(date +%s.%N)
sleep 3
T1=$(cpu_ticks)
END=$(date +%s.%N)
awk -v t="$((T1 - T0))" -v hz="$HZ" -v s="$START" -v e="$END" \
    'BEGIN { printf "menu CPU use: %.1f%% of one core over %.1f s\n", 100 * t / hz / (e - s), e - s }'

# 4. J toggles the joystick line once per press, whether it is held briefly or long: presses of
#    0.15 to 0.6 s (10 to 40 frames) turn it On, Off, On and Off again.
joystick_line "$TMP/menu.png" "$TMP/off_line.png"
from=$TMP/off_line.png
for hold in 0.15 0.25 0.4 0.6; do
    press_j_flips "$hold" "$from" || fail "J held for $hold s did not turn the joystick line over once"
    cp "$TMP/now_line.png" "$TMP/line_$hold.png"
    from=$TMP/line_$hold.png
done
differs "$TMP/off_line.png" "$TMP/now_line.png" && fail "the joystick line did not come back to Off"
differs "$TMP/off_line.png" "$TMP/line_0.15.png" || fail "the first press did not turn the joystick On"
echo "ok: J toggles the joystick line once per press, held 0.15 to 0.6 s"

# 5. X ends the program with status 0.
press_until_exit "$GAME_PID" "$WIN" x || fail "X did not end the program"
reap_game
[ "$STATUS" = 0 ] || fail "expected status 0 after X, got $STATUS"
echo "ok: X ends the program with status 0"
