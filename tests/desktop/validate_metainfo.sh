#!/bin/sh
# Runs AppStream's validator on the installed metainfo; every finding fails,
# pedantic ones included, but the one each AppStream makes about the
# developer's name. The metainfo gives it both ways: <developer_name> for
# AppStream 0.16 (Debian 12), which notes <developer> as unknown, and
# <developer> for AppStream 1.0 (Debian 13), which notes <developer_name> as
# deprecated.
#   validate_metainfo.sh APPSTREAMCLI METAINFO
set -eu
appstreamcli=$1
metainfo=$2
status=0
out=$("$appstreamcli" validate --no-net --pedantic "$metainfo" 2>&1) || status=$?
echo "$out"
findings=$(echo "$out" | grep -E '^[EWIP]: ' |
    grep -Ev '^I: [^ ]+: (unknown-tag developer|developer-name-tag-deprecated)$' || true)
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
    echo "the metainfo does not pass: ${findings:-status $status}"
    exit 1
fi
