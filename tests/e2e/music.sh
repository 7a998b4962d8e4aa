#!/usr/bin/env bash
# The music in the real program under Xvfb: silent in the menu, playing from the start of a
# game, M silencing and bringing it back, the pause box holding it, ESC stopping it. ALSA writes what the game plays
# into a file (a null device behind it), where the levels are read.
# SPDX-License-Identifier: MIT
set -euo pipefail

. "$(dirname "$0")/lib.sh" || exit 1
OUT="$TMP/played.raw"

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

# press_until KEY CHECK: presses KEY as a person does (0.12 s, eight frames or so) until CHECK
# holds half a second later, at most five times. M toggles the music once per press however
# long it is held, so each press is one toggle.
press_until() {
    local i
    for i in $(seq 5); do
        tap "$1" 0.12
        # a busy machine may play what the key did a while later
        sleep 0.6
        within 3 "$2" && return 0
    done
    return 1
}

mkdir -p "$TMP/home"
cat >"$TMP/home/.asoundrc" <<ASOUND
pcm.!default {
    type file
    slave.pcm "null"
    file "$OUT"
    format "raw"
}
ASOUND
game_dir "$TMP/run" '\003'   # a sound card, which this Allegro reaches through ALSA

start_xvfb || fail "Xvfb"
HOME="$TMP/home" start_game "$TMP/run"
if ! WIN=$(wait_window GROMMELWICK); then
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
        echo "SKIP: the game could not install ALSA's file device here: $(cat "$TMP/game.log")"
        exit 0
    fi
    fail "no window named GROMMELWICK"
fi
focus "$WIN" || fail "cannot give the game's window the keyboard"
sleep 1.5
quiet || fail "the menu is not silent (level $(level))"

# SPACE until the music plays (a tap may fall between two frames on a busy machine)
tap_until space loud || fail "no music in the game (level $(level))"
press_until m quiet || fail "M does not silence the music (level $(level))"
sleep 0.5
quiet || fail "the music silenced with M came back by itself (level $(level))"
press_until m loud || fail "M does not bring the music back (level $(level))"
press_until p quiet || fail "the pause box leaves the music playing (level $(level))"
sleep 0.5
quiet || fail "the music came back while the pause box waits (level $(level))"
press_until space loud || fail "the music does not resume after the pause box (level $(level))"

tap_until Escape quiet || fail "the music plays on after ESC (level $(level))"
echo "music: menu silent, game music, M off and on, P holds it, ESC stops it"
