#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Memory over Open and Save As cycles: starts the real program in a private X server, opens
# and cancels the Open dialog and the Save As dialog CYCLES times (default 100), and prints
# the program's resident size (VmRSS) every 25 cycles, so that growth per cycle shows.
#   bench/memcheck/dialog_cycles.sh [PELK_BINARY] [CYCLES]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pelk=${1:-$root/build/dev/app/pelk}
cycles=${2:-100}
[ -x "$pelk" ] || { echo "dialog_cycles.sh: no program at $pelk (build the dev preset first)" >&2; exit 2; }
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "dialog_cycles.sh: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
prog=
cleanup() {
    [ -n "$prog" ] && kill "$prog" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
sleep 1

export DISPLAY=$display DBUS_SESSION_BUS_ADDRESS=disabled: HOME=$work XDG_CONFIG_HOME=$work/config
"$pelk" >"$work/pelk.log" 2>&1 &
prog=$!
win=$(timeout 60 xdotool search --sync --onlyvisible --name 'Pelk Windows Application' | head -n 1)

# One dialog: its key, its window, Escape, and its window gone again. (xdotool's search
# matches any one of its conditions unless told --all.)
dialog() {
    xdotool windowfocus --sync "$win"
    xdotool key "$1"
    local box
    timeout 20 xdotool search --sync --all --onlyvisible --pid "$prog" --name "^$2\$" >/dev/null
    sleep 0.05
    xdotool key Escape # the dialog has the focus
    while xdotool search --all --onlyvisible --pid "$prog" --name "^$2\$" >/dev/null 2>&1; do
        sleep 0.02
    done
}

echo "cycle  VmRSS (KB)"
for ((cycle = 1; cycle <= cycles; ++cycle)); do
    dialog ctrl+o 'File Open'
    dialog ctrl+s 'File Save As'
    if ((cycle % 25 == 0 || cycle == 1)); then
        printf '%5d  %s\n' "$cycle" "$(awk '/^VmRSS:/ { print $2 }' "/proc/$prog/status")"
    fi
done
xdotool windowfocus --sync "$win" key alt+F4
timeout 30 tail --pid="$prog" -f /dev/null
prog=
