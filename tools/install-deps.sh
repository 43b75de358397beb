#!/usr/bin/env bash
# Installs what building and running drovane needs on Debian 12 (bookworm) or
# 13 (trixie), skipping the apt work when everything is already there:
#   install-deps.sh run         the program alone (make run)
#   install-deps.sh package     the program and the .deb (make package)
#   install-deps.sh windows     the Windows program, cross-built, and Wine to run it (make windows)
#   install-deps.sh web         the browser build and its tests (make web, make test-web)
#   install-deps.sh linux-test  the Linux build with its tests configured, the .deb and its checks,
#                               and a bare Xvfb for the end-to-end tests that need no desktop
#                               (what tools/debian13-check.sh runs inside its Debian 13 root)
#   install-deps.sh debian13    mmdebstrap, which makes that root (make test-debian13)
#   install-deps.sh reproducible
#                               diffoscope, which shows how two builds differ (make reproducible-check)
#   install-deps.sh arm64       the arm64 program, cross-built, its .deb, and qemu-aarch64 to run it and
#                               its tests here (make arm64, make arm64-package; make test-arm64 with
#                               what the tests need besides)
#   install-deps.sh [test]      everything the tests, benchmarks and tools need too, Windows, web and
#                               arm64 included
# Every name here is the same on both releases. A name with ":arm64" is an
# arm64 package installed beside this machine's (multiarch): the architecture
# is added to dpkg's first where it is not there yet.
set -euo pipefail

run_packages=(
  cmake ninja-build g++ make
  qt6-base-dev libgl-dev   # the window
  qt6-wayland              # the window as a native Wayland client
  qt6-base-private-dev libwayland-dev pkg-config  # sending a frame to the Wayland compositor at once
)
package_packages=(
  dpkg-dev file            # CPack's .deb and its dependencies (dpkg-shlibdeps)
)
windows_packages=(
  cmake ninja-build make
  g++-mingw-w64-x86-64     # the cross compiler; GoogleTest is built from libgtest-dev's sources
  libgtest-dev
  wine wine64              # runs the Windows build's tests and program here
  nsis                     # the Windows installer
)
linux_test_packages=(
  libgtest-dev             # tests
  xvfb libx11-dev libxtst-dev  # end-to-end tests and benchmarks on a virtual display
  desktop-file-utils appstream  # validators for the desktop entry and the metainfo
  lintian                  # the .deb's check
  devscripts               # hardening-check, the program's hardening check
)
reproducible_packages=(
  diffoscope-minimal       # what differs between two builds of an artifact
)
debian13_packages=(
  mmdebstrap               # the Debian 13 root of tools/debian13-check.sh
)
test_packages=(
  weston                   # the Wayland end-to-end tests' compositor without title bars
  kwin-wayland kwin-style-breeze  # ... and KDE's, which draws them (Breeze, as KDE has it)
  kwin-x11 mutter xfwm4 openbox   # X11 window managers of KDE, GNOME, Xfce; openbox also for the start-up benchmark
  dbus-daemon dbus-bin     # a session bus for KWin's shortcuts, and dbus-send to ask KWin about a window
  clang libclang-rt-dev    # the frame decoder's fuzz target (libFuzzer; the run-time of the release's clang)
  fonts-noto-core fonts-noto-cjk  # the page's and the installer's translations shown in every script (screenshots too)
)
# Qt's build tools (moc, rcc, uic), CMake and pkg-config stay this machine's;
# the libraries the program links are arm64's, the same as run_packages' ones.
arm64_packages=(
  cmake ninja-build make pkg-config
  g++-aarch64-linux-gnu    # the cross compiler, with the arm64 binutils dpkg-shlibdeps reads the program with
  qemu-user                # qemu-aarch64, run by name, runs the arm64 programs and tests here (what it
                           # recommends, qemu-user-binfmt, would have the kernel run them all: left out)
  qt6-base-dev:arm64 libgl-dev:arm64 qt6-wayland:arm64
  qt6-base-private-dev:arm64 libwayland-dev:arm64
  googletest               # GoogleTest's sources, compiled for arm64
  dpkg-dev file            # the arm64 .deb and its dependencies
)
# Node itself (and npm) comes with the machine: Debian's nodejs package would
# replace it. The end-to-end tests drive Chromium and Firefox through
# puppeteer-core, installed from tests/web/package-lock.json (it never
# downloads a browser), and WebKit through WebKitWebDriver.
web_packages=(
  cmake ninja-build make
  emscripten               # the compiler (Debian's, with node-acorn for its optimiser)
  googletest               # GoogleTest's sources, compiled for the web tests
  chromium                 # the end-to-end tests' Chromium, headless, over the DevTools protocol
  firefox-esr              # their Firefox, headless, over WebDriver BiDi; the offline app test and the benchmark too
  webkit2gtk-driver        # their WebKit: WebKitWebDriver and WebKitGTK's MiniBrowser, over W3C WebDriver
  xvfb                     # the X display MiniBrowser draws on (WebKitGTK has no headless mode)
  locales                  # the locale sources localedef builds the reader's language from for WebKit
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  linux-test) packages=("${run_packages[@]}" "${package_packages[@]}" "${linux_test_packages[@]}") ;;
  debian13) packages=("${debian13_packages[@]}") ;;
  reproducible) packages=("${reproducible_packages[@]}") ;;
  arm64) packages=("${arm64_packages[@]}") ;;
  test)
    packages=("${run_packages[@]}" "${package_packages[@]}" "${windows_packages[@]}" "${linux_test_packages[@]}"
              "${test_packages[@]}" "${web_packages[@]}" "${debian13_packages[@]}" "${arm64_packages[@]}"
              "${reproducible_packages[@]}")
    ;;
  *)
    echo "usage: $0 [run|package|windows|web|linux-test|debian13|reproducible|arm64|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  for architecture in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\(.*\)/\1/p' | sort -u); do
    { [ "$architecture" = "$(dpkg --print-architecture)" ] ||
      dpkg --print-foreign-architectures | grep -qx "$architecture"; } || $sudo dpkg --add-architecture "$architecture"
  done
  $sudo apt-get update -q
  # Nothing installed is taken away for what comes: should apt want to (an
  # arm64 library that cannot stand beside this machine's), it stops instead.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends --no-remove "${missing[@]}"
fi

case "${1:-test}" in
  web | test)
    if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
      echo "the web build needs Node.js 18 or later with npm, which this script does not install" >&2
      exit 1
    fi
    # The lock file's packages exactly, once: npm ci starts from scratch.
    web_tests="$(dirname "$0")/../tests/web"
    if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.installed-lock.json"; then
      (cd "$web_tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund &&
        cp package-lock.json node_modules/.installed-lock.json)
    fi
    ;;
esac
