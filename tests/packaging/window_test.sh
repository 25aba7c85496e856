#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed pelk's window carries the class its desktop entry names (StartupWMClass), so
# that docks and task bars match the running window to the entry and its icon.
#   window_test.sh BUILD [MISSING_TARGET...]
# Exits 77 (skipped) when pelk is not built here or Xvfb, xdotool or xprop is missing.
set -euo pipefail

build=$1
shift
if [ $# -gt 0 ]; then
    echo "SKIP: not built in this configuration: $*"
    exit 77
fi
for tool in Xvfb xdotool xprop; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is missing (scripts/deps.sh installs it)"; exit 77; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/pelk-window.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log"; echo "FAILED: cmake --install"; exit 1; }
desktop=$tmp/root/usr/share/applications/io.github.pelk.Pelk.desktop
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wm_class" ] || { echo "FAILED: the desktop entry names no StartupWMClass"; exit 1; }

# A display of its own, picked by the server.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; echo "FAILED: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n 1 "$tmp/display")

mkdir "$tmp/config"
XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 \
    DBUS_SESSION_BUS_ADDRESS=disabled: "$tmp/root/usr/bin/pelk" >"$tmp/pelk.log" 2>&1 &
pelk=$!
pids+=($pelk)
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pelk" 2>/dev/null | head -n 1) || true
[ -n "$window" ] || { cat "$tmp/pelk.log"; echo "FAILED: pelk showed no window"; exit 1; }

# WM_CLASS is the instance name and the class; docks compare the class.
class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
echo "desktop entry: StartupWMClass=$wm_class; window: WM_CLASS class '$class'"
if [ "$class" = "$wm_class" ]; then
    echo "ok: the window's class is the one its desktop entry names"
else
    echo "FAILED: the window's class is not the one its desktop entry names"
    exit 1
fi
