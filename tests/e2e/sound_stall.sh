#!/usr/bin/env bash
# The music rides out a stalled game: while another client holds the X server grabbed for a
# quarter of a second (as a window manager does while it drags a window), the game's own
# thread waits on the server, and the sound must go on all the same. A game held without the
# focus lets the device run dry, and the music comes back with the focus. The game plays through
# ALSA's pulse plugin into a PulseAudio null sink, which takes the sound in real time as a
# sound card does; what the sink played is recorded from its monitor and searched for gaps.
# SPDX-License-Identifier: MIT
set -euo pipefail

. "$(dirname "$0")/lib.sh" || exit 1
need pulseaudio parec
PLUGIN=$(ls /usr/lib/*/alsa-lib/libasound_module_pcm_pulse.so 2>/dev/null | head -1) || true
[ -n "$PLUGIN" ] || { echo "SKIP: ALSA's pulse plugin is not installed (package list: Makefile's TEST_PACKAGES)"; exit 77; }
WM=$BUILD_DIR/e2e_wm
PULSE_PID=
RECORD_PID=
OTHER_PID=
trap 'stop_pid "$OTHER_PID"; stop_pid "$RECORD_PID"; stop_pid "$PULSE_PID"; stop_started' EXIT

OUT="$TMP/played.raw"
RATE=44100
# A run of exact silence longer than this is a gap. The tune's own rests are at most 51 ms of
# exact silence; a buffer that ran dry is silent for 200 ms and more.
GAP_MS=80
STALLS=4
STALL_MS=250

# A sound server of this test's own: no other client, no session bus, no real card.
mkdir -p "$TMP/home" "$TMP/pulse"
export HOME="$TMP/home" XDG_RUNTIME_DIR="$TMP/pulse"
export PULSE_SERVER="unix:$TMP/pulse/native"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no -F /dev/null \
    --load="module-null-sink sink_name=out rate=$RATE" \
    --load="module-native-protocol-unix socket=$TMP/pulse/native auth-anonymous=1" >"$TMP/pulse.log" 2>&1 &
PULSE_PID=$!
within 10 pactl info >/dev/null 2>&1 || { cat "$TMP/pulse.log" >&2; fail "PulseAudio did not start"; }
cat >"$HOME/.asoundrc" <<ASOUND
pcm.!default { type pulse server "$PULSE_SERVER" }
ctl.!default { type pulse server "$PULSE_SERVER" }
ASOUND

# level: the loudness (RMS) of the last quarter second the sink played
level() {
    local size
    size=$(stat -c %s "$OUT" 2>/dev/null || echo 0)
    [ "$size" -ge 44100 ] || { echo 0; return; }
    tail -c 44100 "$OUT" | od -An -v -td2 -w2 | awk '{ s += $1 * $1; n++ } END { printf "%d\n", n ? sqrt(s / n) : 0 }'
}
loud() { [ "$(level)" -gt 300 ]; }
quiet() { [ "$(level)" -lt 50 ]; }

game_dir "$TMP/run" '\003'   # a sound card, which this Allegro reaches through ALSA
start_xvfb || fail "Xvfb"
parec -d out.monitor --raw --format=s16le --rate=$RATE --channels=2 --latency-msec=20 >"$OUT" 2>"$TMP/parec.log" &
RECORD_PID=$!
start_game_window "$TMP/run"
tap_until space loud || fail "no music in the game (level $(level))"
sleep 1
from=$(stat -c %s "$OUT")
for i in $(seq $STALLS); do
    "$WM" stall "$WIN" $STALL_MS || fail "cannot grab the server"
    sleep 0.75
done
to=$(stat -c %s "$OUT")
kill -0 "$GAME_PID" || fail "the game has ended"

# runs of exact silence in what was played from the first stall on, longest first
gaps=$(tail -c +$((from + 1)) "$OUT" | head -c $((to - from)) | od -An -v -td2 -w4 |
    awk -v rate=$RATE -v min=$GAP_MS '
        { if ($1 == 0 && $2 == 0) run++; else { if (run * 1000 / rate > min) printf "%d ", run * 1000 / rate; run = 0 } }
        END { if (run * 1000 / rate > min) printf "%d ", run * 1000 / rate }')
[ -z "$gaps" ] || fail "the sound stopped while the game waited on the server: silences of ${gaps}ms in $STALLS stalls of $STALL_MS ms"
echo "sound: no gap in $((STALLS)) stalls of $STALL_MS ms ($(((to - from) / 4 * 1000 / RATE)) ms recorded)"

# held without the focus, silent; the focus back, the music again
xmessage -geometry +0+700 "another window" >/dev/null 2>&1 &
OTHER_PID=$!
OTHER=$(wait_window xmessage) || fail "no other window"
focus "$OTHER" || fail "cannot focus the other window"
within 5 quiet || fail "the music plays on without the focus (level $(level))"
focus "$WIN" || fail "cannot focus the game"
within 5 loud || fail "the music did not come back with the focus (level $(level))"
echo "sound: held without the focus silent, the music back with it"
