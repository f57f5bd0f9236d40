#!/bin/sh
# End-to-end test of the x86_64 QXDLL32.dll under Wine: a throwaway Wine
# prefix whose COM1 (dosdevices/com1) is the reader simulator's pseudo-
# terminal, and a mingw-built probe that loads the DLL by name.
# Exit 77 (skipped) only when Wine itself cannot start.
# usage: wine_test.sh SIMULATOR QXDLL32.dll wine_probe.exe
set -u
sim=$1
dll=$2
probe=$3
skip=77

wine=$(command -v wine64 || command -v wine || true)
[ -n "$wine" ] || { [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64; }
[ -n "$wine" ] || { echo "SKIP: Wine is not installed (wine64)"; exit $skip; }
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=$(dirname "$wine")/wineserver

work=$(mktemp -d)
simpid=
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64 DISPLAY=
cleanup() {
    exec 3>&- 2>/dev/null
    [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
    [ -x "$wineserver" ] && "$wineserver" -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

echo "Wine: $wine, prefix $WINEPREFIX"
# Setting up a new prefix on a busy machine now and then fails to start its
# own helper programs ("ShellExecuteEx failed"); a fresh prefix then works.
# Only when every try fails is Wine taken as unable to start here.
booted=
for try in 1 2 3; do
    if timeout 600 "$wine" wineboot --init >"$work/wineboot.log" 2>&1; then
        booted=yes
        break
    fi
    echo "wineboot failed (try $try):"
    cat "$work/wineboot.log"
    "$wineserver" -k 2>/dev/null
    "$wineserver" -w 2>/dev/null
    rm -rf "$WINEPREFIX"
done
[ -n "$booted" ] || { echo "SKIP: Wine cannot start here"; exit $skip; }
"$wineserver" -w 2>/dev/null

# The simulator on a pty linked at $work/COM1; its control lines come from a fifo.
mkfifo "$work/control"
"$sim" --link "$work/COM1" <"$work/control" >"$work/sim.out" 2>"$work/sim.err" &
simpid=$!
exec 3>"$work/control"

# Wine's COM1 is the simulator: Wine's mount manager makes dosdevices/com1
# from this registry value when Wine next starts (a link made by hand would be
# replaced by its default, /dev/ttyS0). COM9 stays unmapped: a missing port.
"$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$work/COM1" /f >/dev/null 2>&1 ||
    { echo "FAIL: could not map COM1"; exit 1; }
"$wineserver" -k 2>/dev/null
"$wineserver" -w 2>/dev/null

waitFor() { # file pattern
    i=0
    until grep -q "$2" "$1" 2>/dev/null; do
        i=$((i + 1))
        [ $i -le 200 ] || { echo "FAIL: no '$2' in $1"; cat "$1" "$work/sim.err"; exit 1; }
        sleep 0.05
    done
}
waitFor "$work/sim.out" "/dev/pts/"
echo "silent 1" >&3
waitFor "$work/sim.out" "silent"

mkdir "$work/app"
cp "$dll" "$probe" "$work/app/"
cd "$work/app" || exit 1
timeout 300 "$wine" ./"$(basename "$probe")" >"$work/probe.out" 2>"$work/probe.err"
status=$?
tr -d '\r' <"$work/probe.out"
echo "dosdevices/com1 -> $(readlink "$WINEPREFIX/dosdevices/com1") -> $(readlink "$work/COM1")"
[ $status -eq 0 ] || {
    echo "FAIL: the probe exited with $status"
    cat "$work/probe.err" "$work/sim.err"
    exit 1
}

# What the reader saw: the one LED command, the key check on sector 1.
echo "state" >&3
waitFor "$work/sim.out" '"led"'
state=$(grep '"led"' "$work/sim.out")
echo "reader state: $state"
case $state in
*'"ledCommands":1,'*'"authSector":1,"authKey":"A"'*) ;;
*) echo "FAIL: the reader's state does not show the probe's commands"; exit 1 ;;
esac
echo "PASSED"
