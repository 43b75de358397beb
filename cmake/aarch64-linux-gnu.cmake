# Cross-compiling for 64-bit ARM Linux (arm64: Raspberry Pi OS, Debian on arm64
# boards and laptops) with Debian's g++-aarch64-linux-gnu, against Debian's
# arm64 libraries installed beside the amd64 ones through multiarch
# (dpkg --add-architecture arm64; tools/install-deps.sh arm64):
#   cmake -S . -B build-arm64 -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake
# The programs it builds run here under qemu-aarch64, which CTest uses to run the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(toolchain_prefix aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${toolchain_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${toolchain_prefix}-g++)
# Debian's multiarch directory for arm64: /usr/lib/aarch64-linux-gnu holds the
# libraries and their CMake packages (Qt6 among them), /usr/include/aarch64-linux-gnu
# the headers that differ between architectures.
set(CMAKE_LIBRARY_ARCHITECTURE ${toolchain_prefix})

# There is no separate root to search: multiarch keeps the arm64 files in
# their own directories of this one. Programs found are this machine's own,
# among them Qt's moc, rcc and uic (/usr/lib/qt6/libexec), which Qt's arm64
# CMake packages name.

# pkg-config reads the arm64 .pc files only, never this machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${toolchain_prefix}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Tests and GoogleTest's discovery run under the user-mode emulator, named here
# rather than registered with the kernel. The arm64 loader and libraries are
# found where multiarch put them (/lib/ld-linux-aarch64.so.1, /usr/lib/aarch64-linux-gnu).
find_program(QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64})
