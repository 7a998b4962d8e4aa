#!/usr/bin/env bash
# make bench: measures every performance figure of the game on this machine and prints them as
# one table beside their targets. Needs a built tree (BUILD_DIR, default ./build), Xvfb,
# xdotool, valgrind, strace and Debian's alex4 (the yardstick for CPU and memory).
# Figures are printed, never judged by a test: a busy machine moves them.
# SPDX-License-Identifier: MIT
set -u

SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=$(cd "${BUILD_DIR:-$SOURCE_DIR/build}" && pwd)
SECONDS_PACING=${BENCH_PACING_SECONDS:-60}
SECONDS_CPU=${BENCH_CPU_SECONDS:-30}
SECONDS_MENU=${BENCH_MENU_SECONDS:-10}
SECONDS_ALONE=${BENCH_ALONE_SECONDS:-15}
SECONDS_HELD=${BENCH_HELD_SECONDS:-10}
ALEX4=${ALEX4:-/usr/games/alex4}
WORK=$(mktemp -d)
XVFB_PID= GAME_PID= ALEX_PID=

# stop: the games, then their server; a program that does not end within two seconds of the
# request is killed (a game stopped in the middle of its shutdown can hang there)
stop() {
    local p i
    for p in $GAME_PID $ALEX_PID $XVFB_PID; do
        kill "$p" 2>/dev/null || continue
        for i in $(seq 20); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$p" 2>/dev/null
        wait "$p" 2>/dev/null
    done
    GAME_PID= ALEX_PID= XVFB_PID=
}
trap 'stop; rm -rf "$WORK"' EXIT

# key=value lines of a bench program: value KEY FILE
value() { sed -n "s/^$1=//p" "$2" | head -1; }

# A display of our own on the first free number from a random start, 1280x1024 (unless
# XVFB_SIZE says otherwise) so that the window opens at 3x as on a common desktop.
start_xvfb() {
    local n=$((300 + RANDOM % 400)) i
    for _ in $(seq 1 40); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            Xvfb ":$n" -screen 0 "${XVFB_SIZE:-1280x1024}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
            XVFB_PID=$!
            for i in $(seq 1 50); do
                if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                    export DISPLAY=":$n"
                    return 0
                fi
                kill -0 "$XVFB_PID" 2>/dev/null || break
                sleep 0.1
            done
            kill "$XVFB_PID" 2>/dev/null
            wait "$XVFB_PID" 2>/dev/null
            XVFB_PID=
        fi
        n=$((n + 1))
    done
    echo "bench: no free X display for Xvfb" >&2
    return 1
}

# A directory the game runs in: the datafile and no sound (the yardstick runs without too),
# unless GAME_SOUND gives the sound question's answer.
game_dir() {
    mkdir -p "$1"
    ln -sf "$BUILD_DIR/gwk.dat" "$1/gwk.dat"
    printf "${GAME_SOUND:-\\001}" >"$1/sound.cfg"
}


ROWS=()
row() { ROWS+=("$1|$2|$3|$4"); }   # figure | target | measured | verdict
verdict() { awk -v v="$1" -v op="$2" -v t="$3" 'BEGIN {
    ok = (op == "<=") ? (v <= t) : (op == ">=") ? (v >= t) : (v >= t - op && v <= t + op);
    print (v == "" ? "not measured" : ok ? "met" : "MISSED") }'; }

cd "$BUILD_DIR" || exit 1
[ -x bench/bench_frame ] && [ -x bench/bench_display ] || { echo "bench: build first (make build)" >&2; exit 1; }

# 1. Instructions per frame of the fixed replay (callgrind, the stable figure) in the five
# busiest rooms of the world as it stands: every room is ranked by a short run of 200 frames,
# and the five that cost most are measured over 2000.
JOBS=$(nproc 2>/dev/null || echo 2); [ "$JOBS" -gt 4 ] && JOBS=4
# callgrind_ipf FRAMES ROOM: "ROOM instructions-per-frame NAME"
callgrind_ipf() {
    local out="$WORK/cg_$1_$2"
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out.cg" \
        ./bench/bench_frame --callgrind "$1" "$2" >"$out.txt" 2>/dev/null
    awk -v n="$1" -v r="$2" -v name="$(value room_name "$out.txt")" \
        '/^(summary|totals):/ { printf "%d %.0f %s\n", r, $2 / n, name; exit }' "$out.cg"
}
export -f callgrind_ipf value
export WORK
BUSIEST=
if command -v valgrind >/dev/null; then
    echo "bench: ranking the rooms by instructions per frame (callgrind, 200 frames each)..." >&2
    seq 0 99 | xargs -P "$JOBS" -I{} bash -c 'callgrind_ipf 200 {}' >"$WORK/rank.txt"
    echo "bench: instructions per frame in the five busiest rooms (callgrind, 2000 frames)..." >&2
    sort -k2,2nr "$WORK/rank.txt" | head -5 | awk '{ print $1 }' \
        | xargs -P "$JOBS" -I{} bash -c 'callgrind_ipf 2000 {}' | sort -k2,2nr >"$WORK/busiest.txt"
    i=0
    while read -r r ipf name; do
        i=$((i + 1))
        row "instructions per frame, fixed replay of 2000 frames, busiest room #$i: room $r ($name)" "<= 120,000" \
            "$(printf "%'d" "$ipf" 2>/dev/null || echo "$ipf")" "$(verdict "$ipf" "<=" 120000)"
    done <"$WORK/busiest.txt"
    BUSIEST=$(awk 'NR == 1 { print $1 }' "$WORK/busiest.txt")
else
    row "instructions per frame (callgrind)" "<= 120,000" "valgrind missing" "not measured"
fi

# 2. One frame, logic and drawing into bmp, in the busiest room (by instructions; by nasties
# and cells drawn without valgrind), timed headless.
echo "bench: frame time (headless)..." >&2
./bench/bench_frame 20000 $BUSIEST >"$WORK/frame.txt"
ROOM=$(value room "$WORK/frame.txt")
F=$(value frame_us_median "$WORK/frame.txt")
row "one frame, logic and drawing into bmp, median (room $ROOM, $(value room_name "$WORK/frame.txt"))" "<= 20 us" \
    "$F us (p90 $(value frame_us_p90 "$WORK/frame.txt"))" "$(verdict "$F" "<=" 20)"

start_xvfb || exit 1

# 3. The present at 3x: the scaled, converted frame into the window, and the X server's round trip.
echo "bench: present at 3x under Xvfb..." >&2
game_dir "$WORK/display"
(cd "$WORK/display" && "$BUILD_DIR/bench/bench_display" present 2000) >"$WORK/present.txt" 2>"$WORK/present.log"
P=$(value present_us_median "$WORK/present.txt")
PMS=$(awk -v p="$P" 'BEGIN { printf "%.3f", p / 1000 }')
row "present one frame at 3x (window $(value window "$WORK/present.txt"), image $(value image "$WORK/present.txt")), scale + X11 update + XSync, median" "<= 1 ms" \
    "$PMS ms (p99 $(awk -v p="$(value present_us_p99 "$WORK/present.txt")" 'BEGIN { printf "%.3f", p / 1000 }') ms; the call alone $(value present_call_us_median "$WORK/present.txt") us)" \
    "$(verdict "$PMS" "<=" 1)"
row "a palette entry changed over the last frame, until shown" "(no target)" \
    "$(value palette_change_us_median "$WORK/present.txt") us" "-"

# 4. Pacing over a minute of play.
echo "bench: pacing over $SECONDS_PACING s of play..." >&2
# a bare sleeper beside it, in the same minute: how late the machine itself wakes a thread
./bench/bench_frame --ticks "$SECONDS_PACING" >"$WORK/idle.txt" &
IDLE_PID=$!
(cd "$WORK/display" && "$BUILD_DIR/bench/bench_display" pacing "$SECONDS_PACING") >"$WORK/pacing.txt" 2>"$WORK/pacing.log"
wait "$IDLE_PID"
HZ=$(value pacing_hz "$WORK/pacing.txt")
P99=$(value pacing_ms_p99 "$WORK/pacing.txt")
MAX=$(value pacing_ms_max "$WORK/pacing.txt")
row "pacing over $SECONDS_PACING s of play: mean rate" "70.0 +- 0.1 Hz" "$HZ Hz" "$(verdict "$HZ" 0.1 70)"
row "pacing: p99 frame interval (max shown)" "<= 15.5 ms" "$P99 ms (max $MAX ms)" "$(verdict "$P99" "<=" 15.5)"
row "the machine's floor: a bare 70 Hz sleeper in the same minute, p99 (max)" "(reference)" \
    "$(value idle_ms_p99 "$WORK/idle.txt") ms ($(value idle_ms_max "$WORK/idle.txt") ms) at $(value idle_hz "$WORK/idle.txt") Hz" "-"

# 5. From start to the first menu frame: from the exec to the first wait for a tick, which
# follows the first present of the menu.
echo "bench: start-up..." >&2
game_dir "$WORK/start"
STARTS=()
for i in 1 2 3 4 5; do
    (cd "$WORK/start" && timeout 10 strace -f --seccomp-bpf -ttt -e trace=execve,clock_nanosleep \
        -o "$WORK/start$i.txt" "$BUILD_DIR/grommelwick" >/dev/null 2>&1)
    STARTS+=("$(awk '/execve\(/ { if (!s) s = $2 } /TIMER_ABSTIME/ { printf "%.3f", $2 - s; exit }' "$WORK/start$i.txt")")
done
START=$(printf '%s\n' "${STARTS[@]}" | sort -n | sed -n 3p)
row "start to the first menu frame, median of 5" "<= 0.3 s" "$START s (all: ${STARTS[*]})" "$(verdict "$START" "<=" 0.3)"

# 6. Wake-ups, CPU and memory in the menu and while playing at 3x, beside alex4 in the same
# Xvfb and the same seconds. A wake-up is a voluntary context switch: a thread that slept and
# was woken (by its timer, a descriptor or a lock); each keeps a core from its deep sleep.
echo "bench: wake-ups, CPU and memory beside alex4 (menu $SECONDS_MENU s, play $SECONDS_CPU s)..." >&2

# threads PID: one line per thread: tid name voluntary-switches cpu-ns
threads() {
    local t
    for t in /proc/"$1"/task/*; do
        printf '%s %s %s %s\n' "${t##*/}" "$(tr -c 'A-Za-z0-9_\n-' _ <"$t/comm")" \
            "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status")" "$(cut -d' ' -f1 "$t/schedstat")"
    done 2>/dev/null
}
# per_thread PID BEFORE AFTER SECONDS: "name wakeups/s cpu%" for each thread alive at both ends,
# the main thread first, the others in the order they were started; then "total ..."
per_thread() {
    awk -v pid="$1" -v s="$4" '
        FNR == NR { v[$1] = $3; c[$1] = $4; next }
        ($1 in v) {
            w = ($3 - v[$1]) / s; u = ($4 - c[$1]) / 1e7 / s; tw += w; tu += u
            n = ($1 == pid) ? "main" : ($2 == "gwk-music") ? "music pump" : ($2 == "gwk-sound") ? "sound" : "library #" (++k)
            printf "%s|%.1f|%.2f\n", n, w, u
        }
        END { printf "total|%.1f|%.2f\n", tw, tu }' "$2" <(sort -n "$3")
}
# memory PID: "rss pss uss" in KiB
memory() {
    awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } /^Private_(Clean|Dirty):/ { u += $2 }
         END { print r + 0, p + 0, u + 0 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo "0 0 0"
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
# measure PID SECONDS OUT: per-thread figures over SECONDS into OUT, the largest memory into OUT.mem
measure() {
    local before after m r p u mr=0 mp=0 mu=0
    before=$(mktemp) after=$(mktemp)
    threads "$1" >"$before"
    for _ in $(seq 1 "$2"); do
        sleep 1
        read -r r p u <<<"$(memory "$1")"
        [ "$r" -gt "$mr" ] && mr=$r; [ "$p" -gt "$mp" ] && mp=$p; [ "$u" -gt "$mu" ] && mu=$u
    done
    threads "$1" >"$after"
    per_thread "$1" "$before" "$after" "$2" >"$3"
    echo "$mr $mp $mu" >"$3.mem"
    rm -f "$before" "$after"
}
# thread_rows FILE WHAT [MOST]: a row per thread and one for the whole process, whose wake-ups
# are held against MOST (150 unless given; "-": a figure without a target)
thread_rows() {
    local name w u most=${3:-150}
    while IFS='|' read -r name w u; do
        if [ "$name" = total ] && [ "$most" = - ]; then
            row "$2: wake-ups a second, whole process" "(reference)" "$w (CPU $u% of a core)" "-"
        elif [ "$name" = total ]; then
            row "$2: wake-ups a second, whole process" "<= $most" "$w (CPU $u% of a core)" "$(verdict "$w" "<=" "$most")"
        else
            row "$2: wake-ups a second, thread $name" "(per thread)" "$w (CPU $u%)" "-"
        fi
    done <"$1"
}

# start_alex4: alex4 in $ALEX_PID, through its story pictures to the menu, then "start game":
# it plays its first level
start_alex4() {
    mkdir -p "$WORK/alex/.alex4"
    sed 's/^sound_device = .*/sound_device = 0/' /etc/alex4.ini >"$WORK/alex/.alex4/alex4.ini" 2>/dev/null
    (cd "$WORK/alex" && HOME="$WORK/alex" exec "$ALEX4") >"$WORK/alex.log" 2>&1 &
    ALEX_PID=$!
    AW=$(timeout 20 xdotool search --sync --name '^Alex 4' | head -1)
    xdotool windowfocus "$AW" 2>/dev/null
    for _ in 1 2 3 4 5 6; do
        xdotool key --window "$AW" space
        sleep 0.7
    done
    xdotool key --window "$AW" Return
    sleep 3
}
# start_game_menu: the game in $GAME_PID, its window focused, in its menu
start_game_menu() {
    game_dir "$WORK/play"
    (cd "$WORK/play" && exec "$BUILD_DIR/grommelwick") >"$WORK/game.log" 2>&1 &
    GAME_PID=$!
    GW=$(timeout 20 xdotool search --sync --name '^GROMMELWICK$' | head -1)
    # the game pauses without the focus: it keeps the focus for the whole measurement
    for _ in $(seq 1 50); do xdotool windowfocus "$GW" 2>/dev/null && break; sleep 0.1; done
    sleep 2
}
# start_game_playing: the same, and SPACE starts a game
start_game_playing() {
    start_game_menu
    xdotool keydown space; sleep 0.2; xdotool keyup space
    sleep 3
}

if [ -x "$ALEX4" ]; then
    start_alex4
    import -window "$AW" "$BUILD_DIR/bench_alex4.png" 2>/dev/null
fi
start_game_menu
measure "$GAME_PID" "$SECONDS_MENU" "$WORK/menu.txt"
thread_rows "$WORK/menu.txt" "menu"
xdotool keydown space; sleep 0.2; xdotool keyup space
sleep 3
import -window "$GW" "$BUILD_DIR/bench_game.png" 2>/dev/null
[ -n "$ALEX_PID" ] && kill -0 "$ALEX_PID" 2>/dev/null && { measure "$ALEX_PID" "$SECONDS_CPU" "$WORK/alex.txt" & MA=$!; }
measure "$GAME_PID" "$SECONDS_CPU" "$WORK/play.txt"
[ -n "${MA:-}" ] && wait "$MA"
thread_rows "$WORK/play.txt" "playing at 3x"
GCPU=$(awk -F'|' '$1 == "total" { print $3 }' "$WORK/play.txt")
read -r GR GP GU <"$WORK/play.txt.mem"
if [ -s "$WORK/alex.txt" ]; then
    ACPU=$(awk -F'|' '$1 == "total" { print $3 }' "$WORK/alex.txt")
    AWAKE=$(awk -F'|' '$1 == "total" { print $2 }' "$WORK/alex.txt")
    read -r AR AP AU <"$WORK/alex.txt.mem"
    CR=$(awk -v g="$GCPU" -v a="$ACPU" 'BEGIN { printf "%.2f", (a > 0 ? g / a : 0) }')
    row "whole-process CPU playing at 3x (same Xvfb, same $SECONDS_CPU s as alex4)" "<= 2.0 %" "$GCPU% of a core" "$(verdict "$GCPU" "<=" 2.0)"
    row "the same beside alex4 playing its first level ($ACPU%, $AWAKE wake-ups a second)" "<= 0.5 x alex4" "${CR} x" "$(verdict "$CR" "<=" 0.5)"
    for m in RSS PSS USS; do
        case $m in RSS) g=$GR a=$AR ;; PSS) g=$GP a=$AP ;; USS) g=$GU a=$AU ;; esac
        r=$(awk -v g="$g" -v a="$a" 'BEGIN { printf "%.2f", (a > 0 ? g / a : 0) }')
        case $m in
            PSS) row "memory playing, $m (shared pages counted by share), beside alex4" "<= 1.0 x alex4" \
                     "$(mib "$g") MiB vs $(mib "$a") MiB = $r x" "$(verdict "$r" "<=" 1.0)" ;;
            *)   row "memory playing, $m, beside alex4" "(reference)" "$(mib "$g") MiB vs $(mib "$a") MiB = $r x" "-" ;;
        esac
    done
else
    row "whole-process CPU playing at 3x" "<= 2.0 %" "$GCPU% of a core (alex4 did not run)" "$(verdict "$GCPU" "<=" 2.0)"
    row "memory playing, RSS / PSS / USS" "(alex4 did not run)" "$(mib "$GR") / $(mib "$GP") / $(mib "$GU") MiB" "not measured"
fi
# 6a. Held: another window takes the focus in the middle of a game, which then waits for the X
# server's events instead of ticking.
echo "bench: held without the focus ($SECONDS_HELD s)..." >&2
xmessage -geometry +0+0 "another window" >/dev/null 2>&1 &
OTHER_PID=$!
OW=$(timeout 20 xdotool search --sync --name '^xmessage$' | head -1)
for _ in $(seq 1 50); do xdotool windowfocus "$OW" 2>/dev/null && break; sleep 0.1; done
sleep 2
measure "$GAME_PID" "$SECONDS_HELD" "$WORK/held.txt"
thread_rows "$WORK/held.txt" "a game held without the focus" 5
kill "$OTHER_PID" 2>/dev/null
wait "$OTHER_PID" 2>/dev/null
stop

# 6c. Sound: the game playing with its music into a PulseAudio null sink through ALSA's pulse
# plugin, which takes it in real time as a card does; the sound thread and the music pump wake
# once a period of the device.
if command -v pulseaudio >/dev/null 2>&1; then
    echo "bench: playing with sound ($SECONDS_MENU s)..." >&2
    mkdir -p "$WORK/sound/pulse"
    SOUND_SERVER="unix:$WORK/sound/pulse/native"
    XDG_RUNTIME_DIR="$WORK/sound/pulse" HOME="$WORK/sound" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no -F /dev/null --load="module-null-sink sink_name=out rate=44100" \
        --load="module-native-protocol-unix socket=$WORK/sound/pulse/native auth-anonymous=1" >"$WORK/pulse.log" 2>&1 &
    PULSE_PID=$!
    printf 'pcm.!default { type pulse server "%s" }\nctl.!default { type pulse server "%s" }\n' \
        "$SOUND_SERVER" "$SOUND_SERVER" >"$WORK/sound/.asoundrc"
    sleep 1
    start_xvfb
    HOME="$WORK/sound" PULSE_SERVER="$SOUND_SERVER" GAME_SOUND='\003' start_game_playing
    measure "$GAME_PID" "$SECONDS_MENU" "$WORK/sound.txt"
    # the "library" threads are the sound server's client library's
    thread_rows "$WORK/sound.txt" "playing with sound" -
    stop
    kill "$PULSE_PID" 2>/dev/null
    wait "$PULSE_PID" 2>/dev/null
else
    row "playing with sound: wake-ups of the sound thread" "(per thread)" "pulseaudio is not installed" "not measured"
fi

# 6b. Each game alone on a server of its own: its CPU and the X server's over the same seconds.
# The game hands the scaling of its window to the server (RENDER), so the server's share is
# counted too: a client is cheap only if the two together are.
echo "bench: each game alone on an X server, with the server's CPU ($SECONDS_ALONE s each)..." >&2
# cpu_ns PID: CPU time of all its threads so far
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
# alone WHAT START [SIZE]: "client% server%" over SECONDS_ALONE, WHAT started by START on a
# fresh server of SIZE (1280x1024 unless given)
alone() {
    local c0 c1 x0 x1 pid
    XVFB_SIZE=${3:-1280x1024} start_xvfb || return 1
    "$2"
    pid=$GAME_PID; [ "$1" = alex4 ] && pid=$ALEX_PID
    c0=$(cpu_ns "$pid"); x0=$(cpu_ns "$XVFB_PID")
    sleep "$SECONDS_ALONE"
    c1=$(cpu_ns "$pid"); x1=$(cpu_ns "$XVFB_PID")
    stop
    awk -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v s="$SECONDS_ALONE" 'BEGIN { printf "%.2f %.2f\n", c / 1e7 / s, x / 1e7 / s }'
}
read -r GA XA < <(alone game start_game_playing)
row "alone on a server, playing at 3x: the game / the X server" "(reference)" "$GA% / $XA% of a core" "-"
if [ -x "$ALEX4" ]; then
    read -r AA XAA < <(alone alex4 start_alex4)
    SUM=$(awk -v a="$GA" -v b="$XA" -v c="$AA" -v d="$XAA" 'BEGIN { printf "%.2f", (c + d > 0) ? (a + b) / (c + d) : 0 }')
    row "alone on a server, playing its first level: alex4 / the X server" "(reference)" "$AA% / $XAA% of a core" "-"
    row "the game and its server beside alex4 and its server" "(reference)" "${SUM} x" "-"
fi
# full screen on large desktops: past a scale of 14 the server's exact transform is the slow one
start_game_fullscreen() {
    start_game_playing
    xdotool key alt+Return
    sleep 3
}
for size in 3840x2160 7680x4320; do
    read -r GA XA < <(alone game start_game_fullscreen "$size")
    SUM=$(awk -v a="$GA" -v b="$XA" 'BEGIN { printf "%.2f", a + b }')
    row "alone on a $size server, playing full screen: the game / the X server" "(reference)" \
        "$GA% / $XA% = $SUM% of a core" "-"
done

# 7. Building the datafile from its text sources.
echo "bench: building gwk.dat..." >&2
BUILDS=()
for i in 1 2 3; do
    s=$(date +%s.%N)
    ./gwkdat "$SOURCE_DIR/assets" "$WORK/gwk$i.dat" >/dev/null 2>&1
    e=$(date +%s.%N)
    BUILDS+=("$(awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f", e - s }')")
done
DAT=$(printf '%s\n' "${BUILDS[@]}" | sort -n | sed -n 2p)
row "building gwk.dat, median of 3" "<= 3 s" "$DAT s" "$(verdict "$DAT" "<=" 3)"

# The table.
echo
echo "GROMMELWICK benchmarks on $(nproc) cores ($(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -1)), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
printf '| %s | %s | %s | %s |\n' figure target measured verdict
printf '|---|---|---|---|\n'
for r in "${ROWS[@]}"; do
    IFS='|' read -r a b c d <<<"$r"
    printf '| %s | %s | %s | %s |\n' "$a" "$b" "$c" "$d"
done
