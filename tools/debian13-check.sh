#!/usr/bin/env bash
# Builds and tests the Linux program on Debian 13 (trixie), in a root of its
# own made with mmdebstrap from the Debian archive this machine's apt uses:
#   tools/debian13-check.sh [BUILD_DIR]    (make test-debian13)
# It runs as root (through sudo otherwise) and needs mmdebstrap
# (install-deps.sh debian13). In the root, from a copy of the files git
# tracks: install-deps.sh linux-test, a build of everything with warnings as
# errors, the toolkit-free tests, the Qt window services' tests, the desktop
# files' and the .deb's checks and a few end-to-end tests on Xvfb; then the
# .deb, which must depend on Debian 13's Qt and install there. Then the same
# for arm64: cross-built against Debian 13's arm64 Qt (install-deps.sh arm64),
# its tests under qemu-aarch64, its .deb, and that .deb installed in the root
# with its program driven through the same end-to-end cases
# (tools/arm64-install-check.sh).
#
# Where BUILD_DIR (default: build) exists, the root and its build stay in
# BUILD_DIR/debian13/, so that a second run makes no root, installs nothing
# and rebuilds only what changed; `rm -rf BUILD_DIR/debian13` starts afresh.
# Otherwise they go in a temporary folder, removed at the end. Every mount
# lives in a mount namespace of the run's own and every process it starts in
# a PID namespace of its own: both end with the run, however it ends.
# DEBIAN_MIRROR=URL names another Debian archive to make the root from.
set -euo pipefail

self=$(realpath "$0")
suite=trixie
# Inside the root: the repository's copy and its build tree.
source_in_root=/work/drovane
build_in_root=/work/build
arm64_build_in_root=/work/build-arm64

# The tests run there, by their CTest names: the plain C++ tests, the Qt
# window services' tests on the offscreen platform, the desktop files and the
# .deb, and on a bare Xvfb the start-up frames, the key table and Escape.
tests_in_root='^(frame_|animation_|form1_'\
'|qt_adapter_test\.|process_safeguards_test\.|picture_expander_test\.|screen_density_test\.'\
'|icon_assets_test\.|desktop_|metainfo_|deb_'\
'|drovane_e2e_test\.Animation\.'\
'|drovane_e2e_test\.Keys/KeyAtTheDefaultPace\.'\
'|drovane_e2e_test\.Quitting\.EscapeAsSoonAsTheWindowAppearsEndsWithStatusZero$'\
'|drovane_e2e_test\.Ways/Quitting\.EndsWithStatusZeroAndTheWindowGoes/Escape$)'

# Each step says when it starts, counted from the start of the whole run.
export DEBIAN13_CHECK_STARTED=${DEBIAN13_CHECK_STARTED:-$(date +%s)}
step() {
    echo "debian13-check: $1 (at $(($(date +%s) - DEBIAN13_CHECK_STARTED)) s)"
}

fail() {
    echo "debian13-check: $1" >&2
    exit 1
}

# The part that runs inside the root, as its root user.
inside() {
    . /etc/os-release
    [ "$VERSION_ID" = 13 ] || fail "the root is $PRETTY_NAME, not Debian 13"
    cd "$source_in_root"

    step "installing the packages (install-deps.sh linux-test)"
    ./tools/install-deps.sh linux-test
    local qt
    qt=$(dpkg-query -W -f='${Version}' "libqt6core6t64:$(dpkg --print-architecture)")
    qt=${qt%%+*}
    # Debian 13's Qt: 6.8, its core library renamed for 64-bit time.
    case "$qt" in 6.8.*) ;; *) fail "Debian 13's Qt is $qt, not 6.8" ;; esac

    step "building with warnings as errors (g++ $(g++ -dumpfullversion), Qt $qt)"
    cmake -S . -B "$build_in_root" -G Ninja -DDROVANE_WERROR=ON -DBUILD_TESTING=ON >/dev/null
    cmake --build "$build_in_root"

    step "testing"
    ctest --test-dir "$build_in_root" --output-on-failure -R "$tests_in_root"

    make_deb "$build_in_root" "$qt"

    step "arm64: installing the cross compiler, Debian 13's arm64 Qt and qemu-aarch64 (install-deps.sh arm64)"
    ./tools/install-deps.sh arm64
    step "arm64: building with warnings as errors ($(aarch64-linux-gnu-g++ -dumpfullversion))"
    cmake -S . -B "$arm64_build_in_root" -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake \
        -DDROVANE_WERROR=ON -DBUILD_TESTING=ON >/dev/null
    cmake --build "$arm64_build_in_root"
    step "arm64: testing under qemu-aarch64"
    ctest --test-dir "$arm64_build_in_root" --output-on-failure -R "$tests_in_root"
    make_deb "$arm64_build_in_root" "$qt"
    step "arm64: installing the .deb and running its program under qemu-aarch64"
    ./tools/arm64-install-check.sh "$arm64_build_in_root" "$build_in_root"
    step "done: the amd64 and arm64 .debs depend on Debian 13's Qt $qt"
}

# Makes the .deb of the build tree $1 and checks that it depends on Debian
# 13's Qt $2, exactly the one for its private interface, and that apt can
# install it there.
make_deb() {
    local build=$1 qt=$2
    step "making the .deb of $build"
    rm -f "$build"/drovane_*.deb
    (cd "$build" && cpack >/dev/null)
    local deb
    deb=$(find "$build" -maxdepth 1 -name 'drovane_*.deb')
    [ -n "$deb" ] || fail "cpack made no .deb"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "$(basename "$deb"): Depends: $depends"
    for needed in libqt6core6t64 libqt6gui6 libqt6widgets6 "qt6-base-private-abi (= $qt)"; do
        case ", $depends," in
            *", $needed"[\ ,]*) ;;
            *) fail "$(basename "$deb") does not depend on $needed" ;;
        esac
    done
    # The .deb installs there: apt finds every package it depends on.
    apt-get install -s -q "$deb" >/dev/null || fail "apt cannot install $(basename "$deb") on Debian 13"
}

# Mounts what the build and the tests need in the root, in this run's own mount
# namespace, then runs the inside part there as a program of its own.
in_namespaces() {
    root=$1
    trap 'umount -l "$root/tmp" "$root/dev/shm" "$root/dev" "$root/sys" "$root/proc" 2>/dev/null || true' EXIT
    # The namespace's first process ignores the signals it has no handler for:
    # with these, a request to stop ends it, and the kernel then ends every
    # process left in the namespace.
    trap 'exit 143' TERM
    trap 'exit 130' INT
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    # A /tmp of the run's own: the Xvfb sockets and scratch files go with it.
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # In the background, so that the traps above run while it does.
    chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 TERM=dumb DEBIAN_FRONTEND=noninteractive DEBIAN13_CHECK_STARTED="$DEBIAN13_CHECK_STARTED" \
        "$source_in_root/tools/debian13-check.sh" --inside &
    wait $!
}

# The Debian archive this machine's apt takes its main packages from.
host_mirror() {
    apt-cache policy 2>/dev/null | awk '
        $2 ~ /^(https?|file):/ { uri = $2 }
        $1 == "release" && /o=Debian,/ && /l=Debian,/ && /c=main/ && uri != "" { print uri; exit }'
}

case "${1:-}" in
    --inside)
        inside
        exit
        ;;
    --in-namespaces)
        in_namespaces "$2"
        exit
        ;;
esac

cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$self" "$@"
fi
command -v mmdebstrap >/dev/null || fail "making the Debian 13 root needs mmdebstrap (tools/install-deps.sh debian13)"

build_dir=${1:-build}
if [ -d "$build_dir" ]; then
    place=$(realpath "$build_dir")/debian13
    mkdir -p "$place"
else
    place=$(mktemp -d)
    trap 'rm -rf "$place"' EXIT
fi
root=$place/root
grep -q " $root/" /proc/self/mounts && fail "something is still mounted under $root"

# The root, once: a finished one is marked so.
if [ ! -e "$root/.drovane-root" ]; then
    mirror=${DEBIAN_MIRROR:-$(host_mirror)}
    mirror=${mirror:-http://deb.debian.org/debian}
    step "making the Debian 13 root from $mirror"
    rm -rf "$root"
    # dpkg skips its syncs to disk in a root that is thrown away anyway; the
    # mounts mmdebstrap makes in the root go with its own mount namespace.
    unshare --mount mmdebstrap --quiet --variant=apt --dpkgopt=force-unsafe-io "$suite" "$root" "$mirror"
    touch "$root/.drovane-root"
fi

step "copying the repository's files"
rm -rf "$root$source_in_root"
mkdir -p "$root$source_in_root"
# The files git tracks or would (not the ignored build trees), as they are in
# the work tree, times kept so that an unchanged file is not rebuilt.
git ls-files -z --cached --others --exclude-standard | tar -c --null --ignore-failed-read -T - -f - | tar -x -C "$root$source_in_root"

# unshare holds back a request to stop; killed, it takes the namespace's
# processes with it.
unshare --mount --pid --fork --kill-child "$self" --in-namespaces "$root" &
namespaces=$!
trap 'kill -KILL "$namespaces" 2>/dev/null; exit 143' TERM
trap 'kill -KILL "$namespaces" 2>/dev/null; exit 130' INT
wait "$namespaces"
step "Debian 13 check passed"
