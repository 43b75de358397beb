#!/bin/sh
# The portable .zip holds the program and the licence in one folder named
# after the .zip, nothing else:
#   check_zip.sh ZIP
set -eu
zip=$1
folder=$(basename "$zip" .zip)
printf '%s\n' "$folder/LICENSE.txt" "$folder/drovane.exe" >"$zip.expected"
cmake -E tar tf "$zip" | grep -v '/$' | sort >"$zip.files"
if ! diff -u "$zip.expected" "$zip.files"; then
    echo "$(basename "$zip") holds other files than the list above (- expected, + zipped)"
    exit 1
fi
