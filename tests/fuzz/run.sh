#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a set time and prints executions and findings.
#   run.sh BUILD_FUZZ_DIR SECONDS [TARGET ...]
# The corpus grows in BUILD_FUZZ_DIR/corpus/TARGET; a finding is saved in
# BUILD_FUZZ_DIR/findings/TARGET/ and makes the run fail. Replay one with: ./TARGET FILE
# SPDX-License-Identifier: MIT
set -uo pipefail

DIR=$(cd "$1" && pwd) SECONDS_EACH=$2
shift 2
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(fuzz_text fuzz_hall fuzz_readme fuzz_sheet fuzz_map fuzz_sound fuzz_datafile)

# the largest input each target takes: a sheet object, a table and keys, five rooms and keys...
declare -A MAX_LEN=(
    [fuzz_text]=400 [fuzz_hall]=6000 [fuzz_readme]=21000
    [fuzz_sheet]=140000 [fuzz_map]=7000 [fuzz_sound]=40000 [fuzz_datafile]=4096
)

"$DIR/fuzzseeds" "$DIR/corpus" || exit 1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
found=0
printf '%-13s %12s %8s %10s %8s %9s\n' target executions seconds "execs/s" corpus findings
for t in "${TARGETS[@]}"; do
    mkdir -p "$DIR/findings/$t" "$DIR/corpus/$t"
    log="$DIR/findings/$t.log"
    (cd "$DIR" && "./$t" -max_total_time="$SECONDS_EACH" -max_len="${MAX_LEN[$t]:-4096}" -timeout=20 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$DIR/findings/$t/" "$DIR/corpus/$t") >"$log" 2>&1
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    units=$(find "$DIR/corpus/$t" -type f | wc -l)
    n=$(find "$DIR/findings/$t" -type f | wc -l)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    printf '%-13s %12s %8s %10s %8s %9s\n' "$t" "${runs:-?}" "${secs:-?}" "${rate:-?}" "$units" "$n"
    if [ "$status" != 0 ] || [ "$n" != 0 ]; then
        found=1
        echo "--- $t (status $status), from $log:"
        grep -E 'ERROR|SUMMARY|runtime error|Test unit written|deadly signal' "$log" | head -20
    fi
done
exit $found
