#!/bin/sh
# Runs a Windows program under Wine on a virtual X display, with a Wine prefix
# of its own, and returns the program's exit status.
#
#   tools/wine-run.sh program.exe [args...]
#
# CORVANE_WINEPREFIX picks the prefix (default: build-win/wineprefix in the
# source tree); it is created on first use. WGL needs a display, so the program
# runs inside xvfb-run (Mesa's software renderer behind it). The wineserver is
# waited for inside the same xvfb-run: a server that outlives its display would
# make window creation fail for the next run.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 program.exe [args...]" >&2
    exit 2
fi

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
WINEPREFIX=${CORVANE_WINEPREFIX:-$root/build-win/wineprefix}
mkdir -p "$(dirname "$WINEPREFIX")"
WINEPREFIX=$(cd "$(dirname "$WINEPREFIX")" && pwd)/$(basename "$WINEPREFIX")
export WINEPREFIX
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko install prompts while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

# Runs on one prefix go one at a time (the lock is held until this script
# ends; children do not inherit it, so a stray wineserver cannot keep it).
lock=$WINEPREFIX.lock
exec 9>"$lock"
flock 9
if [ ! -f "$WINEPREFIX/.corvane-ready" ]; then
    rm -rf "$WINEPREFIX"
    if ! xvfb-run -a sh -c 'wineboot -i && wineserver -w' >"$WINEPREFIX.log" 2>&1 9>&-; then
        echo "wine-run: creating the Wine prefix failed, see $WINEPREFIX.log" >&2
        exit 1
    fi
    touch "$WINEPREFIX/.corvane-ready"
fi

# A wineserver left by an interrupted run belongs to a display that is gone.
wineserver -k >/dev/null 2>&1 9>&- || true

# Each xvfb-run gets a free display number (-a); the wineserver starts and
# ends with it.
status=0
xvfb-run -a sh -c 'wine "$@"; status=$?; wineserver -w; exit $status' wine-run "$@" 9>&- || status=$?
exit $status
