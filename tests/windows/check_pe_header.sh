#!/bin/sh
# The program's PE header carries no link time (its time stamp is 0), and
# asks Windows for address space layout randomisation with high entropy and
# for data execution prevention:
#   check_pe_header.sh PROGRAM OBJDUMP
set -eu
program=$1
objdump=$2

# The PE header starts where the DOS header's e_lfanew (at 0x3c) says; its
# time stamp is the 4 bytes after the signature and the machine and section
# counts.
header=$(od -An -tu4 -j60 -N4 "$program" | tr -d ' ')
stamp=$(od -An -tu4 -j$((header + 8)) -N4 "$program" | tr -d ' ')
[ "$stamp" -eq 0 ] || { echo "$(basename "$program")'s header carries the time $(date -u -d "@$stamp")"; exit 1; }

flags=$("$objdump" -p "$program" | awk '/^DllCharacteristics/ { on = 1; print; next } on && /^[ \t]/ { print; next } { on = 0 }')
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    echo "$flags" | grep -qw "$flag" || { echo "$(basename "$program") lacks $flag; its DLL characteristics:"; echo "$flags"; exit 1; }
done
echo "$(basename "$program"): time stamp 0;" $flags
