#!/bin/bash
# The real world passes the checker: 160 of 160 items reachable, every room reached, no death
# loop, no clamping edge, no soft-lock, the nasty starts within bounds; it also draws
# build/world.png. The one-room preview draws a room from the room sources and prints its lines.
set -u
"$BUILD_DIR/gwkcheck" "$BUILD_DIR" || exit 1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$BUILD_DIR/gwkroom" --build "$BUILD_DIR" -o "$out/room51.png" 51 >"$out/lines" || { cat "$out/lines"; exit 1; }
grep -q "^room 51 .* reached " "$out/lines" && grep -q "^room 51 shape: " "$out/lines" \
    && grep -q "ALL CLEAR" "$out/lines" && [ -s "$out/room51.png" ] || { echo "FAIL: gwkroom 51"; cat "$out/lines"; exit 1; }
echo "ok: gwkroom draws room 51 and prints its lines"
