#!/usr/bin/env bash
# Installs the arm64 .deb on this machine through multiarch, runs the program
# it installed under qemu-aarch64 through the end-to-end cases that
# debian13-check.sh runs too (the start-up frames, the key table and Escape),
# on Xvfb, and removes the package again, whatever the outcome:
#   tools/arm64-install-check.sh ARM64_BUILD_DIR BUILD_DIR    (make test-arm64)
# ARM64_BUILD_DIR holds the .deb (cpack); BUILD_DIR is this machine's build
# with its tests configured, where the harness is built. apt installs the
# Qt the package depends on, for arm64, where it is not there yet; that stays.
# The package is named drovane on every architecture, so one already
# installed would be replaced: the check then stops before changing anything.
set -euo pipefail

arm64_build=$1
build=$2
cases='Animation.*:Keys/KeyAtTheDefaultPace.*'\
':Quitting.EscapeAsSoonAsTheWindowAppearsEndsWithStatusZero'\
':Ways/Quitting.EndsWithStatusZeroAndTheWindowGoes/Escape'

fail() {
    echo "arm64-install-check: $1" >&2
    exit 1
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

deb=$(find "$(realpath "$arm64_build")" -maxdepth 1 -name 'drovane_*_arm64.deb')
[ -n "$deb" ] || fail "no drovane_*_arm64.deb in $arm64_build: make it with make arm64-package"
installed=$( (dpkg-query -W -f='${binary:Package} ${db:Status-Status}\n' drovane 2>/dev/null || true) |
    awk '$2 == "installed" { print $1 }')
[ -z "$installed" ] || fail "$installed is installed here; the arm64 package would replace it (remove it first)"

cmake --build "$build" --target drovane_installed_arm64_e2e_test

# Removed whatever the outcome; a package left behind fails the check.
remove_package() {
    local status=$?
    $sudo apt-get purge -y -q drovane:arm64 >/dev/null || {
        echo "arm64-install-check: drovane:arm64 could not be removed" >&2
        status=1
    }
    exit $status
}
trap remove_package EXIT
# The package comes beside this machine's packages: apt takes none away for it.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends --no-remove "$deb"

"$build/tests/e2e/drovane_installed_arm64_e2e_test" --gtest_filter="$cases"
