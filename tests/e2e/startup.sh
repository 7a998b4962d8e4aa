#!/usr/bin/env bash
# Start-up end to end under Xvfb: no datafile, then the menu with J toggling and X leaving.
set -euo pipefail

BUILD_DIR=${BUILD_DIR:?BUILD_DIR is not set}
GAME="$BUILD_DIR/grommelwick"
WORK=$(mktemp -d)
XVFB_PID=""
GAME_PID=""

# Ends one process of ours: politely first, then for sure. A game stopped by a signal can
# hang in the library's shutdown, so it is never left to end on its own.
stop_pid() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 1 20); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null || true
}

cleanup() {
    [ -n "$GAME_PID" ] && stop_pid "$GAME_PID"
    [ -n "$XVFB_PID" ] && stop_pid "$XVFB_PID"
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# A display of our own: the first free number from a random start, so parallel runs do not meet.
start_xvfb() {
    local n=$((100 + RANDOM % 400)) tries
    for tries in $(seq 1 30); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
            XVFB_PID=$!
            for _ in $(seq 1 50); do
                if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                    export DISPLAY=":$n"
                    return 0
                fi
                kill -0 "$XVFB_PID" 2>/dev/null || break
                sleep 0.1
            done
            kill "$XVFB_PID" 2>/dev/null || true
            wait "$XVFB_PID" 2>/dev/null || true
            XVFB_PID=""
        fi
        n=$((n + 1))
    done
    fail "no free X display for Xvfb"
}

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

# Taps J until the joystick line no longer looks like $1: a tap can span 0, 1 or 2 menu
# frames, and each frame with J down toggles, so a single tap is not enough to be sure.
tap_j_until_differs_from() {
    for _ in $(seq 1 20); do
        xdotool keydown j
        sleep 0.01
        xdotool keyup j
        sleep 0.3
        shot "$WORK/now.png"
        joystick_line "$WORK/now.png" "$WORK/now_line.png"
        differs "$1" "$WORK/now_line.png" && return 0
    done
    return 1
}

start_xvfb

# 1. No datafile: the message, exactly, and status 1.
mkdir "$WORK/empty"
set +e
OUT=$(cd "$WORK/empty" && timeout -k 2 20 "$GAME")
STATUS=$?
set -e
[ "$OUT" = "datafile not found" ] || fail "expected \"datafile not found\", got \"$OUT\""
[ "$STATUS" = 1 ] || fail "expected status 1 without a datafile, got $STATUS"
echo "ok: no datafile prints \"datafile not found\" and ends with status 1"

# 2. With the datafile: the window opens and shows the menu.
mkdir "$WORK/run"
ln -s "$BUILD_DIR/gwk.dat" "$WORK/run/gwk.dat"
printf '\001' >"$WORK/run/sound.cfg"
(cd "$WORK/run" && exec "$GAME") >"$WORK/game.log" 2>&1 &
GAME_PID=$!
WIN=$(timeout 20 xdotool search --sync --onlyvisible --name '^GROMMELWICK$' | head -1) || true
[ -n "$WIN" ] || { cat "$WORK/game.log"; fail "no window named GROMMELWICK"; }
# no window manager runs here: give the window the keyboard ourselves
for _ in $(seq 1 50); do
    xdotool windowfocus "$WIN" 2>/dev/null && break
    sleep 0.1
done
sleep 1
shot "$WORK/menu.png"
COLOURS=$(identify -format '%k' "$WORK/menu.png")
[ "$COLOURS" -ge 8 ] || fail "the window looks blank ($COLOURS colours)"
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

# 4. J toggles the joystick line, and toggles it back.
joystick_line "$WORK/menu.png" "$WORK/off_line.png"
tap_j_until_differs_from "$WORK/off_line.png" || fail "J did not change the joystick line"
cp "$WORK/now_line.png" "$WORK/on_line.png"
tap_j_until_differs_from "$WORK/on_line.png" || fail "J did not change the joystick line back"
differs "$WORK/off_line.png" "$WORK/now_line.png" && fail "the joystick line did not come back to Off"
echo "ok: J toggles the joystick line"

# 5. X ends the program with status 0.
xdotool keydown x
sleep 0.2
xdotool keyup x
for _ in $(seq 1 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$GAME_PID" 2>/dev/null && fail "X did not end the program"
set +e
wait "$GAME_PID"
STATUS=$?
set -e
GAME_PID=""
[ "$STATUS" = 0 ] || { cat "$WORK/game.log"; fail "expected status 0 after X, got $STATUS"; }
echo "ok: X ends the program with status 0"
