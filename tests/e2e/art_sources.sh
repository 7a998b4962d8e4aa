#!/bin/bash
# The datafile builder stops on a broken art source with the file and line of the fault, and
# builds the sheets and their previews from sound ones.
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh" || exit 1

# build NAME: gwkdat over the assets copy in $TMP/NAME, its messages in $TMP/NAME.log
build() {
    mkdir -p "$TMP/$1.out"
    "$BUILD_DIR/gwkdat" "$TMP/$1" "$TMP/$1.out/gwk.dat" >"$TMP/$1.log" 2>&1
}

cp -r "$SOURCE_DIR/assets" "$TMP/sound"
build sound || { cat "$TMP/sound.log"; fail "the sources as they stand do not build"; }
for f in gwk.dat blocks_preview.png bobs_preview.png scene_preview.png; do
    [ -s "$TMP/sound.out/$f" ] || fail "no $f"
done
echo "ok: the art builds, with its previews"

# the potion's first picture row, where the broken rows below are
ROW=$(($(grep -n '^tile 47 potion' "$SOURCE_DIR/assets/art/blocks.txt" | cut -d: -f1) + 1))

# case: file, the sed script that breaks it, the message expected (a grep pattern; ROW is
# the line number above)
while IFS='|' read -r file script want; do
    [ -z "$file" ] && continue
    want=${want//ROW/$ROW}
    rm -rf "$TMP/broken" "$TMP/broken.out"
    cp -r "$SOURCE_DIR/assets" "$TMP/broken"
    sed -i "$script" "$TMP/broken/art/$file"
    cmp -s "$SOURCE_DIR/assets/art/$file" "$TMP/broken/art/$file" && fail "'$script' changes nothing in $file"
    if build broken; then
        fail "$file with '$script' built"
    fi
    grep -q -- "$want" "$TMP/broken.log" || { cat "$TMP/broken.log"; fail "$file with '$script': no '$want'"; }
    [ -e "$TMP/broken.out/gwk.dat" ] && fail "$file with '$script' left a gwk.dat"
    echo "ok: $file with '$script' stops: $(head -1 "$TMP/broken.log")"
done <<'CASES'
blocks.txt|/^tile 47 potion/{n;s/^\.\.\.55\.\.\./...55../}|blocks.txt:ROW:8: a tile row has 8 characters
blocks.txt|/^tile 47 potion/{n;s/^\.\.\.55\.\.\./...5Q.../}|blocks.txt:ROW:5: character Q is not in the palette
blocks.txt|s/^tile 47 potion.*/tile 47 potion : nosuchramp/|no ramp named nosuchramp
blocks.txt|s/^tile 47 potion/tile 18 potion/|cell value 18 is a nasty start or marker
blocks.txt|s/^tile 47 potion/tile 46 potion/|cell value 46 is given twice
sprites.txt|s/^sprite slime at 0 48/sprite slime at 0 32/|slime: only the player's frames lie in the top-left 128x48
sprites.txt|s/^sprite saw at 64 48/sprite saw at 32 48/|sprites.txt:[0-9]*: saw: a frame overlaps another one
sprites.txt|s/^cycle rest squash rest stretch/cycle rest squash rest/|slime: mode 0 takes 4 frames
palette.txt|s/^entry 48 /entry 20 /|entry 20 is overwritten at start-up
palette.txt|s/^ramp dusk *124/ramp dusk 126/|ramp dusk reaches entries overwritten at start-up
CASES
