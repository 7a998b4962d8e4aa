#!/usr/bin/env bash
# A golden replay: runs NAME.replay through gwkreplay and compares what it prints with NAME.expected.
#   check.sh GWKREPLAY GWK_DAT NAME.replay            compare
#   check.sh GWKREPLAY GWK_DAT NAME.replay --record   write NAME.expected anew (commit it saying why)
# SPDX-License-Identifier: MIT
set -euo pipefail

RUNNER=$1 DAT=$2 SCRIPT=$3 MODE=${4:-}
EXPECTED=${SCRIPT%.replay}.expected
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT

"$RUNNER" --dat "$DAT" --events "$SCRIPT" >"$OUT"
if [ "$MODE" = --record ]; then
    cp "$OUT" "$EXPECTED"
    echo "recorded $EXPECTED"
    exit 0
fi
[ -f "$EXPECTED" ] || { echo "FAIL: $EXPECTED is missing; record it with --record"; exit 1; }
if ! diff -u "$EXPECTED" "$OUT"; then
    echo "FAIL: $(basename "$SCRIPT") no longer plays as recorded (- expected, + now)."
    echo "If the change is meant, record it again with: bash $0 $* --record"
    exit 1
fi
echo "ok: $(basename "$SCRIPT") plays as recorded ($(wc -l <"$OUT") lines)"
