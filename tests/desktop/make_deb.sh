# Sourced by the .deb's checks: builds the .deb from the built tree $build
# into a scratch folder, removed on exit; sets $scratch and $deb.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log"
    exit 1
}
deb=$(find "$scratch" -maxdepth 1 -name '*.deb')
[ -n "$deb" ] || { echo "cpack made no .deb"; exit 1; }
