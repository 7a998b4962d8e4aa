#!/bin/bash
# The whole flow in the real program under Xvfb, its screens compared with the frames gwkreplay
# renders for the same keys: menu, H, I, a game with F12 and ESC, the "Game Over" box, the name
# entry (with keys that type nothing between the letters), hiscore.dat written and shown again
# by H, X with status 0.
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh" || exit 1
need import

le16() { od -An -tu2 -j"$2" -N2 "$1" | tr -d ' '; }
byte_at() { od -An -tu1 -j"$2" -N1 "$1" | tr -d ' '; }

shot() {
    import -window "$WIN" "$TMP/$1.png" || fail "no screenshot $1"
}

# differ A B [CROP]: the number of pixels in which two pictures differ (colours within 5%: the
# display widens the 0..63 palette in its own way)
differ() {
    local a=$1 b=$2 n
    if [ -n "${3:-}" ]; then
        convert "$a" -crop "$3" +repage "$a.crop.png"
        convert "$b" -crop "$3" +repage "$b.crop.png"
        a="$a.crop.png" b="$b.crop.png"
    fi
    n=$(compare -metric AE -fuzz 5% "$a" "$b" null: 2>&1)
    echo "${n%% *}"
}

# matches NAME MAX [CROP]: a new shot NAME differs from the replay's frame NAME in at most MAX
# pixels; the count in $N
matches() {
    shot "$1"
    N=$(differ "$TMP/$1.png" "$TMP/ref/$1.png" "${3:-}")
    [ "$N" -le "$2" ] 2>/dev/null
}

# same NAME MAX [CROP]: within 20 seconds the screen and the replay's frame NAME come to differ
# in at most MAX pixels (a busy machine may be seconds behind the keys)
same() {
    N=
    within 20 matches "$@" || fail "$1: the screen and the replay's frame differ in $N pixels (at most $2 allowed)"
    echo "ok: $1 matches the replay's frame ($N pixels differ)"
}

# key_to KEY NAME MAX [CROP]: KEY tapped until the screen shows the replay's frame NAME (a tap
# may fall between two frames on a busy machine; only for keys that do no harm twice)
key_to() {
    local key=$1
    shift
    N=
    tap_until "$key" matches "$@" || fail "$key: the screen and the replay's frame $1 differ in $N pixels (at most $2 allowed)"
    echo "ok: $key shows $1 as the replay does ($N pixels differ)"
}

# The replay's frames for the same keys; the frame counts are generous, the screens wait.
mkdir "$TMP/ref"
cat >"$TMP/flow.replay" <<'EOF'
10
snap menu
1 H
5
snap hall_blank
1 ESC
5
1 I
5
snap info
1 ESC
5
1 SPACE
30
1 ESC
20
snap gameover
150
snap ready
type tester
3
snap entry
press ENTER
5
1 ESC
5
1 X
EOF
"$BUILD_DIR/gwkreplay" --dat "$BUILD_DIR/gwk.dat" --frames "$TMP/ref" "$TMP/flow.replay" >"$TMP/ref.log" \
    || { cat "$TMP/ref.log"; fail "gwkreplay"; }

start_xvfb 640x480 || fail "Xvfb"
game_dir "$TMP/run" '\001'
start_game_window "$TMP/run"
[ "$(window_size "$WIN")" = 320x200 ] || fail "the window is $(window_size "$WIN"), not 320x200"

# the menu: only the dropping "SPACE" may differ
same menu 200

key_to h hall_blank 10
key_to Escape menu 200

key_to i info 10
key_to Escape menu 200

# SPACE starts a game
start_a_game "$TMP/run"
SNAP="$TMP/run/snapshot.bmp"
settled "$SNAP" || fail "snapshot.bmp keeps changing"
[ "$(head -c 2 "$SNAP")" = BM ] && [ "$(le16 "$SNAP" 28)" = 8 ] || fail "snapshot.bmp is not an 8-bit BMP"
# the palette follows the 54-byte header as blue, green, red, 0: entries 49..51 hold the fixed colours
for e in "49 24 24 24" "50 63 38 32" "51 36 16 8"; do
    set -- $e
    got="$(byte_at "$SNAP" $((54 + 4 * $1 + 2))) $(byte_at "$SNAP" $((54 + 4 * $1 + 1))) $(byte_at "$SNAP" $((54 + 4 * $1)))"
    want="$(($2 * 255 / 63)) $(($3 * 255 / 63)) $(($4 * 255 / 63))"
    for k in 1 2 3; do
        g=$(echo "$got" | cut -d' ' -f$k) w=$(echo "$want" | cut -d' ' -f$k)
        [ $((g - w)) -le 4 ] && [ $((w - g)) -le 4 ] || fail "snapshot palette entry $1 is ($got), not about ($want)"
    done
done
echo "ok: SPACE starts a game; F12 writes an 8-bit BMP with the main palette"

# ESC: the box over the last frame, then the name entry for the first place
# ESC held until the box shows, as a tap may fall between two frames: the box reads no keys,
# and the name entry empties the key buffer as it starts
xdotool keydown Escape
same gameover 10 61x21+130+90
xdotool keyup Escape
# the name entry empties the key buffer as it starts: type once it shows; keys with no
# character of the font between the letters (an arrow, an F key, a letter beyond ASCII) are
# ignored, so the name shows and is kept as the replay's "tester"
same ready 10
xdotool type --delay 150 tes
xdotool key --delay 150 Left F1
xdotool type --delay 150 'ë'
xdotool type --delay 150 ter
same entry 10
xdotool key Return
within 20 test -s "$TMP/run/hiscore.dat" || fail "no hiscore.dat after the name entry"
[ ! -e "$TMP/run/hiscore.dat.new" ] || fail "the save left hiscore.dat.new behind"
grep -q tester "$TMP/run/hiscore.dat" && fail "hiscore.dat holds the name in the clear"
key_to Escape menu 200
echo "ok: ESC shows the Game Over box, the name is entered and hiscore.dat written"

# H shows the table read back from the file, as the replay shows it from the same file
mkdir "$TMP/again"
cp "$TMP/run/hiscore.dat" "$TMP/again/"
printf '5\n1 H\n5\nsnap hall_saved\n1 ESC\n5\n1 X\n' >"$TMP/again.replay"
"$BUILD_DIR/gwkreplay" --dat "$BUILD_DIR/gwk.dat" --dir "$TMP/again" --frames "$TMP/ref" "$TMP/again.replay" \
    >/dev/null || fail "gwkreplay on the saved table"
key_to h hall_saved 10
[ "$(differ "$TMP/ref/hall_saved.png" "$TMP/ref/hall_blank.png")" -gt 0 ] || fail "the saved table looks blank"
key_to Escape menu 200

# X ends the program with status 0
press_until_exit "$GAME_PID" "$WIN" x || fail "X did not end the program"
reap_game
[ "$STATUS" = 0 ] || fail "status $STATUS after X"
echo "ok: X ends the program with status 0"
