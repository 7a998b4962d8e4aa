#!/bin/bash
# Every file of the source says its licence and copyright (reuse lint), and the licence texts
# that they name are all in LICENSES/.
# SPDX-License-Identifier: MIT
set -u
: "${SOURCE_DIR:?SOURCE_DIR is not set}"
command -v reuse >/dev/null || { echo "SKIP: reuse is not installed (package reuse)"; exit 77; }
# reuse tells the sources from build trees through git; a copy without it (a package build)
# would count the build's own files
top=$(git -C "$SOURCE_DIR" rev-parse --show-toplevel 2>/dev/null) || top=
[ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(cd "$SOURCE_DIR" && pwd -P)" ] \
    || { echo "SKIP: $SOURCE_DIR is not the top of a git checkout: reuse cannot tell sources from build files"; exit 77; }
out=$(cd "$SOURCE_DIR" && reuse lint 2>&1) || { echo "$out"; echo "FAIL: reuse lint" >&2; exit 1; }
echo "$out" | tail -3
for l in MIT CC-BY-4.0; do
    grep -q "$(head -1 "$SOURCE_DIR/LICENSES/$l.txt")" "$SOURCE_DIR/LICENSE" || { echo "FAIL: LICENSE lacks the $l text" >&2; exit 1; }
done
echo "licence: ok"
