# Entry points for a fresh Debian 12 machine: `make run`, `make test`, `make package`.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DDROVANE_WERROR=ON
endif
# A first `make run` or `make package` configures without the tests; an
# existing build keeps what it has and only the program is built.
PROGRAM_ONLY = $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-DBUILD_TESTING=OFF)

.PHONY: deps configure build run test bench contact-sheet frames icons package clean

deps:
	./tools/install-deps.sh test

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) -DBUILD_TESTING=ON

build: configure
	cmake --build $(BUILD_DIR)

# Only the program: no GoogleTest, tests, benchmarks or tools.
run:
	./tools/install-deps.sh run
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) $(PROGRAM_ONLY)
	cmake --build $(BUILD_DIR) --target drovane
	./$(BUILD_DIR)/drovane

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

bench: build
	./tools/run-benchmarks.sh $(BUILD_DIR)

# The .deb of the program, its desktop entry, icons and metainfo: build/drovane_VERSION_ARCH.deb
package:
	./tools/install-deps.sh package
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) $(PROGRAM_ONLY)
	cmake --build $(BUILD_DIR) --target drovane
	cd $(BUILD_DIR) && cpack

# Redraws the 36 frame assets from the mechanism model.
frames: build
	./$(BUILD_DIR)/tools/generate_frames frames/assets

contact-sheet: build
	./$(BUILD_DIR)/tools/contact_sheet frames/assets docs/contact-sheet.png

# Redraws the application icon from the mechanism model.
icons: build
	./$(BUILD_DIR)/tools/render_icons desktop/icons

clean:
	rm -rf $(BUILD_DIR)
