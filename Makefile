# Set-up, build, run and test on a Debian machine. `make run` and `make test` each install what is
# missing, configure and build first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_BUILD_TYPE ?= RelWithDebInfo

PACKAGES := cmake ninja-build g++ pkg-config libcairo2-dev libpango1.0-dev libsdl2-dev \
	libsdl2-mixer-dev libx11-dev libgdk-pixbuf-2.0-dev libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libzip-dev \
	fonts-noto-color-emoji fonts-liberation2 fonts-urw-base35 fonts-dejavu-core \
	libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth

.PHONY: all deps configure build run run-headless test bench clean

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

# Starts the application on its embedded default content, in a window when a display exists.
run: build
	@if [ -x $(BUILD)/app/larkspur-quest ]; then cd $(BUILD)/app && ./larkspur-quest $(ARGS); \
	else $(BUILD)/examples/sample $(ARGS); fi

run-headless: build
	cd $(BUILD)/app && ./larkspur-quest --headless $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done

clean:
	rm -rf $(BUILD)
