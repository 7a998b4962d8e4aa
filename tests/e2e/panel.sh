#!/bin/bash
# What a panel reads of the game's window under a window manager that was running before it
# (openbox): the window in the manager's client list, Zarno in _NET_WM_ICON at every size the
# build draws (the same pixels as the installed icons), the UTF-8 title, the process and its host.
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh" || exit 1
need openbox xprop convert
OB_PID=
trap 'stop_pid "$OB_PID"; stop_started' EXIT

# icon_matches SIZE: the window's icon of SIZE pixels and the build's icon file of that size
# have the same pixels: transparent where the file is, the same colour (within 4 of 255, the
# two widen the 0..63 palette in their own ways) everywhere else; the differing count in $N
icon_matches() {
    local size=$1 file="$BUILD_DIR/icons/$1x$1/apps/grommelwick.png"
    [ -f "$file" ] || { N="no $file"; return 1; }
    N=$(awk -v size="$size" '
        NR == FNR { for (i = 1; i <= NF; i++) png[n++] = $i; next }
        { for (i = 1; i <= NF; i++) icon[m++] = $i }
        END {
            at = 0; start = -1
            while (at + 2 <= m) {
                w = icon[at]; h = icon[at + 1]
                if (w == size && h == size) { start = at + 2; break }
                at += 2 + w * h
            }
            if (start < 0 || n != 4 * size * size) { print "no icon of that size"; exit }
            bad = 0
            for (p = 0; p < size * size; p++) {
                v = icon[start + p]
                a = int(v / 16777216); r = int(v / 65536) % 256; g = int(v / 256) % 256; b = v % 256
                if (png[4 * p + 3] == 0) { bad += a != 0; continue }
                d = 0
                if (a != 255) d = 1
                if (r - png[4 * p] > 4 || png[4 * p] - r > 4) d = 1
                if (g - png[4 * p + 1] > 4 || png[4 * p + 1] - g > 4) d = 1
                if (b - png[4 * p + 2] > 4 || png[4 * p + 2] - b > 4) d = 1
                bad += d
            }
            print bad
        }' <(convert "$file" -depth 8 rgba:- | od -An -v -tu1) \
           <(xprop -len 4000000 -id "$WIN" -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON | sed 's/^[^=]*=//; s/,/ /g'))
    [ "$N" = 0 ]
}

start_xvfb 1024x768 || fail "Xvfb"
openbox >"$TMP/openbox.log" 2>&1 &
OB_PID=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
listed() { xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$WIN")"; }
within 20 wm_running \
    || fail "openbox did not start: $(cat "$TMP/openbox.log")"

game_dir "$TMP/run" '\001'   # no sound
start_game_window "$TMP/run"

# a panel lists the windows the manager announces, then reads each one's own properties
within 20 listed \
    || fail "the window is not in openbox's client list: $(xprop -root _NET_CLIENT_LIST)"
for size in 16 32 48 64 128 256; do
    N=
    icon_matches "$size" || fail "the window's icon of ${size}x$size is not the build's: $N"
done
echo "ok: a panel finds Zarno at every size the build draws (16 to 256), as the installed icons show him"
[ "$(xprop -id "$WIN" _NET_WM_NAME)" = '_NET_WM_NAME(UTF8_STRING) = "GROMMELWICK"' ] \
    || fail "the UTF-8 title reads $(xprop -id "$WIN" _NET_WM_NAME)"
[ "$(xprop -id "$WIN" _NET_WM_PID)" = "_NET_WM_PID(CARDINAL) = $GAME_PID" ] \
    || fail "the process reads $(xprop -id "$WIN" _NET_WM_PID), not $GAME_PID"
[ "$(xprop -id "$WIN" WM_CLIENT_MACHINE)" = "WM_CLIENT_MACHINE(STRING) = \"$(uname -n)\"" ] \
    || fail "the host reads $(xprop -id "$WIN" WM_CLIENT_MACHINE), not $(uname -n)"
echo "ok: the title reads GROMMELWICK in UTF-8, the process and its host are the game's"

press_until_exit "$GAME_PID" "$WIN" x || fail "X did not end the program"
reap_game
[ "$STATUS" = 0 ] || fail "status $STATUS after X"
