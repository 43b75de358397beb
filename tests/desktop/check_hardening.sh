#!/bin/sh
# The program the .deb ships is hardened as Debian hardens its packages:
# hardening-check (devscripts) finds each of its protections, or cannot tell
# (stack clash protection shows only in code that probes the stack, and on
# amd64 only), but reports none of them missing. Control-flow protection is
# not asked for: the check reads it only from the program's x86 feature
# notes, which a program has only when every object linked in has them,
# Debian 12's own start-up files included.
#   check_hardening.sh BUILD_DIR
set -eu
build=$1
. "$(dirname "$0")/make_deb.sh"

dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/drovane >"$scratch/drovane"
status=0
report=$(hardening-check --nocfprotection "$scratch/drovane" 2>&1) || status=$?
echo "$report"
missing=$(echo "$report" | grep -E ': no(,|$)' | grep -v '(ignored)$' || true)
if [ "$status" -ne 0 ] || [ -n "$missing" ]; then
    echo "$(basename "$deb")'s program lacks:${missing:+
$missing}${missing:- (hardening-check ended with status $status)}"
    exit 1
fi
