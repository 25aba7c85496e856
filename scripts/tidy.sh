#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy (the checks in .clang-tidy) over every source of the project that a build
# compiles, with the project's own headers, and fails when any check warns.
#
#   scripts/tidy.sh [BUILD_DIR]     BUILD_DIR holds compile_commands.json; build/dev by default
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
database=$build/compile_commands.json
if [ ! -f "$database" ]; then
    echo "scripts/tidy.sh: no $database: configure the build first (cmake --preset dev)" >&2
    exit 2
fi
# The project's sources in the build, not the files the build generates.
sources=$(python3 - "$database" "$root" <<'PY'
import json, os, sys
database, root = sys.argv[1], sys.argv[2]
files = {os.path.normpath(os.path.join(e["directory"], e["file"])) for e in json.load(open(database))}
files = {os.path.relpath(f, root) for f in files}
print("\n".join(sorted(os.path.join(root, f) for f in files
                       if not f.startswith(("..", "build" + os.sep)))))
PY
)
# The sources the normal build does not compile (the fuzz targets, the web page's C++ built
# for the host), with a plain command line; web/wasm/module.cpp builds for WebAssembly
# alone, against its own library.
others=$(cd "$root" && git ls-files '*.cpp' | while read -r f; do
    case "$f" in web/wasm/module.cpp) continue ;; esac
    grep -qxF "$root/$f" <<<"$sources" || echo "$root/$f"
done)
headers="^$root/(calc|framework|form|app|res|report|cli|bandmap|web|tests|bench|fuzz)/"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\n' "$sources" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet \
    --header-filter="$headers" >"$log" 2>/dev/null || status=1
if [ -n "$others" ]; then
    printf '%s\n' "$others" | xargs -P "$(nproc)" -I{} clang-tidy --quiet --header-filter="$headers" \
        {} -- -std=c++20 -I"$root" -DPELK_SOFT_EXTENDED=1 >>"$log" 2>/dev/null || status=1
fi
if [ "$status" -ne 0 ]; then
    grep -E 'warning:|error:' "$log" | sort -u | head -n 40
    echo "clang-tidy found code off the rules in .clang-tidy (see above)"
fi
exit "$status"
