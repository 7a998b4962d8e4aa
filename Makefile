# The two set-up commands of the README, plus build, bench and helpers.
# Every target first installs the Debian packages that are missing.

PACKAGES := cmake g++ make pkg-config liballegro4-dev libopenmpt-dev libgtest-dev \
            xvfb xauth xdotool x11-utils desktop-file-utils appstream
JOBS     := $(shell nproc 2>/dev/null || echo 2)
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build play test test-unit test-asan clean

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

# All tests of the normal build, then the unit tests again under ASan and UBSan.
test: build test-asan
	ctest --test-dir build -j $(JOBS) --output-on-failure

test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DGWK_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan -L unit -j $(JOBS) --output-on-failure

clean:
	rm -rf build build-asan
