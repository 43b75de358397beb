#!/bin/sh
# Builds the .deb from a built tree into a scratch folder and checks what it
# installs and what it depends on:
#   check_deb.sh BUILD_DIR APPLICATION_ID "ICON SIZES"
set -eu
build=$1
id=$2
sizes=$3

. "$(dirname "$0")/make_deb.sh"

{
    echo /usr/bin/drovane
    echo "/usr/share/applications/$id.desktop"
    echo /usr/share/doc/drovane/changelog.gz
    echo /usr/share/doc/drovane/copyright
    echo /usr/share/man/man6/drovane.6.gz
    for size in $sizes; do echo "/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"; done
    echo "/usr/share/icons/hicolor/scalable/apps/$id.svg"
    echo "/usr/share/metainfo/$id.metainfo.xml"
} | sort >"$scratch/expected"
# Files only, as absolute paths; dpkg-deb -c lists "./usr/..." in the last column.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $NF); print $NF }' | sort >"$scratch/files"
if ! diff -u "$scratch/expected" "$scratch/files"; then
    echo "the .deb's files differ from the list above (- expected, + packaged)"
    exit 1
fi

mode=$(dpkg-deb -c "$deb" | awk '$NF == "./usr/bin/drovane" { print $1 }')
[ "$mode" = "-rwxr-xr-x" ] || { echo "/usr/bin/drovane has mode $mode"; exit 1; }
# Labelled with the architecture its program is built for: apt installs an
# arm64 package beside this machine's only as arm64.
architecture=$(dpkg-deb -f "$deb" Architecture)
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/drovane >"$scratch/drovane"
machine=$(file -b "$scratch/drovane")
case "$architecture: $machine" in
    "amd64: "*x86-64* | "arm64: "*"ARM aarch64"*) ;;
    *) echo "the $architecture package holds $machine"; exit 1 ;;
esac
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
    *libqt6widgets6*) ;;
    *) echo "Depends lacks the Qt Widgets library: $depends"; exit 1 ;;
esac
# Debian 12 calls the Qt it pins qt6-base-abi, Debian 13 qt6-base-private-abi.
case "$depends" in
    *"qt6-base-abi (= "* | *"qt6-base-private-abi (= "*) ;;
    *) echo "Depends lacks the Qt version its private interface needs: $depends"; exit 1 ;;
esac
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] || { echo "the .deb does not recommend Qt's Wayland plugin"; exit 1; }
echo "$(basename "$deb"): $(wc -c <"$deb") bytes, $(wc -l <"$scratch/files") files; Depends: $depends"
