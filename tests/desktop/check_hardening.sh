#!/bin/sh
# The program the .deb ships is hardened as Debian hardens its packages:
# hardening-check (devscripts) finds each of its protections, or cannot tell
# (stack clash protection shows only in code that probes the stack, and on
# amd64 only), but reports none of them missing. Control-flow protection is
# not asked for: the check reads it only from the program's x86 feature
# notes, which a program has only when every object linked in has them,
# Debian 12's and 13's own start-up files included. Debian 13's check reads
# arm64's branch protection from its AArch64 feature notes the same way,
# which no amd64 program has: it is asked for of arm64 programs only.
#   check_hardening.sh BUILD_DIR
set -eu
build=$1
. "$(dirname "$0")/make_deb.sh"

dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/drovane >"$scratch/drovane"
options=--nocfprotection
if [ "$(dpkg-deb -f "$deb" Architecture)" != arm64 ] && hardening-check --help 2>&1 | grep -q -- --nobranchprotection; then
    options="$options --nobranchprotection"
fi
status=0
report=$(hardening-check $options "$scratch/drovane" 2>&1) || status=$?
echo "$report"
missing=$(echo "$report" | grep -E ': no(,|$)' | grep -v '(ignored)$' || true)
if [ "$status" -ne 0 ] || [ -n "$missing" ]; then
    echo "$(basename "$deb")'s program lacks:${missing:+
$missing}${missing:- (hardening-check ended with status $status)}"
    exit 1
fi
