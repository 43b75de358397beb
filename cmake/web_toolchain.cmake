# The browser build: Emscripten's toolchain, through the wrappers next to this
# file that give Debian's Emscripten the environment it needs.
# cmake -S . -B build-web -G Ninja --toolchain cmake/web_toolchain.cmake
set(CMAKE_C_COMPILER ${CMAKE_CURRENT_LIST_DIR}/web/emcc)
set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/web/em++)
# Test programs run under Node. Its built-in fetch makes Emscripten 3.1.6's
# loader try to fetch the .wasm by URL instead of reading it from the disk.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Exceptions are caught as on the desktop: a frame that cannot be decoded
# ends the program with a message, and the tests catch what they expect. The
# heap grows as a program needs.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1")
# No debug information: the page downloads the program. -O2 gave a smaller
# and quicker .wasm than -Os (387 KB against 396 KB, most of it the 36 frame
# bitmaps).
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
