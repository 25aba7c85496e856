#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times pelk-cli --batch on a million generated rows and compares the cost of a whole row
# (scan, check, calculate, write) with the calculation alone, measured in the same run.
#
#   bench/calc/batch_rate.sh [--format text|tsv] [--before DIR] [BUILD_DIR] [ROWS]
#
# BUILD_DIR defaults to build/dev (the dev preset); its pelk-cli and calc_bench are built if
# needed. --before DIR measures the pelk-cli and calc_bench already built in DIR (another
# commit's build folder) by turns with these, on the same rows: the figures before a change
# and after it, side by side. The goal is a whole row at no more than three times the calculation alone. With
# --format tsv the figures come as tab-separated lines (name, value) for bench/perf.sh.
set -euo pipefail

format=text
before=""
while [ $# -gt 0 ]; do
    case "$1" in
        --format) format=${2:?batch_rate.sh: --format needs text or tsv}; shift 2 ;;
        --before) before=${2:?batch_rate.sh: --before needs a build folder}; shift 2 ;;
        *) break ;;
    esac
done
if [ -n "$before" ] && { [ ! -x "$before/cli/pelk-cli" ] || [ ! -x "$before/bench/calc/calc_bench" ]; }; then
    echo "batch_rate: $before has no cli/pelk-cli and bench/calc/calc_bench" >&2
    exit 2
fi

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/dev}
rows=${2:-1000000}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset dev -S "$root" >/dev/null
    build=$root/build/dev
fi
cmake --build "$build" --target pelk-cli calc_bench calc_floor >/dev/null
cli=$build/cli/pelk-cli
bench=$build/bench/calc/calc_bench
floor=$build/bench/calc/calc_floor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Ordinary inputs: 1.8 to 30 MHz with three decimals, 10 to 300 ft with one, both lines.
awk -v n="$rows" 'BEGIN {
    srand(42)
    for (i = 0; i < n; i++)
        printf "%.3f\t%.1f\t%s\n", 1.8 + rand() * 28.2, 10 + rand() * 290, (i % 2 ? "twinlead" : "ladder")
}' >"$work/rows.tsv"

# The best of five runs of a command line: the machine may be busy with other work.
best_of_five() {
    local best="" start end elapsed
    for run in 1 2 3 4 5; do
        start=$(date +%s%N)
        "$@"
        end=$(date +%s%N)
        elapsed=$((end - start))
        if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then
            best=$elapsed
        fi
    done
    echo "$best"
}
from_file() { "$cli" --batch "$work/rows.tsv" >"$work/out.txt"; }
# The same commands on the build from before a change (--before).
before_file() { "$before/cli/pelk-cli" --batch "$work/rows.tsv" >"$work/before.txt"; }
before_csv() { "$before/cli/pelk-cli" --batch "$work/rows.tsv" --format csv >"$work/before.csv"; }
before_json() { "$before/cli/pelk-cli" --batch "$work/rows.tsv" --format json >"$work/before.json"; }
# From a pipe every row is answered before the program reads on, in case the writer waits.
from_pipe() { cat "$work/rows.tsv" | "$cli" --batch >"$work/pipe.txt"; }
as_csv() { "$cli" --batch "$work/rows.tsv" --format csv >"$work/out.csv"; }
as_json() { "$cli" --batch "$work/rows.tsv" --format json >"$work/out.json"; }
# The floor: the same rows with nothing but the calculation around them (bench/calc/floor.cpp).
at_floor() { "$floor" "$work/rows.tsv" >"$work/floor.txt"; }

# The smaller of two times ("" counts as none yet).
least() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

# The program and its floor by turns, so that both see the same machine; the build from
# before a change by turns with them.
best="" at_best="" was="" was_csv="" was_json="" csv="" json=""
for round in 1 2; do
    best=$(least "$best" "$(best_of_five from_file)")
    at_best=$(least "$at_best" "$(best_of_five at_floor)")
    if [ -n "$before" ]; then
        was=$(least "$was" "$(best_of_five before_file)")
        was_csv=$(least "$was_csv" "$(best_of_five before_csv)")
        was_json=$(least "$was_json" "$(best_of_five before_json)")
        csv=$(least "$csv" "$(best_of_five as_csv)")
        json=$(least "$json" "$(best_of_five as_json)")
    fi
done
pipe=$(best_of_five from_pipe)
if [ -z "$before" ]; then
    csv=$(best_of_five as_csv)
    json=$(best_of_five as_json)
fi
lines=$(wc -l <"$work/out.txt")
if [ "$lines" -ne "$rows" ]; then
    echo "batch_rate: $lines lines out for $rows rows" >&2
    exit 1
fi
if grep -q '^error: ' "$work/out.txt"; then
    echo "batch_rate: generated rows were refused" >&2
    exit 1
fi
if ! cmp -s "$work/out.txt" "$work/pipe.txt"; then
    echo "batch_rate: the rows from a pipe were answered differently" >&2
    exit 1
fi

if [ -n "$before" ] && ! cmp -s "$work/out.txt" "$work/before.txt"; then
    echo "batch_rate: the build before gives other lines for the same rows" >&2
fi

# The benchmarks, and those of the build before by turns with them.
filter='^BM_(Calculation|CalculationSoftware|CalculationAndLine|BatchRow)$'
for round in 1 2 3; do
    "$bench" --benchmark_filter="$filter" --benchmark_min_time=0.2 --benchmark_repetitions=3 \
        --benchmark_format=json >"$work/bench$round.json" 2>/dev/null
    if [ -n "$before" ]; then
        "$before/bench/calc/calc_bench" --benchmark_filter="$filter" --benchmark_min_time=0.2 \
            --benchmark_repetitions=3 --benchmark_format=json >"$work/was$round.json" 2>/dev/null
    fi
done
# The best repetition of each, like the best run of the program.
best_benchmarks() {
    python3 -c 'import json,sys
best = {}
for name in sys.argv[1:]:
    for x in json.load(open(name))["benchmarks"]:
        if x.get("run_type") == "iteration":
            best[x["run_name"]] = min(best.get(x["run_name"], float("inf")), x["cpu_time"])
print("%.1f %.1f %.1f %.1f" % (best["BM_Calculation"], best["BM_CalculationAndLine"],
                              best["BM_BatchRow"], best["BM_CalculationSoftware"]))' "$@"
}
read -r calc with_line in_process soft <<<"$(best_benchmarks "$work"/bench[123].json)"
if [ -n "$before" ]; then
    read -r was_calc _ _ was_soft <<<"$(best_benchmarks "$work"/was[123].json)"
fi

if [ "$format" = tsv ]; then
    awk -v ns="$best" -v rows="$rows" -v calc="$calc" -v line="$with_line" \
        -v inproc="$in_process" -v pipe="$pipe" -v csv="$csv" -v soft="$soft" -v floor="$at_best" \
        -v json="$json" 'BEGIN {
        printf "calc_ns\t%.1f\ncalc_line_ns\t%.1f\nbatch_row_ns\t%.1f\n", calc, line, inproc
        printf "calc_soft_ns\t%.1f\nfloor_ns_per_row\t%.1f\n", soft, floor / rows
        printf "cli_rows\t%d\ncli_seconds\t%.4f\ncli_rows_per_s\t%.0f\n", rows, ns / 1e9, rows / (ns / 1e9)
        printf "cli_ns_per_row\t%.1f\n", ns / rows
        printf "cli_pipe_ns_per_row\t%.1f\ncli_csv_ns_per_row\t%.1f\n", pipe / rows, csv / rows
        printf "cli_json_ns_per_row\t%.1f\n", json / rows
    }'
    if [ -n "$before" ]; then
        awk -v rows="$rows" -v calc="$was_calc" -v soft="$was_soft" -v ns="$was" \
            -v csv="$was_csv" -v json="$was_json" 'BEGIN {
            printf "before_calc_ns\t%.1f\nbefore_calc_soft_ns\t%.1f\n", calc, soft
            printf "before_cli_ns_per_row\t%.1f\nbefore_cli_csv_ns_per_row\t%.1f\n", ns / rows, csv / rows
            printf "before_cli_json_ns_per_row\t%.1f\n", json / rows
        }'
    fi
    exit 0
fi

awk -v ns="$best" -v rows="$rows" -v calc="$calc" -v line="$with_line" -v inproc="$in_process" \
    -v pipe="$pipe" -v csv="$csv" -v soft="$soft" -v floor="$at_best" -v json="$json" 'BEGIN {
    per_row = ns / rows
    printf "pelk-cli --batch: %d rows in %.3f s, %.0f rows per second, %.1f ns per row\n", rows, ns / 1e9, rows / (ns / 1e9), per_row
    printf "calculation in the software extended arithmetic: %.1f ns (%.2f x, goal: at most 3)\n", soft, soft / calc
    printf "calculation alone: %.1f ns; with its result line: %.1f ns; batch row in process: %.1f ns (%.2f x)\n", calc, line, inproc, inproc / calc
    printf "whole row through the program: %.2f x the calculation alone (goal: at most 3)\n", per_row / calc
    printf "the floor program: %.1f ns per row (%.2f x calc); pelk-cli --batch is %.2f x the floor (goal: at most 1.5)\n", floor / rows, floor / rows / calc, ns / floor
    printf "from a pipe: %.1f ns per row (%.2f x); as CSV: %.1f ns per row (%.2f x, goal: at most 4)\n", pipe / rows, pipe / rows / calc, csv / rows, csv / rows / calc
    printf "as JSON: %.1f ns per row (%.2f x, goal: at most 5)\n", json / rows, json / rows / calc
}'
if [ -n "$before" ]; then
    awk -v rows="$rows" -v calc="$was_calc" -v soft="$was_soft" -v ns="$was" -v csv="$was_csv" \
        -v json="$was_json" -v floor="$at_best" 'BEGIN {
    printf "before: calculation %.1f ns, in software %.1f ns (%.2f x); --batch %.1f ns per row (%.2f x the floor), CSV %.1f, JSON %.1f\n", calc, soft, soft / calc, ns / rows, ns / floor, csv / rows, json / rows
}'
fi
