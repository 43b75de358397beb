#!/bin/sh
# Builds the .deb from a built tree and runs Debian's package checker on it:
# any error or warning fails (its notes for information do not).
#   lintian_deb.sh BUILD_DIR
set -eu
build=$1
. "$(dirname "$0")/make_deb.sh"
lintian --fail-on error,warning --tag-display-limit 0 "$deb"
