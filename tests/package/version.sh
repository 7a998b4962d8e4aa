#!/bin/bash
# The release's version is CMakeLists.txt's alone: what repeats it (the readme's first line,
# NEWS.md, debian/changelog) says the same, and the release date matches too.
# SPDX-License-Identifier: MIT
set -u
: "${SOURCE_DIR:?SOURCE_DIR is not set}" "${BUILD_DIR:?BUILD_DIR is not set}"
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$BUILD_DIR/install_paths.sh" || fail "no install_paths.sh in the build"
version=$GWK_VERSION
date=$(sed -n 's/^set(GWK_RELEASE_DATE "\([0-9-]*\)").*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "the version '$version' is not MAJOR.MINOR.PATCH"
[ -n "$date" ] || fail "no GWK_RELEASE_DATE in CMakeLists.txt"

head -1 "$SOURCE_DIR/assets/readme.txt" | grep -q "version $version, ${date%%-*}\$" \
    || fail "the readme's first line does not say version $version, ${date%%-*}"
news=$(grep -m1 '^## ' "$SOURCE_DIR/NEWS.md")
[ "$news" = "## $version ($date)" ] || fail "NEWS.md's newest release is '$news', not '## $version ($date)'"
deb=$(head -1 "$SOURCE_DIR/debian/changelog")
[[ $deb == "grommelwick ($version)"* ]] || fail "debian/changelog's newest entry is '$deb', not $version"
deb_date=$(sed -n '0,/^ -- /s/^ -- .*>  //p' "$SOURCE_DIR/debian/changelog")
[ "$(date -u -d "$deb_date" +%F)" = "$date" ] || fail "debian/changelog is dated $deb_date, not $date"
echo "release: $version of $date: ok"
