#!/bin/sh
# The portable .zip holds the program and the licence in one folder named
# after the .zip, nothing else:
#   check_zip.sh ZIP
set -eu
zip=$1
folder=$(basename "$zip" .zip)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%s\n' "$folder/LICENSE.txt" "$folder/drovane.exe" >"$scratch/expected"
cmake -E tar tf "$zip" | grep -v '/$' | sort >"$scratch/files"
if ! diff -u "$scratch/expected" "$scratch/files"; then
    echo "$(basename "$zip") holds other files than the list above (- expected, + zipped)"
    exit 1
fi
