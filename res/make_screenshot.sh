#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the metainfo's screenshot (res/screenshot.png) of the real window: the built pelk on
# a virtual X server of its own, a 135 ft doublet on 7.15 MHz typed in and computed.
#   res/make_screenshot.sh [BUILD]      BUILD: a build folder with the window (build/dev)
# Needs Xvfb, xdotool and ImageMagick's import (scripts/deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
pelk=$build/app/pelk
[ -x "$pelk" ] || { echo "no window program at $pelk: build it first" >&2; exit 1; }

tmp=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$tmp/display")

mkdir "$tmp/config"
XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 \
    DBUS_SESSION_BUS_ADDRESS=disabled: "$pelk" >"$tmp/pelk.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "${pids[1]}" 2>/dev/null | head -n 1) || true
[ -n "$window" ] || { cat "$tmp/pelk.log" >&2; echo "pelk showed no window" >&2; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.5
# Each field is clicked (at its place in the form's template), its text selected and typed
# over, so that it never is empty (the length field would say it wants a number); Enter
# computes.
enter() { # enter X Y TEXT
    xdotool mousemove --window "$window" "$1" "$2" click 1
    xdotool key End shift+Home
    xdotool type --delay 20 "$3"
}
enter 140 33 7.15
enter 140 65 135
xdotool key Return
sleep 0.5
import -window "$window" -strip "png:res/screenshot.png"
echo "res/screenshot.png: $(file -b res/screenshot.png)"
