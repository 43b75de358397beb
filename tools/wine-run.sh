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

# Wine's desktop (explorer.exe) belongs to the X server it started on. When
# that server goes (each end-to-end run has one of its own, often under the
# same display number as the last), the desktop notices only a second or two
# later and ends; a program started meanwhile is handed the dying desktop,
# and making its window fails (CreateWindowExW, error 1400). Wait for such a
# desktop to end, at most ten seconds.
booted=$(sed -n 's/^btime //p' /proc/stat)
ticks=$(getconf CLK_TCK)
desktops_left_by_their_server() {
    for process in /proc/[0-9]*; do
        [ "$(cat "$process/comm" 2>/dev/null)" = explorer.exe ] || continue
        surroundings=$( { tr '\0' '\n' <"$process/environ"; } 2>/dev/null) || continue
        printf '%s\n' "$surroundings" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        display=$(printf '%s\n' "$surroundings" | sed -n 's/^DISPLAY=[^:]*:\([0-9]*\).*/\1/p')
        [ -n "$display" ] || continue
        started=$( { cut -d' ' -f22 <"$process/stat"; } 2>/dev/null) || continue
        started=$((booted + started / ticks))
        server=$(stat -c %Z "/tmp/.X11-unix/X$display" 2>/dev/null || echo)
        # No server there, or one started after the desktop: in the same
        # second too, as both times are whole seconds and a case may last
        # less than one. (A desktop of this server started in that second
        # only costs the wait.)
        if [ -z "$server" ] || [ "$server" -ge "$started" ]; then echo "${process#/proc/}"; fi
    done
}
waited=0
while [ -n "$(desktops_left_by_their_server)" ] && [ "$waited" -lt 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
done

if wineserver -p60 </dev/null >/dev/null 2>&1; then
    # A new server: start the services now, apart from this run.
    wine wineboot </dev/null >/dev/null 2>&1
fi
exec wine "$@"
