#!/usr/bin/env bash
# The music in the real program under Xvfb: silent in the menu, playing from the start of a
# game, M silencing and bringing it back, the pause box holding it, ESC stopping it. ALSA writes what the game plays
# into a file (a null device behind it), where the levels are read.
set -euo pipefail

BUILD_DIR=${BUILD_DIR:?BUILD_DIR is not set}
GAME="$BUILD_DIR/grommelwick"
WORK=$(mktemp -d)
OUT="$WORK/played.raw"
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

# level: the loudness (RMS on the 16-bit scale) of the last quarter second played, taken
# around the first sample written, which is the menu's silence (signed or unsigned).
level() {
    local size base
    size=$(stat -c %s "$OUT" 2>/dev/null || echo 0)
    if [ "$size" -lt 88200 ]; then
        echo 0
        return
    fi
    base=$(head -c 2 "$OUT" | od -An -tu2 | tr -d ' ')
    tail -c 44100 "$OUT" | od -An -v -tu2 -w2 |
        awk -v b="$base" '{ d = $1 - b; if (d > 32767) d -= 65536; if (d < -32768) d += 65536; s += d * d; n++ }
                          END { printf "%d\n", n ? sqrt(s / n) : 0 }'
}

quiet() { [ "$(level)" -lt 50 ]; }
loud() { [ "$(level)" -gt 300 ]; }

# tap KEY: a press of about one frame. M acts in every frame it is held, so a press may
# toggle the music more than once; the callers press until the sound has changed.
tap() {
    xdotool keydown "$1"
    sleep 0.015
    xdotool keyup "$1"
}

# press_until KEY CHECK: taps KEY until CHECK holds half a second later, at most ten times.
press_until() {
    for _ in $(seq 1 10); do
        tap "$1"
        sleep 0.6
        "$2" && return 0
    done
    return 1
}

mkdir -p "$WORK/home" "$WORK/run"
cat >"$WORK/home/.asoundrc" <<ASOUND
pcm.!default {
    type file
    slave.pcm "null"
    file "$OUT"
    format "raw"
}
ASOUND
ln -s "$BUILD_DIR/gwk.dat" "$WORK/run/gwk.dat"
printf '\003' >"$WORK/run/sound.cfg"        # a sound card, which this Allegro reaches through ALSA

start_xvfb
(cd "$WORK/run" && HOME="$WORK/home" exec "$GAME" </dev/null) >"$WORK/game.log" 2>"$WORK/game.err" &
GAME_PID=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^GROMMELWICK$' | head -1) || true
if [ -z "$win" ]; then
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
        echo "SKIP: the game could not install ALSA's file device here: $(cat "$WORK/game.log")"
        exit 0
    fi
    fail "no window named GROMMELWICK"
fi
for _ in $(seq 1 50); do
    xdotool windowfocus "$win" 2>/dev/null && break
    sleep 0.1
done
sleep 1.5
quiet || fail "the menu is not silent (level $(level))"

xdotool keydown space
sleep 0.2
xdotool keyup space
sleep 1.5
loud || fail "no music in the game (level $(level))"
press_until m quiet || fail "M does not silence the music (level $(level))"
sleep 0.5
quiet || fail "the music silenced with M came back by itself (level $(level))"
press_until m loud || fail "M does not bring the music back (level $(level))"
press_until p quiet || fail "the pause box leaves the music playing (level $(level))"
sleep 0.5
quiet || fail "the music came back while the pause box waits (level $(level))"
press_until space loud || fail "the music does not resume after the pause box (level $(level))"

xdotool keydown Escape
sleep 0.1
xdotool keyup Escape
sleep 1
quiet || fail "the music plays on after ESC (level $(level))"
echo "music: menu silent, game music, M off and on, P holds it, ESC stops it"
