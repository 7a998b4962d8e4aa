#!/bin/bash
# The real world through the checker: every failure it finds must be one of the known faults
# of tests/checker/known_faults.txt, and every known fault must still be found (mend a room,
# delete its lines). gwkcheck also draws build/world.png. The one-room preview draws a room
# from the room sources, its strip of frames, and prints its lines.
# SPDX-License-Identifier: MIT
set -u
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
known="$SOURCE_DIR/tests/checker/known_faults.txt"
"$BUILD_DIR/gwkcheck" "$BUILD_DIR" >"$out/check"
status=$?
# a failure's stable name: its line up to the first ": "
grep '^[A-Z]' "$out/check" | sed 's/: .*//' | LC_ALL=C sort -u >"$out/found"
grep -v '^#' "$known" | grep -v '^ *$' | LC_ALL=C sort -u >"$out/known"
new=$(LC_ALL=C comm -23 "$out/found" "$out/known")
gone=$(LC_ALL=C comm -13 "$out/found" "$out/known")
fail=0
if [ -n "$new" ]; then
    echo "FAIL: failures of the world that $known does not list:"
    echo "$new" | sed 's/^/  /'
    fail=1
fi
if [ -n "$gone" ]; then
    echo "FAIL: known faults that no longer occur (delete their lines from $known):"
    echo "$gone" | sed 's/^/  /'
    fail=1
fi
if [ "$status" -ne 0 ] && [ ! -s "$out/found" ]; then
    echo "FAIL: gwkcheck failed ($status) without a failure line"
    fail=1
fi
if [ "$status" -eq 0 ] && [ -s "$out/found" ]; then
    echo "FAIL: gwkcheck passed but printed failure lines"
    fail=1
fi
[ "$fail" -eq 0 ] || { grep '^total' "$out/check"; exit 1; }
echo "ok: gwkcheck finds the $(wc -l <"$out/found") known faults and no other ($(grep -o 'checked in .*' "$out/check"))"

"$BUILD_DIR/gwkroom" --build "$BUILD_DIR" -o "$out/room51.png" 51 >"$out/lines" || { cat "$out/lines"; exit 1; }
grep -q "^room 51 .* reached " "$out/lines" && grep -q "^room 51 shape: " "$out/lines" \
    && grep -q "^total: " "$out/lines" && [ -s "$out/room51.png" ] && [ -s "$out/room51-strip.png" ] \
    || { echo "FAIL: gwkroom 51"; cat "$out/lines"; exit 1; }
echo "ok: gwkroom draws room 51 and its strip and prints its lines"
