# The project's commands. Each installs what is missing first (Debian packages), then works
# through CMake into build/.
#   make          build everything: build/bin/pelmora and build/bin/pelmora-cli
#   make run      build and start Pelmora
#   make test     build and run every test
#   make bench    build and run the benchmarks
#   make format   reformat the sources; make lint checks them

PRESET ?= $(if $(CI),ci,default)
BUILD_DIR := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SOURCES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)

.PHONY: all build configure run test bench lint format skin clean deps-build deps-test deps-bench

all: build

deps-build:
	@tools/install-deps.sh build
deps-test:
	@tools/install-deps.sh test
deps-bench:
	@tools/install-deps.sh bench

configure:
	@cmake --preset $(PRESET) > $(BUILD_DIR).configure.log 2>&1 || { cat $(BUILD_DIR).configure.log; exit 1; }

build: deps-build configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "No display here to open the Pelmora window on; build/bin/pelmora-cli converts without one (pelmora-cli --help)."; \
	else \
	    $(BUILD_DIR)/bin/pelmora $(ARGS); \
	fi

test: deps-test build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: deps-bench build
	$(BUILD_DIR)/bin/pelmora-bench
	bench/processes.sh $(BUILD_DIR)/bin/pelmora-cli

skin: build
	cmake --build $(BUILD_DIR) --target skin

lint:
	clang-format --dry-run -Werror $(SOURCES)

format:
	clang-format -i $(SOURCES)

clean:
	rm -rf $(BUILD_DIR) build-asan $(BUILD_DIR).configure.log
