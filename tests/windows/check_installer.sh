#!/bin/sh
# Installs the program with its Windows installer, silently, under Wine, checks
# what the installer put in place, installs it again in German over the first
# (the installer removes the old one first), checks that it speaks German,
# uninstalls it silently and checks that all of it is gone again:
#   check_installer.sh INSTALLER WINE-RUN VERSION PUBLISHER DESKTOP-ENTRY
# The Start menu shortcut's description is the desktop entry's Comment, in the
# language of the system the installer runs on: Wine's is the locale's.
# WINEPREFIX names the Wine prefix (WINE-RUN makes it on first use).
set -eu
installer=$1
wine_run=$2
version=$3
publisher=$4
desktop_entry=$5
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"

program_dir="$WINEPREFIX/drive_c/Program Files/Drovane"
menu_dir="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Drovane"
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Drovane'
# Generous: only a hang fails on time.
patience=60

fail() {
    echo "$*"
    exit 1
}
# Prints the Apps & Features entry's value NAME; fails when it is not there.
entry_value() {
    "$wine_run" reg query "$entry" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p" | grep .
}
entry_present() {
    "$wine_run" reg query "$entry" >/dev/null 2>&1
}
# Bytes as one line of hexadecimal digits.
hex() {
    od -An -v -tx1 | tr -d ' \n'
}
# Checks that the Start menu's Drovane.lnk describes the program as the
# desktop entry's Comment[LOCALE] (Comment for LOCALE en): a shortcut keeps
# its description in UTF-16LE.
check_description() {
    key=Comment
    [ "$1" = en ] || key="Comment\[$1\]"
    description=$(sed -n "s/^$key=//p" "$desktop_entry")
    [ -n "$description" ] || fail "the desktop entry has no $key"
    case "$(hex <"$menu_dir/Drovane.lnk")" in
        *"$(printf '%s' "$description" | iconv -f UTF-8 -t UTF-16LE | hex)"*) ;;
        *) fail "the Start menu's Drovane.lnk does not say '$description'; its text, ASCII parts only:" \
                "$(strings -el "$menu_dir/Drovane.lnk" | tr '\n' '|')" ;;
    esac
}

# In English on an English system (the locale C is one).
LC_ALL=C.UTF-8 "$wine_run" "$installer" /S || fail "the installer ended with status $?"

for file in drovane.exe LICENSE.txt Uninstall.exe; do
    [ -s "$program_dir/$file" ] || fail "Program Files\\Drovane lacks $file"
done
for link in Drovane Uninstall; do
    [ -f "$menu_dir/$link.lnk" ] || fail "the Start menu's Drovane folder lacks $link.lnk"
done
grep -qaF 'C:\Program Files\Drovane\drovane.exe' "$menu_dir/Drovane.lnk" ||
    fail "the Start menu's Drovane.lnk does not start C:\\Program Files\\Drovane\\drovane.exe"
check_description en

[ "$(entry_value DisplayName)" = Drovane ] || fail "Apps & Features: DisplayName is '$(entry_value DisplayName)'"
[ "$(entry_value DisplayVersion)" = "$version" ] ||
    fail "Apps & Features: DisplayVersion is '$(entry_value DisplayVersion)', not $version"
[ "$(entry_value Publisher)" = "$publisher" ] || fail "Apps & Features: Publisher is '$(entry_value Publisher)'"
uninstaller=$(entry_value UninstallString | tr -d '"')
[ -n "$uninstaller" ] || fail "Apps & Features: no UninstallString"

# In German on a German system, over the English one, which the installer
# removes first with its uninstaller (asking, in German, unless silent).
LC_ALL=de_DE.UTF-8 "$wine_run" "$installer" /S || fail "the German installer ended with status $?"
[ -s "$program_dir/drovane.exe" ] || fail "after installing again, Program Files\\Drovane lacks drovane.exe"
check_description de

# The uninstaller copies itself to a temporary folder, starts the copy and
# returns at once, so that it can delete itself: wait for the copy's work.
"$wine_run" "$uninstaller" /S || fail "the uninstaller ended with status $?"
waited=0
while [ -e "$program_dir" ] || [ -e "$menu_dir" ] || entry_present; do
    [ "$waited" -lt "$patience" ] || break
    sleep 1
    waited=$((waited + 1))
done
[ ! -e "$program_dir" ] || fail "after uninstalling, Program Files\\Drovane still holds: $(ls "$program_dir")"
[ ! -e "$menu_dir" ] || fail "after uninstalling, the Start menu still has a Drovane folder"
! entry_present || fail "after uninstalling, Apps & Features still lists Drovane"
echo "installed, checked and uninstalled $(basename "$installer") under Wine"
