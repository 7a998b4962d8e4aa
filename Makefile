# The two set-up commands of the README, plus build, bench, packaging and helpers.
# SPDX-License-Identifier: MIT
# Every target first installs the Debian packages that are missing: `make play` only what
# building and playing need, the test and packaging targets their tools on top.
# The configurations themselves are CMakePresets.json's: default, play, asan and fuzz.

PACKAGES      := cmake g++ make pkg-config liballegro4-dev libopenmpt-dev libxrender-dev libxrandr-dev zlib1g-dev
# clang's runtime (libFuzzer) through the release's default clang version, whichever that is
# PulseAudio's null sink, reached through ALSA's pulse plugin, takes sound in real time as a card does;
# openbox places windows as a desktop does, and xrandr makes monitors and changes the resolution
TEST_PACKAGES := libgtest-dev xvfb xauth xdotool x11-utils imagemagick man-db openbox \
                 clang libclang-rt-dev desktop-file-utils appstream reuse \
                 pulseaudio pulseaudio-utils libasound2-plugins x11-xserver-utils
DEB_PACKAGES  := debhelper dpkg-dev fakeroot lintian
# Only `make bench` needs these: the yardstick game and the measuring tools.
BENCH_PACKAGES := alex4 valgrind strace

JOBS    := $(shell nproc 2>/dev/null || echo 2)
SUDO    := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
VERSION := $(shell sed -n 's/^project.grommelwick VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

.PHONY: all deps test-deps deb-deps bench-deps bench build game play test test-unit asan-build test-asan \
        soak fuzz fuzz-short fuzz-build dist deb deb-source deb-check lint clean

all: build

# What building needs, as checked where there is no dpkg or apt to ask (another distribution):
# the commands and the pkg-config modules CMakeLists.txt looks for.
BUILD_COMMANDS := cmake c++ make pkg-config
BUILD_MODULES  := allegro libopenmpt xrender zlib

# `make deps PACKAGES="..."` installs those of the list that are missing. Without dpkg or apt it
# installs nothing: it checks what building needs and names what is missing.
deps:
	@if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then \
	  echo "No dpkg or apt here: installing nothing; checking the commands $(BUILD_COMMANDS) and the pkg-config modules $(BUILD_MODULES)"; \
	  missing=$$(for c in $(BUILD_COMMANDS); do command -v $$c >/dev/null 2>&1 || echo "command:$$c"; done; \
	    for m in $(BUILD_MODULES); do pkg-config --exists $$m 2>/dev/null || echo "module:$$m"; done); \
	  if [ -n "$$missing" ]; then echo "Missing:" $$missing >&2; exit 1; fi; \
	  exit 0; \
	fi; \
	missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

test-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(TEST_PACKAGES)"

deb-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(DEB_PACKAGES)"

bench-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"

# The game, its datafile and icons only: what playing and `cmake --install build` need.
# A build/ that `make build` configured keeps its tests.
game: deps
	[ -f build/CMakeCache.txt ] || cmake --preset play
	cmake --build --preset play -j $(JOBS)

play: game
	cd build && ./grommelwick

# Everything of the default configuration: the game, the tools, the tests, the benchmarks.
build: test-deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

# Measures every performance figure and prints them with their targets (bench/run.sh).
bench: build bench-deps
	BUILD_DIR=build bash bench/run.sh

# All tests of the normal build, then the unit tests, the golden replays and the
# 1,000,000-frame soak again under ASan and UBSan, a short run of every fuzz target, and
# the Debian packages built (the binary one without its tests, which have run) and checked.
test: build test-asan fuzz-short
	ctest --preset default -j $(JOBS)
	$(MAKE) --no-print-directory deb DEB_BUILD_OPTIONS="nocheck parallel=$(JOBS)"
	$(MAKE) --no-print-directory deb-check

asan-build: test-deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

test-asan: asan-build
	ctest --preset asan -j $(JOBS)

# A longer soak under the sanitizers, printing its figures: SOAK_FRAMES frames in each of
# SOAK_RUNS runs side by side.
SOAK_FRAMES ?= 2500000
SOAK_RUNS   ?= 4
soak: asan-build
	cd build-asan && pids=""; for s in $$(seq 101 $$((100 + $(SOAK_RUNS)))); do \
	  ASAN_OPTIONS=detect_leaks=0 ./gwkreplay --dat gwk.dat --random $$s --length $(SOAK_FRAMES) & \
	  pids="$$pids $$!"; \
	done; fail=0; for p in $$pids; do wait $$p || fail=1; done; exit $$fail

# The libFuzzer targets of tests/fuzz, built with clang in build-fuzz/; `make fuzz` runs
# each for FUZZ_SECONDS and prints executions and findings (saved in build-fuzz/findings/).
FUZZ_SECONDS ?= 300
fuzz-build: test-deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	bash tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

fuzz-short: fuzz-build
	bash tests/fuzz/run.sh build-fuzz 10

# The source tarball build/grommelwick-VERSION.tar.gz of the committed tree: the same bytes
# for the same commit (git's archive: fixed owners, the commit's time; gzip without a name or time).
dist:
	@git rev-parse --git-dir >/dev/null 2>&1 || { echo "make dist: needs the git checkout" >&2; exit 1; }
	mkdir -p build
	git archive --format=tar --prefix=grommelwick-$(VERSION)/ HEAD | gzip -9 -n >build/grommelwick-$(VERSION).tar.gz
	@echo "build/grommelwick-$(VERSION).tar.gz"

# The Debian package, built from a copy of the tree in build-deb/ (dpkg-buildpackage writes
# beside the source folder); DEB_BUILD_OPTIONS passes through (nocheck, parallel=N).
deb: deb-deps
	rm -rf build-deb && mkdir -p build-deb/grommelwick-$(VERSION)
	if git rev-parse --git-dir >/dev/null 2>&1; then git ls-files -z --cached --others --exclude-standard; \
	  else find . -path './build*' -prune -o -type f -print0; fi \
	  | tar --null -T - -cf - | tar -xf - -C build-deb/grommelwick-$(VERSION)
	cd build-deb/grommelwick-$(VERSION) && dpkg-buildpackage -b -us -uc -j$(JOBS)
	@ls build-deb/*.deb

# The source package of the `make dist` tarball's tree, in build-deb/source/ (a `make deb`
# empties build-deb/, so it is made after the binary package). The packaging is upstream's own,
# so the package is native: its source is the release's tree as it is.
deb-source: deb-deps dist
	rm -rf build-deb/source && mkdir -p build-deb/source
	tar -xzf build/grommelwick-$(VERSION).tar.gz -C build-deb/source
	cd build-deb/source/grommelwick-$(VERSION) && dpkg-buildpackage -S -us -uc -d
	@ls build-deb/source/*.dsc

# Both packages checked: lintian finds nothing in the binary package nor in the source package,
# and the game starts from its desktop entry out of the unpacked binary package. A binary
# package `make deb` made is checked as it is; without one it is built first, without its tests.
deb-check: deb-deps test-deps
	[ -n "$$(ls build-deb/grommelwick_*.deb 2>/dev/null)" ] || \
	  $(MAKE) --no-print-directory deb DEB_BUILD_OPTIONS="nocheck parallel=$(JOBS)"
	$(MAKE) --no-print-directory deb-source
	bash tests/package/check.sh build-deb

# The licence and copyright of every file (REUSE).
lint: test-deps
	reuse lint

clean:
	rm -rf build build-asan build-fuzz build-deb
