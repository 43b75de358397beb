# Entry points for a fresh Debian 12 or 13 machine: `make run`, `make test`, `make package`,
# `make windows`, `make windows-package`, `make arm64`, `make arm64-package`, `make web`
# and `make serve-web`.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DDROVANE_WERROR=ON
endif
# A first `make run` or `make package` configures without the tests; an
# existing build keeps what it has and only the program is built.
program_only = $(if $(wildcard $(1)/CMakeCache.txt),,-DBUILD_TESTING=OFF)
PROGRAM_ONLY = $(call program_only,$(BUILD_DIR))

# The Windows build: cross-compiled with MinGW-w64, its tests run under Wine.
WINDOWS_DIR ?= build-windows
WINDOWS_FLAGS = -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

.PHONY: deps configure build run test test-debian13 sanitize fuzz bench contact-sheet frames icons package clean \
	windows windows-build windows-package windows-bench web serve-web test-web bench-web audit-web \
	arm64 arm64-package test-arm64 reproducible-check

deps:
	./tools/install-deps.sh test

# The end-to-end tests drive the Windows build's drovane.exe under Wine too.
configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) -DBUILD_TESTING=ON \
		-DDROVANE_WINDOWS_BUILD_DIR=$(abspath $(WINDOWS_DIR))

build: configure
	cmake --build $(BUILD_DIR)

# Only the program: no GoogleTest, tests, benchmarks or tools.
run:
	./tools/install-deps.sh run
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) $(PROGRAM_ONLY)
	cmake --build $(BUILD_DIR) --target drovane
	./$(BUILD_DIR)/drovane

test: build windows-build
	ctest --test-dir $(WINDOWS_DIR) --output-on-failure
	ctest --test-dir $(BUILD_DIR) --output-on-failure
	$(MAKE) test-arm64
	$(MAKE) test-web

# The Linux build and a selection of its tests again on Debian 13, in a root
# made with mmdebstrap and kept in $(BUILD_DIR)/debian13/ (tools/debian13-check.sh).
test-debian13:
	./tools/install-deps.sh debian13
	mkdir -p $(BUILD_DIR)
	./tools/debian13-check.sh $(BUILD_DIR)

# The browser build, with Emscripten, in a build tree of its own: the page is
# a static site in $(WEB_DIR)/site/. A first `make web` builds only the page.
WEB_DIR ?= build-web
PORT ?= 8080
WEB_CONFIGURE = cmake -S . -B $(WEB_DIR) -G Ninja --toolchain cmake/web_toolchain.cmake $(CMAKE_FLAGS)
WEB_PROGRAM_ONLY = $(if $(wildcard $(WEB_DIR)/CMakeCache.txt),,-DBUILD_TESTING=OFF)
web:
	./tools/install-deps.sh web
	$(WEB_CONFIGURE) $(WEB_PROGRAM_ONLY)
	cmake --build $(WEB_DIR) --target drovane
	@echo "The page is in $(WEB_DIR)/site/; make serve-web serves it."

# Serves the page on localhost (PORT=0: any free port) until Ctrl+C.
serve-web: web
	node tools/serve_web.mjs $(WEB_DIR)/site $(PORT)

# The toolkit-free tests under Node and the page's end-to-end tests in
# headless Chromium, Firefox and WebKit, two at a time: each has a browser and
# a server of its own, and waits for what the page does, not for the clock.
test-web:
	./tools/install-deps.sh web
	$(WEB_CONFIGURE) -DBUILD_TESTING=ON
	cmake --build $(WEB_DIR)
	ctest --test-dir $(WEB_DIR) --output-on-failure -j2

# The page's size (and the one file's) and start-up against a floor page,
# and its CPU time in view and out of sight, also in a course page's frame
# scrolled out of view, in headless Chromium and Firefox.
bench-web: web
	node bench/web/page_bench.mjs $(WEB_DIR)/site
	node bench/web/hidden_bench.mjs $(WEB_DIR)/site

# The web's own audit (Lighthouse, mobile and desktop) of the page served
# gzipped: category scores, paint times, blocking time, layout shift.
# Lighthouse is one of the web tests' packages, which `make web` installs.
audit-web: web
	node tools/audit_web.mjs $(WEB_DIR)/site

# The Windows program alone: build-windows/drovane.exe
windows:
	./tools/install-deps.sh windows
	cmake -S . -B $(WINDOWS_DIR) -G Ninja $(WINDOWS_FLAGS) $(CMAKE_FLAGS) $(call program_only,$(WINDOWS_DIR))
	cmake --build $(WINDOWS_DIR) --target drovane

# The Windows installer and the portable .zip:
# build-windows/drovane-VERSION-win64.exe and build-windows/drovane-VERSION-win64.zip
windows-package: windows
	cd $(WINDOWS_DIR) && cpack

# The Windows build with its tests.
windows-build: deps
	cmake -S . -B $(WINDOWS_DIR) -G Ninja $(WINDOWS_FLAGS) $(CMAKE_FLAGS) -DBUILD_TESTING=ON
	cmake --build $(WINDOWS_DIR)

# The arm64 program (Raspberry Pi OS, Debian on arm64 boards and laptops),
# cross-built with Debian's aarch64 compiler against Debian's arm64 Qt,
# installed beside this machine's through multiarch: build-arm64/drovane.
ARM64_DIR ?= build-arm64
ARM64_CONFIGURE = cmake -S . -B $(ARM64_DIR) -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake $(CMAKE_FLAGS)
arm64:
	./tools/install-deps.sh arm64
	$(ARM64_CONFIGURE) $(call program_only,$(ARM64_DIR))
	cmake --build $(ARM64_DIR) --target drovane

# Its .deb: build-arm64/drovane_VERSION_arm64.deb
arm64-package: arm64
	cd $(ARM64_DIR) && cpack

# The arm64 build's tests under qemu-aarch64 (the toolkit-free ones, the Qt
# window services' on the offscreen platform, the desktop files and the .deb),
# then its .deb installed here and its program driven by this machine's
# end-to-end harness, and removed again (tools/arm64-install-check.sh).
test-arm64: build
	./tools/install-deps.sh arm64
	$(ARM64_CONFIGURE) -DBUILD_TESTING=ON
	cmake --build $(ARM64_DIR)
	ctest --test-dir $(ARM64_DIR) --output-on-failure
	cd $(ARM64_DIR) && cpack
	./tools/arm64-install-check.sh $(ARM64_DIR) $(BUILD_DIR)

# Every test again on a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# in a build tree of its own; any finding fails the test that made it.
SANITIZE_DIR ?= build-sanitize
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# Every test but the compositing window managers' first frames, which time
# how soon the screen shows them: the checks' slower start is not what they
# measure. `make test` runs them on the plain build.
SANITIZE_SKIPS := StartingUnderACompositingWindowManager
sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja $(CMAKE_FLAGS) "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_DIR)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(SANITIZE_DIR) --output-on-failure -E '$(SANITIZE_SKIPS)'

# The frame decoder's fuzz target (clang, libFuzzer), seeded with the 36 frames:
# `make fuzz SECONDS=600` runs it that long, `make fuzz RUNS=200000` that many
# inputs. New inputs go to $(FUZZ_DIR)/corpus, findings to $(FUZZ_DIR)/.
FUZZ_DIR ?= build-fuzz
SECONDS ?= 60
RUNS ?=
fuzz: deps
	cmake -S fuzz -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(FUZZ_DIR) --target frame_decoder_fuzz
	mkdir -p $(FUZZ_DIR)/corpus
	./$(FUZZ_DIR)/frame_decoder_fuzz $(if $(RUNS),-runs=$(RUNS),-max_total_time=$(SECONDS)) -max_len=9100 \
		-print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/ $(FUZZ_DIR)/corpus frames/assets

bench: build
	./tools/run-benchmarks.sh $(BUILD_DIR)

# The Windows program under Wine against a bare Win32 window (docs/windows.md),
# and its processor time shown and out of sight (docs/benchmarks.md).
windows-bench: build windows-build
	./$(BUILD_DIR)/bench/wine_startup_bench $(CURDIR)/$(WINDOWS_DIR)/drovane.exe \
		$(CURDIR)/$(WINDOWS_DIR)/bench/win32/floor_window.exe $(CURDIR)/frames/assets/image01.bmp
	./$(BUILD_DIR)/bench/wine_out_of_sight_bench

# The .deb of the program, its desktop entry, icons and metainfo: build/drovane_VERSION_ARCH.deb
package:
	./tools/install-deps.sh package
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) $(PROGRAM_ONLY)
	cmake --build $(BUILD_DIR) --target drovane
	cd $(BUILD_DIR) && cpack

# The shipped artifacts (the .debs, the Windows program, installer and .zip,
# the web site) made here, then again from a fresh clone of the commit in
# another folder, and compared byte for byte (tools/reproducible-check.sh).
reproducible-check: package arm64-package windows-package web
	./tools/install-deps.sh reproducible
	./tools/reproducible-check.sh $(BUILD_DIR) $(WINDOWS_DIR) $(ARM64_DIR) $(WEB_DIR)

# Redraws the 36 frame assets from the mechanism model.
frames: build
	./$(BUILD_DIR)/tools/generate_frames frames/assets

contact-sheet: build
	./$(BUILD_DIR)/tools/contact_sheet frames/assets docs/contact-sheet.png

# Redraws the application icon and the Windows installer's pictures from the mechanism model.
icons: build
	./$(BUILD_DIR)/tools/render_icons desktop/icons

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(WINDOWS_DIR) $(WEB_DIR) $(ARM64_DIR)
