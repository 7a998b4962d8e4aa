#!/bin/bash
# `make play` and `make game` on a system without dpkg or apt: their dependency step installs
# nothing, says what it checked, and goes on when the commands and libraries are there; a
# missing library is named and stops it. Run on a PATH that has every command but dpkg's and apt's.
# SPDX-License-Identifier: MIT
set -u
: "${SOURCE_DIR:?SOURCE_DIR is not set}"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v make >/dev/null || { echo "SKIP: make is not installed"; exit 77; }
BIN=$(mktemp -d)
trap 'rm -rf "$BIN"' EXIT
for dir in /usr/local/bin /usr/bin /bin; do
    for f in "$dir"/*; do
        name=${f##*/}
        case $name in dpkg* | apt*) continue ;; esac
        [ -x "$f" ] && [ ! -e "$BIN/$name" ] && ln -s "$f" "$BIN/$name"
    done
done

out=$(PATH=$BIN make -C "$SOURCE_DIR" --no-print-directory deps 2>&1) || fail "make deps without dpkg: $out"
grep -q "No dpkg or apt here: installing nothing" <<<"$out" || fail "make deps did not say it installs nothing: $out"
grep -q "pkg-config modules allegro libopenmpt xrender zlib" <<<"$out" || fail "make deps did not say what it checks: $out"
echo "ok: without dpkg or apt, make deps checks the commands and libraries and installs nothing"

out=$(PATH=$BIN PKG_CONFIG_LIBDIR=$BIN PKG_CONFIG_PATH= make -C "$SOURCE_DIR" --no-print-directory deps 2>&1) \
    && fail "make deps went on without the libraries: $out"
grep -q "Missing:.*module:allegro.*module:zlib" <<<"$out" || fail "make deps did not name the missing libraries: $out"
echo "ok: a missing library is named and stops make deps"
