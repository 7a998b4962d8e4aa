#!/usr/bin/env bash
# The first-run sound question end to end under Xvfb: a digit on standard input, then no input at all.
set -euo pipefail

BUILD_DIR=${BUILD_DIR:?BUILD_DIR is not set}
GAME="$BUILD_DIR/grommelwick"
WORK=$(mktemp -d)
XVFB_PID=""
GAME_PID=""

cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$WORK/game.log" ] && cat "$WORK/game.log"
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

LIST="Select Digital Sound Device:

1. None
2. Autodetect
3. Sound Blaster (Autodetect Type)
4. Sound Blaster 1.0
5. Sound Blaster 1.5
6. Sound Blaster 2.0
7. Sound Blaster Pro
8. Sound Blaster 16
9. ESS AudioDrive
0. Ensoniq Soundscape"

# run_game DIR INPUT: starts the game in DIR with INPUT as its standard input, waits for
# the menu's window and leaves with X; what the game printed ends up in $WORK/game.log.
run_game() {
    local dir=$1 input=$2 win status
    # standard output only: ALSA's own complaints about a missing card go to standard error
    (cd "$dir" && exec "$GAME" <"$input") >"$WORK/game.log" 2>"$WORK/game.err" &
    GAME_PID=$!
    win=$(timeout 20 xdotool search --sync --onlyvisible --name '^GROMMELWICK$' | head -1) || true
    [ -n "$win" ] || fail "no window named GROMMELWICK"
    # no window manager runs here: give the window the keyboard ourselves
    for _ in $(seq 1 50); do
        xdotool windowfocus "$win" 2>/dev/null && break
        sleep 0.1
    done
    sleep 0.5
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
    status=$?
    set -e
    GAME_PID=""
    [ "$status" = 0 ] || fail "expected status 0 after X, got $status"
}

start_xvfb

# 1. "1" answers the question: the list is printed, sound.cfg holds the byte 1, the menu opens.
mkdir "$WORK/answer"
ln -s "$BUILD_DIR/gwk.dat" "$WORK/answer/gwk.dat"
printf '1' >"$WORK/one"
run_game "$WORK/answer" "$WORK/one"
[ "$(cat "$WORK/game.log")" = "$LIST" ] || fail "the list was not printed as it should be"
[ "$(od -An -tu1 "$WORK/answer/sound.cfg" | tr -d ' ')" = "1" ] || fail "sound.cfg does not hold the byte 1"
echo "ok: \"1\" on standard input stores the byte 1 and the menu opens"

# 2. The next start asks nothing and leaves sound.cfg as it is.
run_game "$WORK/answer" /dev/null
[ ! -s "$WORK/game.log" ] || fail "the second start printed something"
[ "$(od -An -tu1 "$WORK/answer/sound.cfg" | tr -d ' ')" = "1" ] || fail "sound.cfg changed"
echo "ok: with sound.cfg present nothing is asked"

# 3. Standard input at its end: the list, no sound.cfg, and the game starts all the same.
mkdir "$WORK/noinput"
ln -s "$BUILD_DIR/gwk.dat" "$WORK/noinput/gwk.dat"
run_game "$WORK/noinput" /dev/null
[ "$(cat "$WORK/game.log")" = "$LIST" ] || fail "the list was not printed as it should be"
[ ! -e "$WORK/noinput/sound.cfg" ] || fail "sound.cfg was written without an answer"
echo "ok: without input the game starts and no sound.cfg is written"

# 4. A card driver (3 installs ALSA): without a sound card the library's text is printed,
#    the status is 1 and nothing is stored; with a card the game runs and stores the 3.
mkdir "$WORK/card"
ln -s "$BUILD_DIR/gwk.dat" "$WORK/card/gwk.dat"
printf '3' >"$WORK/three"
set +e
(cd "$WORK/card" && timeout 5 "$GAME" <"$WORK/three") >"$WORK/game.log" 2>"$WORK/game.err"
STATUS=$?
set -e
if [ "$STATUS" = 124 ]; then
    run_game "$WORK/card" "$WORK/three"
    [ "$(od -An -tu1 "$WORK/card/sound.cfg" | tr -d ' ')" = "3" ] || fail "sound.cfg does not hold the byte 3"
    echo "ok: a sound card was found; choice 3 stores the byte 3"
else
    OUT=$(cat "$WORK/game.log")
    [ "$STATUS" = 1 ] || fail "expected status 1 when the driver fails, got $STATUS"
    [ "${OUT:0:${#LIST}}" = "$LIST" ] || fail "the list was not printed as it should be"
    [ -n "${OUT:${#LIST}}" ] || fail "the library's error text was not printed"
    [ ! -e "$WORK/card/sound.cfg" ] || fail "sound.cfg was written after a failed installation"
    echo "ok: no sound card: \"${OUT:$((${#LIST} + 1))}\", status 1, no sound.cfg"
fi
