# The two set-up commands of the README, plus build, bench and helpers.
# Every target first installs the Debian packages that are missing.

PACKAGES := cmake g++ make pkg-config liballegro4-dev libopenmpt-dev libgtest-dev \
            xvfb xauth xdotool x11-utils imagemagick clang libclang-rt-14-dev desktop-file-utils appstream
JOBS     := $(shell nproc 2>/dev/null || echo 2)
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Only `make bench` needs these: the yardstick game and the measuring tools.
BENCH_PACKAGES := alex4 valgrind strace

.PHONY: all deps bench-deps bench build play test test-unit asan-build test-asan soak fuzz fuzz-short fuzz-build clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

play: build
	cd build && ./grommelwick

bench-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"

# Measures every performance figure and prints them with their targets (bench/run.sh).
bench: build bench-deps
	BUILD_DIR=build bash bench/run.sh

# All tests of the normal build, then the unit tests, the golden replays and the
# 1,000,000-frame soak again under ASan and UBSan, and a short run of every fuzz target.
test: build test-asan fuzz-short
	ctest --test-dir build -LE soak -j $(JOBS) --output-on-failure

asan-build: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DGWK_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)

test-asan: asan-build
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan -L 'unit|replay|soak' -j $(JOBS) --output-on-failure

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
fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGWK_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j $(JOBS)

fuzz: fuzz-build
	bash tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

fuzz-short: fuzz-build
	bash tests/fuzz/run.sh build-fuzz 10

clean:
	rm -rf build build-asan build-fuzz
