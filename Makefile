SHELL := /bin/bash
# Set-up, build, run and test on a Debian machine. `make run` and `make test` each install what is
# missing, configure and build first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_BUILD_TYPE ?= RelWithDebInfo

PACKAGES := cmake ninja-build g++ pkg-config libcairo2-dev libpixman-1-dev libpango1.0-dev libsdl2-dev \
	libsdl2-mixer-dev libx11-dev libgdk-pixbuf-2.0-dev libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libzip-dev \
	fonts-noto-color-emoji fonts-liberation2 fonts-urw-base35 fonts-dejavu-core \
	libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth

# The sanitizer build (address and undefined behaviour) and the fuzzers live in their own folders.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_PACKAGES := clang-16 libclang-rt-16-dev llvm-16
FUZZ_ENV := ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer
# The font libraries' process-lifetime caches are the only leaks suppressed, for the build's own tools too.
SANITIZER_ENV := LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1

# Tests that open SDL windows in the test program itself: the video drivers' own threads keep memory
# that no suppression can name once the drivers are unloaded, so these run with every check but leaks.
IN_PROCESS_WINDOW_TESTS := NativeWindowTest

.PHONY: all deps configure build run run-headless test test-asan fuzz bench clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" -ne 0 ]; then \
	    echo "These Debian packages are missing:$$missing"; \
	    echo "Run 'make deps' as root, or: sudo apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	  echo "Installing:$$missing"; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  apt-get update -q && apt-get install -y -q --no-install-recommends $$missing; \
	fi

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(CMAKE_BUILD_TYPE); \
	fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Starts the application on its embedded default content, in a window when a display exists
# (without one it says so and runs headless).
run: build
	cd $(BUILD)/app && ./larkspur-quest $(ARGS)

run-headless: build
	cd $(BUILD)/app && ./larkspur-quest --headless $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-asan: deps
	@if [ ! -f $(ASAN_BUILD)/build.ninja ]; then \
	  cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON; \
	fi
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) --timeout 600 -E '$(IN_PROCESS_WINDOW_TESTS)'
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --timeout 600 -R '$(IN_PROCESS_WINDOW_TESTS)'

# Each fuzzer runs FUZZ_SECONDS on its seeds (fuzz/corpus/<name>, plus the shipped content); a crash or
# hang stops with the input that caused it.
fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"
	@if [ ! -f $(FUZZ_BUILD)/build.ninja ]; then \
	  CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON; \
	fi
	$(SANITIZER_ENV) $(FUZZ_ENV) cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@set -e; for f in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
	  name=$$(basename $$f); work=$(FUZZ_BUILD)/corpus/$$name; mkdir -p $$work; \
	  case $$name in \
	    fuzz_config_xml) cp content/game/config.xml $$work/;; \
	    fuzz_scene_xml) cp content/scenes/scenes.xml $$work/;; \
	    fuzz_settings) cp content/wrapper/descriptors/*.xml content/wrapper/larkspurquest.xml $$work/;; \
	  esac; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  $(SANITIZER_ENV) $(FUZZ_ENV) $$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -max_len=131072 \
	    -artifact_prefix=$(FUZZ_BUILD)/$$name- $$work $$(ls -d fuzz/corpus/$$name 2>/dev/null) 2>&1 | tail -3; \
	  test $${PIPESTATUS[0]} -eq 0; \
	done

# The figures program runs last: it ends with the summary table (figure, reference, ratio, goal).
bench: build
	@for b in $(BUILD)/bench/bench_*; do [ "$$(basename $$b)" = bench_figures_bench ] || $$b; done
	@$(BUILD)/bench/bench_figures_bench

clean:
	rm -rf $(BUILD)
