# Shared by the end-to-end scripts: a private Xvfb, the game started in it, and clean-up by process id.
#
# Sourcing it makes a scratch folder $TMP and stops whatever the script started at its exit:
# the game in $GAME_PID and Xvfb in $XVFB_PID. A script with more to stop sets its own EXIT
# trap and calls stop_started from it.
# SPDX-License-Identifier: MIT

: "${BUILD_DIR:?BUILD_DIR is not set}"

# need TOOL...: ends the script as skipped (status 77, which CTest counts as a skip) when a tool
# it uses is not installed, naming it; `make test` installs every one of them.
need() {
    local t
    for t in "$@"; do
        command -v "$t" >/dev/null 2>&1 || { echo "SKIP: $t is not installed (package list: Makefile's TEST_PACKAGES)"; exit 77; }
    done
}
need Xvfb xdotool xdpyinfo
GAME=$BUILD_DIR/grommelwick
TMP=$(mktemp -d)
GAME_PID=
XVFB_PID=
trap stop_started EXIT

# fail MESSAGE: ends the script with status 1, showing what the game printed.
fail() {
    local log
    echo "FAIL: $*" >&2
    for log in "$TMP/game.log" "$TMP/game.err"; do
        if [ -s "$log" ]; then
            echo "--- ${log##*/}:" >&2
            cat "$log" >&2
        fi
    done
    exit 1
}

# stop_pid PID: ends one process of ours, politely first and for sure after two seconds
# (a game stopped by a signal could hang in the library's shutdown).
stop_pid() {
    local i
    [ -n "$1" ] || return 0
    if kill "$1" 2>/dev/null; then
        for i in $(seq 20); do
            kill -0 "$1" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$1" 2>/dev/null || true
    fi
    wait "$1" 2>/dev/null || true
}

# Clean-up of everything the script started, by process id.
stop_started() {
    stop_pid "$GAME_PID"
    stop_pid "$XVFB_PID"
    GAME_PID=
    XVFB_PID=
    rm -rf "$TMP"
}

# start_xvfb [WIDTHxHEIGHT [OPTION...]]: Xvfb (1280x1024 unless given, with the server's
# OPTIONs) on a free display, once it answers;
# exports DISPLAY. The server takes a free number itself, atomically, and tells it on a
# descriptor, so two scripts started together can never end up talking to one server. It keeps
# running as it is when its last client leaves (-noreset): a server that resets after the check
# here turns away whoever connects next while it starts again.
start_xvfb() {
    local i n size=${1:-1280x1024}
    shift $(($# > 0 ? 1 : 0))
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" 3>"$TMP/display" >"$TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for i in $(seq 100); do
        n=$(head -1 "$TMP/display" 2>/dev/null) || true
        if [ -n "$n" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
            export DISPLAY=":$n"
            return 0
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    cat "$TMP/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    return 1
}

# game_dir DIR [SOUND_BYTE]: a folder to run the game in, with the datafile and, when a byte
# (as printf writes it, e.g. '\001') is given, a "sound.cfg" so that nothing is asked.
game_dir() {
    mkdir -p "$1"
    ln -s "$BUILD_DIR/gwk.dat" "$1/gwk.dat"
    if [ $# -gt 1 ]; then
        printf "$2" >"$1/sound.cfg"
    fi
}

# start_in DIR INPUT COMMAND...: runs COMMAND in DIR in the background with INPUT as its
# standard input; $GAME_PID is its process id, its output goes to $TMP/game.log and game.err.
start_in() {
    local dir=$1 input=$2
    shift 2
    (cd "$dir" && exec "$@") <"$input" >"$TMP/game.log" 2>"$TMP/game.err" &
    GAME_PID=$!
}

# start_game DIR [INPUT]: the game in DIR, its standard input INPUT (none unless given).
start_game() {
    start_in "$1" "${2:-/dev/null}" "$GAME"
}

# wait_window NAME [SECONDS]: prints the id of the first visible window called NAME; 1 after
# SECONDS (20 unless given) or as soon as the game in $GAME_PID has ended.
wait_window() {
    local i w
    for i in $(seq $((${2:-20} * 10))); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
        if [ -n "$w" ]; then
            echo "$w"
            return 0
        fi
        if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
    return 1
}

# focus WINDOW: gives it the keyboard (no window manager runs here); retried while it is being mapped.
focus() {
    local i
    for i in $(seq 50); do
        timeout 3 xdotool windowfocus --sync "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# start_game_window DIR [INPUT]: the game started in DIR, its window waited for and focused;
# its id in $WIN.
start_game_window() {
    start_game "$@"
    WIN=$(wait_window GROMMELWICK) || fail "no window named GROMMELWICK"
    focus "$WIN" || fail "cannot give the game's window the keyboard"
}

# tap KEY [SECONDS]: the key held for a while (a tenth of a second unless given). The game
# reads held keys once a frame and holds a key tapped between two frames for the next one, so
# a tap is seen by one frame at least, and a long one by several.
tap() {
    xdotool keydown "$1"
    sleep "${2:-0.1}"
    xdotool keyup "$1"
}

# within SECONDS COMMAND...: runs COMMAND until it succeeds, about ten times a second; 1 if it
# has not succeeded after SECONDS. A busy machine may take seconds to show what a key did, so
# a test waits for the state it wants rather than for a fixed time.
within() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# tap_until KEY COMMAND...: taps KEY until COMMAND succeeds, giving each tap three seconds to
# show; 1 after ten taps. A tap reaches the game only once its window has the keyboard, which
# a busy window manager may give late; only for keys that do no harm when seen twice.
tap_until() {
    local key=$1 i
    shift
    for i in $(seq 10); do
        tap "$key"
        within 3 "$@" && return 0
    done
    return 1
}

# start_a_game DIR: SPACE in the menu of the game running in DIR until a game runs, which
# F12's snapshot.bmp shows (a key pressed before the program reads its keyboard is lost);
# fails the test when ten tries start none
start_a_game() {
    local i
    for i in $(seq 10); do
        tap space
        sleep 0.3
        rm -f "$1/snapshot.bmp"
        tap F12 0.05
        within 3 test -s "$1/snapshot.bmp" && return 0
    done
    fail "no game: F12 wrote no snapshot.bmp"
}

# settled FILE: waits until FILE exists, is not empty and keeps its size for a third of a
# second (the game may still be writing it); 1 after 20 seconds.
settled() {
    local i size last=
    for i in $(seq 60); do
        size=$(stat -c %s "$1" 2>/dev/null) || size=
        if [ -n "$size" ] && [ "$size" != 0 ] && [ "$size" = "$last" ]; then
            return 0
        fi
        last=$size
        sleep 0.33
    done
    return 1
}

# wait_exit PID SECONDS: 0 once the process has ended, 1 if it is still running after SECONDS.
wait_exit() {
    local i
    for i in $(seq $(($2 * 10))); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# press_until_exit PID WINDOW KEY: focuses the window and taps the key until the process ends
# (a key pressed before the program reads its keyboard is lost); 1 after about 20 seconds.
press_until_exit() {
    local i
    for i in $(seq 20); do
        xdotool windowfocus "$2" 2>/dev/null || true
        tap "$3" 0.15
        wait_exit "$1" 1 && return 0
    done
    return 1
}

# reap_game: waits for the game in $GAME_PID, which has ended; its exit status in $STATUS.
reap_game() {
    STATUS=0
    wait "$GAME_PID" || STATUS=$?
    GAME_PID=
}

# window_size WINDOW: "WIDTHxHEIGHT" of a window as the X server has it.
window_size() {
    xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
