#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with the fuzz preset (clang, libFuzzer, address and undefined
# sanitizers) and runs every target for a bounded time, starting from its seed corpus.
#
#   fuzz/run.sh [SECONDS]      SECONDS per target, 20 by default
#
# Each folder fuzz/NAME with a CMakeLists.txt builds fuzz_NAME and keeps its seeds in
# fuzz/NAME/corpus, and may hold a file timeout: its time limit an input, in seconds. New
# inputs go to a scratch folder, so the committed seeds stay as they are;
# an input that crashes or trips a sanitizer is kept in fuzz/artifacts/NAME/. Exits non-zero
# when any target fails.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
case "$seconds" in
    '' | *[!0-9]*) echo "fuzz/run.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
ran=0
for dir in "$root"/fuzz/*/; do
    name=$(basename "$dir")
    [ -f "$dir/CMakeLists.txt" ] || continue
    target=$root/build/fuzz/fuzz/$name/fuzz_$name
    if [ ! -x "$target" ]; then
        echo "fuzz/run.sh: fuzz/$name built no fuzz_$name" >&2
        status=1
        continue
    fi
    corpora=("$scratch/$name")
    [ -d "$dir/corpus" ] && corpora+=("$dir/corpus")
    mkdir -p "$scratch/$name" "$root/fuzz/artifacts/$name"
    # The time limit an input: 10 s, or the target's own (the file fuzz/NAME/timeout), so
    # that a target whose work must stay bounded reports an input that takes longer.
    limit=10
    [ -f "$dir/timeout" ] && limit=$(tr -dc '0-9' <"$dir/timeout")
    echo "== fuzz_$name for ${seconds} s (at most ${limit:-10} s an input)"
    if ! "$target" -max_total_time="$seconds" -timeout="${limit:-10}" -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$root/fuzz/artifacts/$name/" \
        "${corpora[@]}" 2>"$scratch/$name.log"; then
        tail -n 40 "$scratch/$name.log" >&2
        echo "fuzz_$name: FAILED (see fuzz/artifacts/$name/)" >&2
        status=1
    else
        grep -E '^stat::number_of_executed_units|^Done' "$scratch/$name.log" || true
        echo "fuzz_$name: passed"
    fi
    ran=$((ran + 1))
done
echo "fuzz/run.sh: $ran targets run"
exit $status
