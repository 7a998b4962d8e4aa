#!/bin/bash
# The controls as the player reads them, in the information screen's text (assets/readme.txt),
# the manual page and the README: each lists every key the game acts on, Alt+Enter among them,
# and says where F12's snapshot.bmp goes.
# SPDX-License-Identifier: MIT
set -u
: "${SOURCE_DIR:?SOURCE_DIR is not set}"
fail() { echo "FAIL: $*" >&2; exit 1; }

# section FILE FIRST LAST: the lines from the one matching FIRST up to the one matching LAST
section() { sed -n "/$2/,/$3/p" "$1"; }

readme=$(section "$SOURCE_DIR/assets/readme.txt" '^CONTROLS$' '^THE HALL OF FAME$')
manual=$(section "$SOURCE_DIR/data/grommelwick.6" '^\.SH CONTROLS' '^\.SH FILES')
table=$(section "$SOURCE_DIR/README.md" '^## Controls' '^## Files')

for doc in readme manual table; do
    text=${!doc}
    [ -n "$text" ] || fail "$doc: no controls section"
    for k in Alt+Enter F12 ESC J M P; do
        grep -q "$k" <<<"$text" || fail "$doc: the controls do not name $k"
    done
    # F12's picture: its name and the folders it lands in
    grep -q 'snapshot\.bmp' <<<"$text" || fail "$doc: the controls do not say that F12 writes snapshot.bmp"
done
grep -q '~/.local/share/grommelwick' <<<"$readme" && grep -q 'make play' <<<"$readme" \
    || fail "readme: the controls do not say where snapshot.bmp goes"
grep -q '~/.local/share/grommelwick' <<<"$table" && grep -q 'make play' <<<"$table" \
    || fail "README: the controls do not say where snapshot.bmp goes"
grep -q 'FILES' <<<"$manual" || fail "manual: the controls do not point to FILES for snapshot.bmp"
echo "controls: the information screen, the manual page and the README list every key: ok"
