#!/usr/bin/env bash
# Builds the shipped artifacts a second time, from a fresh clone of this
# commit in a folder of another name and depth, later, with another time zone
# and umask, and compares them byte for byte with this tree's build:
#   tools/reproducible-check.sh BUILD_DIR WINDOWS_DIR ARM64_DIR WEB_DIR
# (make reproducible-check, which first makes this tree's artifacts with the
# make targets the second build runs too: package, arm64-package,
# windows-package and web; the build folders are relative to the tree). The
# artifacts are the amd64 and arm64 .debs, drovane.exe, the Windows installer
# and .zip, and every file of the web site. It prints each one's SHA-256 and
# names every file that differs, with the start of diffoscope's account of
# how, and then fails; the whole accounts are kept in
# BUILD_DIR/reproducible-check/diffoscope/, the second build in
# BUILD_DIR/reproducible-check/ until the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
first=$PWD
[ $# -eq 4 ] || { echo "usage: $0 BUILD_DIR WINDOWS_DIR ARM64_DIR WEB_DIR" >&2; exit 2; }
build_dir=$1
windows_dir=$2
arm64_dir=$3
web_dir=$4

fail() {
    echo "reproducible-check: $1" >&2
    exit 1
}

for dir in "$@"; do
    case "$dir" in /*) fail "$dir: the build folders must be named relative to the tree" ;; esac
done
command -v diffoscope >/dev/null || fail "showing a difference needs diffoscope (tools/install-deps.sh reproducible)"
# The second build is made from the commit: what this tree holds must be it.
git diff --quiet HEAD -- || fail "this tree differs from its last commit, which the second build is made from: commit first"
commit=$(git rev-parse HEAD)

place=$first/$build_dir/reproducible-check
rm -rf "$place"
# Deeper than this tree, and named otherwise.
second=$place/once/more/drovane-again
mkdir -p "$second"
started=$SECONDS
git clone --quiet --no-hardlinks "$first" "$second"
git -C "$second" checkout --quiet --detach "$commit"
# The web tests' packages are no part of the site: the clone uses this tree's
# rather than fetching them again.
[ ! -d tests/web/node_modules ] || ln -s "$first/tests/web/node_modules" "$second/tests/web/node_modules"

zone=Pacific/Kiritimati
[ "${TZ:-}" != "$zone" ] || zone=America/Adak
echo "reproducible-check: building $commit again in $second (TZ=$zone, umask 0002)"
(
    cd "$second"
    umask 0002
    TZ=$zone make BUILD_DIR="$build_dir" WINDOWS_DIR="$windows_dir" ARM64_DIR="$arm64_dir" WEB_DIR="$web_dir" \
        package arm64-package windows-package web
) >"$place/build.log" 2>&1 || {
    tail -n 40 "$place/build.log"
    fail "the second build failed; its log: $place/build.log"
}
echo "reproducible-check: the second build took $((SECONDS - started)) s"

# Every artifact of the tree $1, by its path in the tree.
artifacts() {
    (
        cd "$1"
        find "$build_dir" "$arm64_dir" -maxdepth 1 -name 'drovane_*.deb'
        find "$windows_dir" -maxdepth 1 \( -name drovane.exe -o -name 'drovane-*-win64.exe' -o -name 'drovane-*-win64.zip' \)
        find "$web_dir/site" -type f
    ) | LC_ALL=C sort
}
artifacts "$first" >"$place/first.list"
artifacts "$second" >"$place/second.list"
if ! diff -u "$place/first.list" "$place/second.list" >"$place/lists.diff"; then
    cat "$place/lists.diff"
    fail "the two builds made other files (- this tree, + the second build)"
fi
[ -s "$place/first.list" ] || fail "no artifacts found"

differing=()
while read -r artifact; do
    if cmp -s "$first/$artifact" "$second/$artifact"; then
        verdict=same
    else
        verdict=DIFFERS
        differing+=("$artifact")
    fi
    echo "$(sha256sum <"$first/$artifact" | cut -d' ' -f1)  $artifact  $verdict"
done <"$place/first.list"

if [ ${#differing[@]} -gt 0 ]; then
    mkdir -p "$place/diffoscope"
    for artifact in "${differing[@]}"; do
        report=$place/diffoscope/$(echo "$artifact" | tr / _).txt
        diffoscope --text "$report" "$first/$artifact" "$second/$artifact" >/dev/null 2>&1 || true
        echo
        echo "== $artifact differs; diffoscope's account ($report) begins:"
        head -n 40 "$report"
    done
    fail "${#differing[@]} of $(wc -l <"$place/first.list") artifacts differ: ${differing[*]}"
fi
echo "reproducible-check: all $(wc -l <"$place/first.list") artifacts are the same, byte for byte ($((SECONDS - started)) s)"
