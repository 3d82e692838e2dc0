# SPDX-License-Identifier: GPL-3.0-or-later
# The project's commands. Each installs what is missing first (Debian packages), then works
# through CMake into build/.
#   make          build everything: build/bin/pelmora and build/bin/pelmora-cli
#   make run      build and start Pelmora
#   make test     build and run every test
#   make bench    build and run the benchmarks
#   make test-asan  the whole suite again under AddressSanitizer and UBSan (build-asan/)
#   make fuzz     each libFuzzer target for FUZZ_SECONDS (default 60), in build-fuzz/;
#                 FUZZ_TARGETS="bmp png" runs only those
#   make memcheck pelmora-cli under valgrind over the test fixtures
#   make po       refresh po/pelmora.pot and merge it into each language
#   make format   reformat the sources; make lint checks them; make tidy runs clang-tidy
#   make install  install into $(DESTDIR)$(PREFIX) (default /usr/local); make uninstall
#   make package  build/pelmora_<version>_<arch>.deb; make package-check installs and checks it
#   make windows  the Windows programs, cross-built with MinGW-w64 into build-windows/bin;
#                 make windows-package their installer and zip; make windows-check runs
#                 them (built and installed) under Wine against the Linux build

PRESET ?= $(if $(CI),ci,default)
BUILD_DIR := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SOURCES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)

FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
PACKAGE_DIR := build-package
WINDOWS_DIR := build-windows
# Empty: every target the fuzz build has (tests/fuzz/targets.cmake lists them); or name some.
FUZZ_TARGETS ?=

.PHONY: all build configure run test test-asan fuzz memcheck bench lint tidy format skin clean \
        deps-build deps-test deps-bench deps-fuzz
.PHONY: install uninstall package package-check deps-package po
.PHONY: windows windows-package windows-check deps-windows

all: build

deps-build:
	@tools/install-deps.sh build
deps-test:
	@tools/install-deps.sh test
deps-bench:
	@tools/install-deps.sh bench
deps-fuzz:
	@tools/install-deps.sh fuzz
deps-package:
	@tools/install-deps.sh package
deps-windows:
	@tools/install-deps.sh windows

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

# Sanitizer reports abort the test that caused them, so any report fails the run.
test-asan: deps-test
	@cmake --preset asan > build-asan.configure.log 2>&1 || { cat build-asan.configure.log; exit 1; }
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --test-dir build-asan --output-on-failure -j $(JOBS)

fuzz: deps-fuzz
	@cmake --preset fuzz > build-fuzz.configure.log 2>&1 || { cat build-fuzz.configure.log; exit 1; }
	cmake --build build-fuzz -j $(JOBS)
	@for t in $(or $(FUZZ_TARGETS),$$(cat build-fuzz/fuzz_targets.txt)); do \
	    mkdir -p build-fuzz/corpus/$$t build-fuzz/findings/$$t build-fuzz/tmp; \
	    echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	    TMPDIR=$(CURDIR)/build-fuzz/tmp build-fuzz/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=16384 \
	        -rss_limit_mb=2048 -print_final_stats=1 \
	        -artifact_prefix=$(CURDIR)/build-fuzz/findings/$$t/ \
	        $(CURDIR)/build-fuzz/corpus/$$t $(CURDIR)/tests/fuzz/corpus/$$t \
	        2> build-fuzz/fuzz_$$t.log || { tail -40 build-fuzz/fuzz_$$t.log; exit 1; }; \
	    grep -E 'stat::number_of_executed_units|stat::new_units_added' build-fuzz/fuzz_$$t.log; \
	done

memcheck: deps-test build
	tests/memcheck.sh $(BUILD_DIR)/bin/pelmora-cli

bench: deps-bench build
	$(BUILD_DIR)/bin/pelmora-bench
	bench/processes.sh $(BUILD_DIR)/bin/pelmora-cli
	bench/fit_memory.sh $(BUILD_DIR)/bin/pelmora-cli
	bench/startup.py $(BUILD_DIR)/bin/pelmora $(BUILD_DIR)/bin/pelmora-floor
	@if [ -x $(BUILD_DIR)/bin/pelmora-store-floor ]; then \
	    bench/store.py $(BUILD_DIR)/bin/pelmora-cli $(BUILD_DIR)/bin/pelmora-store-floor; \
	else echo "store: this build has no phone support; skipped"; fi
	bench/smsd_queue.sh $(BUILD_DIR)/bin/pelmora-cli

# Refreshes po/pelmora.pot from the sources and merges it into each po/LL.po.
po: configure
	cmake --build $(BUILD_DIR) --target po

skin: build
	cmake --build $(BUILD_DIR) --target skin

tidy: deps-test build
	tools/tidy.sh $(BUILD_DIR)

# What install wrote is listed in build/install_manifest.txt (without DESTDIR), and the folders
# it made in build/install_folders.txt; uninstall removes exactly those files, then those
# folders where empty, so give it the same DESTDIR.
install: build
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_INSTALL_PREFIX=$(PREFIX) > /dev/null
	DESTDIR=$(DESTDIR) tools/install-tree.sh install $(BUILD_DIR)

uninstall:
	@DESTDIR=$(DESTDIR) tools/install-tree.sh uninstall $(BUILD_DIR)

# A release build with Debian's hardening flags, installed under /usr and packed by CPack.
package: deps-package
	@DEB_BUILD_MAINT_OPTIONS=hardening=+all; export DEB_BUILD_MAINT_OPTIONS; \
	cmake --preset package \
	    -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	    -DCMAKE_MODULE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	    > $(PACKAGE_DIR).configure.log 2>&1 || { cat $(PACKAGE_DIR).configure.log; exit 1; }
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack -G DEB
	@mkdir -p $(BUILD_DIR) && rm -f $(BUILD_DIR)/pelmora_*.deb
	cp $(PACKAGE_DIR)/pelmora_*.deb $(BUILD_DIR)/

package-check: package
	tools/package-check.sh

# The first configure also cross-builds the picture libraries into build-windows/deps.
windows: deps-windows
	@CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) cmake --preset windows > $(WINDOWS_DIR).configure.log 2>&1 || { cat $(WINDOWS_DIR).configure.log; exit 1; }
	cmake --build $(WINDOWS_DIR) -j $(JOBS)

windows-package: windows
	cmake --build $(WINDOWS_DIR) --target windows-package

windows-check: build windows-package
	ctest --test-dir $(WINDOWS_DIR) --output-on-failure -j $(JOBS)

lint:
	clang-format --dry-run -Werror $(SOURCES)

format:
	clang-format -i $(SOURCES)

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz $(PACKAGE_DIR) $(WINDOWS_DIR) *.configure.log
