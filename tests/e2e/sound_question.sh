#!/usr/bin/env bash
# The first-run sound question end to end under Xvfb: a digit on standard input, then no input at all.
# SPDX-License-Identifier: MIT
set -euo pipefail

. "$(dirname "$0")/lib.sh" || exit 1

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
# the menu's window and leaves with X; what the game printed ends up in $TMP/game.log
# (standard output only: ALSA's own complaints about a missing card go to standard error).
run_game() {
    start_game_window "$1" "$2"
    sleep 0.5
    press_until_exit "$GAME_PID" "$WIN" x || fail "X did not end the program"
    reap_game
    [ "$STATUS" = 0 ] || fail "expected status 0 after X, got $STATUS"
}

start_xvfb || fail "Xvfb"

# 1. "1" answers the question: the list is printed, sound.cfg holds the byte 1, the menu opens.
game_dir "$TMP/answer"
printf '1' >"$TMP/one"
run_game "$TMP/answer" "$TMP/one"
[ "$(cat "$TMP/game.log")" = "$LIST" ] || fail "the list was not printed as it should be"
[ "$(od -An -tu1 "$TMP/answer/sound.cfg" | tr -d ' ')" = "1" ] || fail "sound.cfg does not hold the byte 1"
echo "ok: \"1\" on standard input stores the byte 1 and the menu opens"

# 2. The next start asks nothing and leaves sound.cfg as it is.
run_game "$TMP/answer" /dev/null
[ ! -s "$TMP/game.log" ] || fail "the second start printed something"
[ "$(od -An -tu1 "$TMP/answer/sound.cfg" | tr -d ' ')" = "1" ] || fail "sound.cfg changed"
echo "ok: with sound.cfg present nothing is asked"

# 3. Standard input at its end: the list, no sound.cfg, and the game starts all the same.
game_dir "$TMP/noinput"
run_game "$TMP/noinput" /dev/null
[ "$(cat "$TMP/game.log")" = "$LIST" ] || fail "the list was not printed as it should be"
[ ! -e "$TMP/noinput/sound.cfg" ] || fail "sound.cfg was written without an answer"
echo "ok: without input the game starts and no sound.cfg is written"

# 4. A card driver (3 installs ALSA): without a sound card the library's text is printed,
#    the status is 1 and nothing is stored; with a card the game runs and stores the 3.
game_dir "$TMP/card"
printf '3' >"$TMP/three"
set +e
(cd "$TMP/card" && timeout 5 "$GAME" <"$TMP/three") >"$TMP/game.log" 2>"$TMP/game.err"
STATUS=$?
set -e
if [ "$STATUS" = 124 ]; then
    run_game "$TMP/card" "$TMP/three"
    [ "$(od -An -tu1 "$TMP/card/sound.cfg" | tr -d ' ')" = "3" ] || fail "sound.cfg does not hold the byte 3"
    echo "ok: a sound card was found; choice 3 stores the byte 3"
else
    OUT=$(cat "$TMP/game.log")
    [ "$STATUS" = 1 ] || fail "expected status 1 when the driver fails, got $STATUS"
    [ "${OUT:0:${#LIST}}" = "$LIST" ] || fail "the list was not printed as it should be"
    [ -n "${OUT:${#LIST}}" ] || fail "the library's error text was not printed"
    [ ! -e "$TMP/card/sound.cfg" ] || fail "sound.cfg was written after a failed installation"
    echo "ok: no sound card: \"${OUT:$((${#LIST} + 1))}\", status 1, no sound.cfg"
fi
