#!/usr/bin/env bash
# The replays hash only the rooms they enter: a world with one room edited that no replay enters
# plays every replay as recorded, and one with an edited room that they walk through does not.
#   reach.sh GWKDAT GWKREPLAY SOURCE_DIR
# SPDX-License-Identifier: MIT
set -euo pipefail

GWKDAT=$1 RUNNER=$2 SRC=$3
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
HERE=$SRC/tests/replay

# The rooms the recorded replays enter; the start room is one, and the lowest one that none enters.
seen=$(cat "$HERE"/*.expected | awk '$3 == "enter" { print $5 }' | sort -nu)
visited=51
echo "$seen" | grep -qx "$visited" || { echo "FAIL: the replays never enter the start room $visited"; exit 1; }
unvisited=$(seq 0 99 | grep -vxF "$seen" | head -1)
echo "rooms entered: $(echo $seen); editing room $unvisited (never entered) and room $visited"

# A copy of the assets with the first wall cell of ROOM swapped for another wall (grey stone R
# for any other wall, red brick B for R): solid either way, so only the cell's looks change.
edited_world() {
    local room=$1 out=$2
    rm -rf "$DIR/assets" && cp -r "$SRC/assets" "$DIR/assets"
    local file=$DIR/assets/world/row$((room / 10)).txt
    ROOM=$room perl -CSD -i -ne '
        if (/^room (\d+) /) { $in = ($1 == $ENV{ROOM}); $rows = 0; print; next }
        if ($in && $rows < 25 && !$done) { $rows++; if (s/([RBHGIMNDE])/$1 eq "R" ? "B" : "R"/e) { $done = 1 } }
        print;
        END { exit($done ? 0 : 3) }' "$file" || { echo "FAIL: room $room has no wall cell to swap"; exit 1; }
    "$GWKDAT" "$DIR/assets" "$out" >/dev/null
}

status=0
edited_world "$unvisited" "$DIR/unvisited.dat"
for script in "$HERE"/*.replay; do
    if ! bash "$HERE/check.sh" "$RUNNER" "$DIR/unvisited.dat" "$script" >"$DIR/log" 2>&1; then
        cat "$DIR/log"
        echo "FAIL: an edit of room $unvisited, which $(basename "$script") never enters, moved it"
        status=1
    fi
done

edited_world "$visited" "$DIR/visited.dat"
moved=0
for script in "$HERE"/*.replay; do
    bash "$HERE/check.sh" "$RUNNER" "$DIR/visited.dat" "$script" >/dev/null 2>&1 || moved=$((moved + 1))
done
if [ "$moved" -eq 0 ]; then
    echo "FAIL: an edit of room $visited, which the replays walk through, shows in none of them"
    status=1
fi
[ "$status" -eq 0 ] && echo "ok: the edit of room $unvisited moves no replay, the edit of room $visited moves $moved"
exit $status
