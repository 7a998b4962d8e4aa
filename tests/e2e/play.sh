#!/bin/bash
# A game in the real program under Xvfb: SPACE starts it, F12 writes a plain 8-bit BMP of the
# frame, the arrow keys move Zarno, and ESC ends the game without ending the program.
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh" || exit 1
need import identify

# the 32-bit little-endian number at a byte offset of a file
le32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }
le16() { od -An -tu2 -j"$2" -N2 "$1" | tr -d ' '; }

# player_left FILE: the left-most column of the player's colours (entries 49..51) above the
# status line of a snapshot, whose rows are stored bottom up after the 1078-byte header
player_left() {
    od -An -v -tu1 -j1078 "$1" | awk '
        { for (k = 1; k <= NF; k++) { x = i % 320; y = 199 - int(i / 320); i++
              if (y < 192 && $k >= 49 && $k <= 51 && (min == "" || x < min)) min = x } }
        END { print min }'
}

# menu_shown: the window shows a picture of some colours (the menu), not a blank one
menu_shown() {
    import -window "$WIN" "$TMP/menu.png" 2>/dev/null && [ "$(identify -format '%k' "$TMP/menu.png")" -ge 8 ]
}

# snapshot NAME [TRIES]: F12 until a new snapshot.bmp appears, kept as NAME
snapshot() {
    local i
    rm -f "$TMP/run/snapshot.bmp"
    for i in $(seq "${2:-30}"); do
        tap F12 0.03
        # a busy machine may write it late; the game may still be writing it
        if within 2 test -s "$TMP/run/snapshot.bmp"; then
            settled "$TMP/run/snapshot.bmp" || return 1
            cp "$TMP/run/snapshot.bmp" "$TMP/$1"
            return 0
        fi
    done
    return 1
}

start_xvfb 1024x768 || fail "Xvfb"
game_dir "$TMP/run" '\001'
start_game_window "$TMP/run"
within 20 menu_shown || fail "the menu is never drawn"

# F12 means nothing in the menu; in a game it writes the frame (looked for over two seconds,
# so a snapshot that a busy machine writes late is seen, and one written at once fails at once)
tap F12
within 2 test -e "$TMP/run/snapshot.bmp" && fail "F12 wrote a snapshot in the menu"
# a key pressed before the program reads its keyboard is lost: SPACE until the game runs
started=
for _ in $(seq 10); do
    tap space 0.2
    snapshot start.bmp 5 && { started=1; break; }
done
[ -n "$started" ] || fail "no snapshot.bmp after SPACE and F12"

# a plain BMP, not one encrypted with the datafile's password
[ "$(head -c 2 "$TMP/start.bmp")" = BM ] || fail "snapshot.bmp is not a BMP"
[ "$(le32 "$TMP/start.bmp" 18)x$(le32 "$TMP/start.bmp" 22)" = 320x200 ] || fail "snapshot.bmp is not 320x200"
[ "$(le16 "$TMP/start.bmp" 28)" = 8 ] || fail "snapshot.bmp is not 8 bits a pixel"
echo "ok: SPACE starts a game and F12 writes a plain 8-bit 320x200 BMP"

# Left held until a snapshot shows Zarno further left (a busy machine may show few frames)
FROM=$(player_left "$TMP/start.bmp")
[ -n "$FROM" ] || fail "no player in the first snapshot"
xdotool keydown Left
END=$((SECONDS + 20))
while :; do
    snapshot moved.bmp || { xdotool keyup Left; fail "no second snapshot"; }
    TO=$(player_left "$TMP/moved.bmp")
    [ -n "$TO" ] && [ "$TO" -lt "$FROM" ] && break
    [ "$SECONDS" -lt "$END" ] || break
done
xdotool keyup Left
[ -n "$TO" ] || fail "no player in the second snapshot"
[ "$TO" -lt "$FROM" ] || fail "Zarno did not move left while Left was held ($FROM, then $TO)"
echo "ok: Zarno walks left, from x $FROM to $TO"

tap Escape 0.2
wait_exit "$GAME_PID" 3 && fail "the program ended with the game"
echo "ok: ESC ends the game and the program goes on"
