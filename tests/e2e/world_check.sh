#!/bin/bash
# The real world passes the checker: 160 of 160 items reachable, every room reached, no death
# loop, no clamping edge, the nasty starts within bounds; it also draws build/world.png.
set -u
"$BUILD_DIR/gwkcheck" "$BUILD_DIR"
