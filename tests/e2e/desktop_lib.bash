# Shared by the desktop end-to-end scripts: a private Xvfb, waiting for windows, clean-up by process id.

# start_xvfb WIDTHxHEIGHT: starts Xvfb on a display it picks itself and exports DISPLAY. The
# server takes a free number atomically and tells it on a descriptor, so two scripts started
# together can never end up talking to one server.
start_xvfb() {
    local i n
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$TMP/display" >"$TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for i in $(seq 100); do
        n=$(head -1 "$TMP/display" 2>/dev/null)
        if [ -n "$n" ] && DISPLAY=:$n xdpyinfo >/dev/null 2>&1; then
            export DISPLAY=:$n
            return 0
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    cat "$TMP/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    return 1
}

# wait_window NAME: prints the id of the first window called NAME within 10 seconds.
wait_window() {
    local i w
    for i in $(seq 100); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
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

# press_until_exit PID WINDOW KEY: focuses the window and presses the key until the process ends
# (a key pressed before the program reads its keyboard is lost); 1 after 10 seconds.
press_until_exit() {
    local i
    for i in $(seq 20); do
        xdotool windowfocus "$2" key "$3" 2>/dev/null
        wait_exit "$1" 1 && return 0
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

# window_size WINDOW: "WIDTHxHEIGHT" of a window as the X server has it.
window_size() {
    xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Clean-up of everything the script started, by process id; call from an EXIT trap.
stop_started() {
    local p
    for p in $GAME_PID $XVFB_PID; do
        kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
    done
    rm -rf "$TMP"
}
