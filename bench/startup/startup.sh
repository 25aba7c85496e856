#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time and peak memory of pelk against a bare Qt window with a menu bar.
#   bench/startup/startup.sh [--pairs N] [--format table|tsv] [--verbose] [PELK [BARE]]
# Starts one private virtual X server (Xvfb), runs both programs in turn on it (21 pairs
# unless told otherwise) and prints the medians, the median time ratio and the peak memory
# of both. PELK and BARE default to the dev build (build/dev).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

opts=()
while [ $# -gt 0 ]; do
    case "$1" in
        --pairs|--format) opts+=("$1" "$2"); shift 2 ;;
        --verbose) opts+=("$1"); shift ;;
        *) break ;;
    esac
done
pelk="${1:-$root/build/dev/app/pelk}"
bare="${2:-$root/build/dev/bench/startup/pelk-startup-bare}"
for p in "$pelk" "$bare"; do
    [ -x "$p" ] || { echo "startup.sh: $p is not built" >&2; exit 1; }
done
# 77: reported as skipped when run as a test.
command -v Xvfb >/dev/null || { echo "SKIPPED: startup.sh needs Xvfb (scripts/deps.sh)"; exit 77; }

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the descriptor it is given.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "startup.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

DISPLAY=":$(head -1 "$work/display")" python3 "$here/measure.py" "${opts[@]}" "$pelk" "$bare"
