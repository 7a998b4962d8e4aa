#!/bin/bash
# The real program in a folder it cannot write: the sound question, a game with F12, the name
# entry and the hall of fame all run, every write fails silently, and X ends it with status 0.
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh" || exit 1
need import
trap 'chmod 700 "$TMP/run" 2>/dev/null; stop_started' EXIT

# Permission bits mean nothing to root: as root the game runs as nobody.
AS=()
if [ "$(id -u)" = 0 ]; then
    AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

# the name entry as gwkreplay shows it for the same keys
mkdir "$TMP/ref"
printf '10\nsnap menu\n1 SPACE\n30\n1 ESC\n20\nsnap gameover\n150\nsnap ready\ntype nobody\n3\nsnap entry\npress ENTER\n5\n1 ESC\n5\n1 X\n' >"$TMP/ro.replay"
"$BUILD_DIR/gwkreplay" --dat "$BUILD_DIR/gwk.dat" --frames "$TMP/ref" "$TMP/ro.replay" >/dev/null || fail "gwkreplay"

start_xvfb 640x480 || fail "Xvfb"
game_dir "$TMP/run"
# the build may lie where nobody may not look (a clone in a private folder): the game's user
# gets the program and the datafile as copies beside the folder under test
rm "$TMP/run/gwk.dat"
cp "$BUILD_DIR/gwk.dat" "$TMP/run/gwk.dat"
cp "$GAME" "$TMP/grommelwick"
GAME=$TMP/grommelwick
chmod 755 "$TMP" "$GAME"
chmod 644 "$TMP/run/gwk.dat"
chmod 555 "$TMP/run"
"${AS[@]}" sh -c ": > '$TMP/run/probe'" 2>/dev/null && fail "the folder is writable for the game"
"${AS[@]}" test -r "$TMP/run/gwk.dat" || fail "the game's user cannot read the datafile"

# the sound question answered with 1 on standard input: the choice cannot be stored
printf 1 >"$TMP/one"
start_in "$TMP/run" "$TMP/one" "${AS[@]}" "$GAME"
WIN=$(wait_window GROMMELWICK) || fail "no window"
focus "$WIN" || fail "cannot give the game's window the keyboard"

# differ A B: pixels in which two pictures differ, colours within 5%
differ() {
    local n
    n=$(compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1)
    echo "${n%% *}"
}

# matches NAME MAX [CROP]: a new shot differs from the replay's frame NAME in at most MAX pixels
# (within CROP if given); the count in $N
matches() {
    import -window "$WIN" "$TMP/$1.png" || return 1
    if [ -n "${3:-}" ]; then
        convert "$TMP/$1.png" -crop "$3" +repage "$TMP/$1.png"
        convert "$TMP/ref/$1.png" -crop "$3" +repage "$TMP/ref/$1.crop.png"
        N=$(differ "$TMP/$1.png" "$TMP/ref/$1.crop.png")
    else
        N=$(differ "$TMP/$1.png" "$TMP/ref/$1.png")
    fi
    [ "$N" -le "$2" ] 2>/dev/null
}
not_menu() { ! matches menu 200; }
# menu_left: a new shot differs from the menu's in more than 2000 pixels
menu_left() {
    import -window "$WIN" "$TMP/now.png" && [ "$(differ "$TMP/now.png" "$TMP/ref/menu.png")" -gt 2000 ]
}

# SPACE until a game runs (a key pressed before the program reads its keyboard is lost)
tap_until space menu_left || fail "SPACE started no game"
tap F12 0.3
# ESC held until the "Game Over" box shows (a tap may fall between two frames): the box reads
# no keys, and the name entry empties the key buffer as it starts, so type once it shows
xdotool keydown Escape
within 20 matches gameover 10 61x21+130+90 || fail "ESC: no Game Over box ($N pixels differ)"
xdotool keyup Escape
within 20 matches ready 10 || fail "no name entry ($N pixels differ)"
xdotool type --delay 100 nobody
within 20 matches entry 10 || fail "the name entry differs from the replay's in $N pixels"
xdotool key Return
tap_until Escape matches menu 200 || fail "ESC did not leave the table ($N pixels differ)"
tap_until h not_menu || fail "H did not show the table"
tap_until Escape matches menu 200 || fail "ESC did not leave the table ($N pixels differ)"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on its own"

press_until_exit "$GAME_PID" "$WIN" x || fail "X did not end the program"
reap_game
[ "$STATUS" = 0 ] || fail "status $STATUS"
LEFT=$(ls -A "$TMP/run" | grep -v '^gwk.dat$')
[ -z "$LEFT" ] || fail "files appeared in the read-only folder: $LEFT"
grep -q 'Select Digital Sound Device' "$TMP/game.log" || fail "the sound question was not asked"
echo "ok: in a read-only folder the game runs through the sound question, a game with F12, the name entry and H, writes nothing and ends with status 0"
