#!/usr/bin/env bash
# Installs what building and running drovane needs on Debian 12, skipping the
# apt work when everything is already there:
#   install-deps.sh run       the program alone (make run)
#   install-deps.sh package   the program and the .deb (make package)
#   install-deps.sh web       the browser build and its tests (make web, make test-web)
#   install-deps.sh [test]    everything the tests, benchmarks and tools need too, web included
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
test_packages=(
  libgtest-dev             # tests
  xvfb libx11-dev libxtst-dev  # end-to-end tests and benchmarks on a virtual display
  desktop-file-utils appstream  # validators for the desktop entry and the metainfo
  weston                   # the Wayland end-to-end test's compositor
  openbox                  # the start-up benchmark's window manager
  clang libclang-rt-14-dev  # the frame decoder's fuzz target (libFuzzer)
)
# Node itself (and npm) comes with the machine: Debian's nodejs package would
# replace it. Chromium's end-to-end tests drive it through puppeteer-core,
# installed from tests/web/package-lock.json; it never downloads a browser.
web_packages=(
  cmake ninja-build make
  emscripten               # the compiler (Debian's, with node-acorn for its optimiser)
  googletest               # GoogleTest's sources, compiled for the web tests
  chromium                 # the browser of the end-to-end tests
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}" "${web_packages[@]}") ;;
  *)
    echo "usage: $0 [run|package|web|test]" >&2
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
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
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
