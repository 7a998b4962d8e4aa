#!/usr/bin/env bash
# Start-up in a hostile setting under Xvfb: standard descriptors closed, FIFOs for the program's files, a damaged gwk.dat.
# SPDX-License-Identifier: MIT
set -euo pipefail

. "$(dirname "$0")/lib.sh" || exit 1

MESSAGE='gwk.dat: object "die" is missing or cannot be loaded'

# menu_then_x DIR REDIRECTIONS...: the game started in DIR with the given redirections of its
# own (applied after the script's own), its window waited for, X pressed, status 0.
menu_then_x() {
    local dir=$1
    shift
    (cd "$dir" && eval "exec \"\$GAME\" $*") </dev/null >"$TMP/game.log" 2>"$TMP/game.err" &
    GAME_PID=$!
    WIN=$(wait_window GROMMELWICK) || fail "no window with $*"
    focus "$WIN" || fail "cannot give the game's window the keyboard with $*"
    sleep 0.5
    press_until_exit "$GAME_PID" "$WIN" x || fail "X did not end the program with $*"
    reap_game
    [ "$STATUS" = 0 ] || fail "expected status 0 after X with $*, got $STATUS"
}

# refused DIR WHAT: the game in DIR ends by itself, printing MESSAGE, with status 1.
refused() {
    local out status start end
    start=$(date +%s.%N)
    set +e
    out=$(cd "$1" && timeout -k 2 20 "$GAME" </dev/null 2>/dev/null)
    status=$?
    set -e
    end=$(date +%s.%N)
    [ "$status" = 1 ] || fail "$2: expected status 1, got $status"
    [ "$out" = "$3" ] || fail "$2: expected \"$3\", got \"$out\""
    awk -v w="$2" -v s="$start" -v e="$end" 'BEGIN { printf "ok: %s is refused with the message and status 1 in %.2f s\n", w, e - s }'
}

start_xvfb || fail "Xvfb"

# 1. Each standard descriptor closed in turn, with no sound.cfg so that the question is
#    asked: the menu opens and X ends the program.
for redirect in '<&-' '>&-' '2>&-'; do
    game_dir "$TMP/closed"
    menu_then_x "$TMP/closed" "$redirect"
    rm -rf "$TMP/closed"
    echo "ok: started with $redirect, the menu opens and X ends it"
done

# 2. FIFOs: for sound.cfg the question is asked and the game starts; for gwk.dat the
#    program ends as without one.
game_dir "$TMP/fifo"
mkfifo "$TMP/fifo/sound.cfg" "$TMP/fifo/hiscore.dat"
menu_then_x "$TMP/fifo"
echo "ok: with FIFOs as sound.cfg and hiscore.dat the game starts"
mkdir "$TMP/fifodat"
mkfifo "$TMP/fifodat/gwk.dat"
refused "$TMP/fifodat" "a FIFO as gwk.dat" "datafile not found"

# 3. A damaged gwk.dat: the directory's magic changed (the first byte the file unpacks to),
#    and the file cut in half.
mkdir "$TMP/magic" "$TMP/cut"
printf '\001' >"$TMP/magic/sound.cfg"
printf '\001' >"$TMP/cut/sound.cfg"
cp "$BUILD_DIR/gwk.dat" "$TMP/magic/gwk.dat"
byte=$(od -An -tu1 -j5 -N1 "$BUILD_DIR/gwk.dat" | tr -d ' ')
printf "$(printf '\\%03o' $(((byte + 1) % 256)))" | dd of="$TMP/magic/gwk.dat" bs=1 seek=5 conv=notrunc 2>/dev/null
refused "$TMP/magic" "a datafile of another magic" "$MESSAGE"
head -c $(($(stat -c %s "$BUILD_DIR/gwk.dat") / 2)) "$BUILD_DIR/gwk.dat" >"$TMP/cut/gwk.dat"
refused "$TMP/cut" "a datafile cut in half" "$MESSAGE"
# with no sound.cfg the damaged file is refused before the sound question is asked
rm "$TMP/cut/sound.cfg"
refused "$TMP/cut" "a datafile cut in half, before the sound question" "$MESSAGE"
[ ! -e "$TMP/cut/sound.cfg" ] || fail "a sound.cfg was written for a damaged datafile"
