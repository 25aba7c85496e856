#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real program once under valgrind's memcheck, in a private X server: start-up, a
# frequency and a length typed, Enter (Compute), then Alt+F4 (exit). Prints valgrind's error
# summary and every error whose stack passes through Pelk's own code.
#   bench/memcheck/memcheck.sh [PELK_BINARY]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pelk=${1:-$root/build/dev/app/pelk}
[ -x "$pelk" ] || { echo "memcheck.sh: no program at $pelk (build the dev preset first)" >&2; exit 2; }
for tool in valgrind Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "memcheck.sh: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1

export DISPLAY=$display DBUS_SESSION_BUS_ADDRESS=disabled: HOME=$work XDG_CONFIG_HOME=$work/config
valgrind --tool=memcheck --track-origins=yes --num-callers=30 --log-file="$work/memcheck.log" \
    "$pelk" &
prog=$!
win=$(timeout 180 xdotool search --sync --onlyvisible --name 'Pelk Windows Application' | head -n 1)
xdotool windowfocus --sync "$win"
xdotool key Tab && xdotool type --delay 80 7.15
xdotool key Tab ctrl+a && xdotool type --delay 80 135
xdotool key Return
sleep 3
xdotool key alt+F4
status=0
timeout 120 tail --pid="$prog" -f /dev/null || { echo "memcheck.sh: the program did not exit" >&2; kill "$prog"; status=1; }
wait "$prog" || status=$?

grep 'ERROR SUMMARY' "$work/memcheck.log"
# An error block counts as ours when one of its frames is in Pelk's own code.
awk '
    /^==[0-9]+== $/ { if (ours) print block; block=""; ours=0; next }
    { block = block $0 "\n" }
    /(at|by) 0x[0-9A-Fa-f]+: .*(CPelk|CWnd|CFrameWnd|CWinApp|CView|CScrollView|CFormView|CDialog|CDocument|CCmdTarget|afx::|pelk::)/ { ours=1 }
    ' "$work/memcheck.log" | head -n 200
echo "program exit status: $status"
exit "$status"
