#!/bin/sh
# Runs a Windows program under Wine, in the Wine prefix WINEPREFIX names (made
# on first use): the build tree's emulator for its tests.
#
# The Wine server and Wine's own services start once, with no standard
# streams of this run, and stay for a minute after the last program ends.
# Otherwise every run would start them again (seconds each), and they would
# hold the run's output open after the program ended, so that CTest waited
# for them.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
export WINEPREFIX
export WINEDEBUG=-all
# No .NET or browser engine in the prefix: nothing here needs them, and Wine
# would ask to download them. No menu builder: Start menu entries made in the
# prefix (the installer's test) stay there, out of this machine's own menus.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
if wineserver -p60 </dev/null >/dev/null 2>&1; then
    # A new server: start the services now, apart from this run.
    wine wineboot </dev/null >/dev/null 2>&1
fi
exec wine "$@"
