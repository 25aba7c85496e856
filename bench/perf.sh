#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The performance record: builds what it measures in an optimised build folder, runs every
# benchmark and measurement script of bench/ and prints one table.
#
#   bench/perf.sh [--pairs N] [--rows N] [--build DIR] [--keep DIR] [--before DIR]
#
#   --pairs N    start-up pairs (pelk and the bare window, alternating; default 21)
#   --rows N     rows for pelk-cli --batch (default 1000000)
#   --build DIR  build folder (default build/perf, RelWithDebInfo, tests off)
#   --keep DIR   keep every script's own output in DIR
#   --before DIR a build folder of another commit with pelk-cli and calc_bench built: the
#                calculation and batch rows are measured there too, by turns, in a column
#                of their own
#
# Figures: the calculation and the batch row are the best of five repetitions, pelk-cli's
# rate the best of five runs, all in this one run; the form's figures the best of five
# repetitions, its keystrokes beside the same keystrokes in a plain line edit; start-up the
# medians over the pairs and the median of the per-pair ratios; the band map's suggestions
# the best of five whole pelk-cli runs (bench/bandmap/suggest_time.sh), the model's (nec2c)
# beside the rule's, its heaviest inputs one run each (bench/bandmap/worst_cases.sh).
# The web rows: bench/web/page_bench.mjs on the page scripts/web.sh builds, in headless Chromium,
# each to the paint, the first result beside a blank page loaded in turn with it.
# Timings swing from run to run on a shared machine: compare tables made the same way.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

pairs=21
rows=1000000
build=$root/build/perf
keep=""
before=""
while [ $# -gt 0 ]; do
    case "$1" in
        --pairs) pairs=$2; shift 2 ;;
        --rows) rows=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        --before) before=$(cd "$2" && pwd); shift 2 ;;
        -h|--help) sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "perf.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

if [ -n "$keep" ]; then
    mkdir -p "$keep"
    work=$(cd "$keep" && pwd)
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

echo "perf.sh: building in $build" >&2
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPELK_BUILD_TESTS=OFF -DPELK_BUILD_BENCH=ON -DPELK_BUILD_GUI=ON >"$work/configure.log"
fi
cmake --build "$build" --target pelk pelk-cli calc_bench form_bench pelk-startup-bare \
    >"$work/build.log" || { tail -n 30 "$work/build.log" >&2; exit 1; }
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")

echo "perf.sh: calculation and pelk-cli --batch ($rows rows)" >&2
"$here/calc/batch_rate.sh" --format tsv ${before:+--before "$before"} "$build" "$rows" \
    >"$work/calc.tsv"

echo "perf.sh: the form, offscreen" >&2
QT_QPA_PLATFORM=offscreen "$build/bench/form/form_bench" --benchmark_repetitions=5 \
    --benchmark_min_time=0.2 --benchmark_format=json >"$work/form.json" 2>"$work/form.err"

echo "perf.sh: start-up, $pairs pairs" >&2
status=0
"$here/startup/startup.sh" --pairs "$pairs" --format tsv "$build/app/pelk" \
    "$build/bench/startup/pelk-startup-bare" >"$work/startup.tsv" || status=$?
if [ "$status" -eq 77 ]; then
    : >"$work/startup.tsv" # no virtual X server here: the rows say so
elif [ "$status" -ne 0 ]; then
    echo "perf.sh: the start-up measurement failed" >&2
    exit 1
fi

echo "perf.sh: the band map's suggestions" >&2
"$here/bandmap/suggest_time.sh" "$build/cli/pelk-cli" >"$work/bandmap.tsv"
"$here/bandmap/worst_cases.sh" "$build/cli/pelk-cli" >"$work/bandmap-worst.tsv"

echo "perf.sh: the web page, headless Chromium" >&2
: >"$work/web.tsv"
if bash "$root/scripts/web.sh" --build >"$work/web-build.log" 2>&1 &&
    { [ -d "$root/tests/web/node_modules" ] ||
      (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error) >>"$work/web-build.log" 2>&1; }; then
    node "$here/web/page_bench.mjs" >"$work/web.tsv" 2>>"$work/web-build.log" || : >"$work/web.tsv"
fi

python3 - "$work" "$build_type" "$pairs" <<'EOF'
import json, os, sys

work, build_type, pairs = sys.argv[1], sys.argv[2] or "default", int(sys.argv[3])

calc = {}
for line in open(os.path.join(work, "calc.tsv")):
    name, value = line.split("\t")
    calc[name] = float(value)

form = {}
for x in json.load(open(os.path.join(work, "form.json")))["benchmarks"]:
    if x.get("run_type") == "iteration" and not x.get("error_occurred"):
        form[x["run_name"]] = min(form.get(x["run_name"], float("inf")), x["cpu_time"])

startup = {}
for line in open(os.path.join(work, "startup.tsv")):
    kind, label, a, b, c = line.rstrip("\n").split("\t")
    startup[label] = (float(a), float(b), float(c))

rows = []  # (figure, pelk, yardstick, ratio or difference, goal)
before = {}  # figure: the same figure from the build before a change (--before)
c = calc["calc_ns"]
rows.append(("calculation alone (ns)", f"{c:.1f}", "", "", ""))
if "calc_soft_ns" in calc:
    rows.append(("  in the software extended arithmetic (ns)", f"{calc['calc_soft_ns']:.1f}",
                 f"{c:.1f}", f"{calc['calc_soft_ns'] / c:.2f} x calc", "<= 3 x"))
rows.append(("calculation and result line (ns)", f"{calc['calc_line_ns']:.1f}", "",
             f"{calc['calc_line_ns'] / c:.2f} x calc", ""))
rows.append(("batch row in process (ns)", f"{calc['batch_row_ns']:.1f}", "",
             f"{calc['batch_row_ns'] / c:.2f} x calc", "<= 3 x"))
rows.append((f"pelk-cli --batch, {calc['cli_rows']:.0f} rows (rows/s)",
             f"{calc['cli_rows_per_s']:.0f}", "", "", ""))
rows.append(("  the same, per row (ns)", f"{calc['cli_ns_per_row']:.1f}", "",
             f"{calc['cli_ns_per_row'] / c:.2f} x calc", "<= 3 x"))
if "floor_ns_per_row" in calc:
    f = calc["floor_ns_per_row"]
    rows.append(("  the floor program, per row (ns)", f"{f:.1f}", "", f"{f / c:.2f} x calc", ""))
    rows.append(("  --batch against the floor", f"{calc['cli_ns_per_row']:.1f}", f"{f:.1f}",
                 f"{calc['cli_ns_per_row'] / f:.2f} x floor", "<= 1.5 x"))
rows.append(("  from a pipe, per row (ns)", f"{calc['cli_pipe_ns_per_row']:.1f}", "",
             f"{calc['cli_pipe_ns_per_row'] / c:.2f} x calc", ""))
rows.append(("  --format csv, per row (ns)", f"{calc['cli_csv_ns_per_row']:.1f}", "",
             f"{calc['cli_csv_ns_per_row'] / c:.2f} x calc", "<= 4 x"))
if "cli_json_ns_per_row" in calc:
    rows.append(("  --format json, per row (ns)", f"{calc['cli_json_ns_per_row']:.1f}", "",
                 f"{calc['cli_json_ns_per_row'] / c:.2f} x calc", "<= 5 x"))
if "before_calc_ns" in calc:
    b = calc["before_calc_ns"]
    was = {"calculation alone (ns)": f"{b:.1f}",
           "  in the software extended arithmetic (ns)":
               f"{calc['before_calc_soft_ns']:.1f} ({calc['before_calc_soft_ns'] / b:.2f} x)",
           "  the same, per row (ns)": f"{calc['before_cli_ns_per_row']:.1f}",
           "  --format csv, per row (ns)": f"{calc['before_cli_csv_ns_per_row']:.1f}",
           "  --format json, per row (ns)": f"{calc['before_cli_json_ns_per_row']:.1f}"}
    if "floor_ns_per_row" in calc:
        was["  --batch against the floor"] = \
            f"{calc['before_cli_ns_per_row'] / calc['floor_ns_per_row']:.2f} x floor"
    before.update(was)
def us(name):
    return f"{form[name] / 1000:.1f}" if name in form else "failed"
plain = form.get("BM_KeystrokePlainLineEdit")
for name, label in (("BM_KeystrokeInFrequency", "keystroke in the frequency field (us)"),
                    ("BM_KeystrokeInLength", "keystroke in the length field (us)")):
    # The yardstick here is the same keystroke in a plain line edit.
    ratio = f"{form[name] / plain:.2f} x plain" if name in form and plain else ""
    rows.append((label, us(name), us("BM_KeystrokePlainLineEdit"), ratio, "< 1000 us"))
for name, label in (("BM_ComputeByEnter", "Compute by Enter (us)"),
                    ("BM_ComputeCommand", "Compute command alone (us)")):
    rows.append((label, us(name), "", "", "< 1000 us"))
for label, key in (("start-up to window shown (ms)", "window shown (mapped)"),
                   ("start-up to window drawn (ms)", "window drawn")):
    if key not in startup:
        rows.append((label, "skipped", "", "no Xvfb", "<= 1.15"))
        continue
    a, b, ratio = startup[key]
    rows.append((label, f"{a:.1f}", f"{b:.1f}", f"{ratio:.3f}", "<= 1.15"))
if "max" in startup:
    a, b, diff = startup["max"]
    rows.append(("peak memory, max RSS (MB)", f"{a:.1f}", f"{b:.1f}", f"{diff:+.1f} MB",
                 "<= +10 MB"))
else:
    rows.append(("peak memory, max RSS (MB)", "skipped", "", "no Xvfb", "<= +10 MB"))

bandmap = dict(line.rstrip("\n").split("\t") for line in open(os.path.join(work, "bandmap.tsv")))
whole, spot = float(bandmap["whole_ms"]), float(bandmap["spot_ms"])
rows.append(("band map --suggest 0-1000 ft, Region 2, 3 % (ms)", f"{whole:.1f}", f"{spot:.1f}",
             f"{whole / spot:.2f} x spot", "< 250 ms"))
nec, rule = float(bandmap["nec_ms"]), float(bandmap["rule_ms"])
rows.append(("band map --suggest 0-400 ft, Region 2, --model nec vs rule (ms)", f"{nec:.1f}",
             f"{rule:.1f}", f"{nec / rule:.1f} x rule", "< 1000 ms"))
# The heaviest band maps: the slowest case that finishes and the slowest refusal, each with
# its peak memory (bench/bandmap/worst_cases.sh).
worst = [line.rstrip("\n").split("\t") for line in open(os.path.join(work, "bandmap-worst.tsv"))][1:]
for label, done in (("band map, heaviest accepted case (ms, MB)", True),
                    ("band map, heaviest refusal (ms, MB)", False)):
    cases = [c for c in worst if (c[1] == "0") == done]
    if cases:
        c = max(cases, key=lambda c: float(c[2]))
        rows.append((label, c[2], "", f"{c[3]} MB", "< 2000 ms"))

web = {}
for line in open(os.path.join(work, "web.tsv")):
    name, value = line.rstrip("\n").split("\t")
    web[name] = float(value)
def web_row(label, key, scale, digits, goal):
    value = f"{web[key] / scale:.{digits}f}" if key in web else "failed"
    rows.append((label, value, "", "", goal))
web_row("web page on the wire, raw (KB)", "web_raw_bytes", 1000, 1, "")
web_row("web page on the wire, gzip (KB)", "web_gzip_bytes", 1000, 1, "< 100 KB")
web_row("  the installed app's files besides, gzip (KB)", "web_app_gzip_bytes", 1000, 1, "")
# The page's loads alternate with a blank page's, both from file://, each to its paint.
def paint_row(label, key):
    if key in web and web.get("web_blank_paint_ms"):
        rows.append((label, f"{web[key]:.1f}", f"{web['web_blank_paint_ms']:.1f}",
                     f"{web[key] / web['web_blank_paint_ms']:.2f} x blank", "<= 2 x blank"))
    else:
        rows.append((label, "failed", "", "", "<= 2 x blank"))
paint_row("web: navigation to first result painted, file:// (ms)", "web_first_paint_ms")
paint_row("  to the band map painted after it (ms)", "web_map_paint_ms")
web_row("  the blank page's DOMContentLoaded (ms)", "web_blank_dcl_ms", 1, 1, "")
web_row("web: one Compute with its map redrawn, to the paint (ms)", "web_compute_ms", 1, 2, "< 5 ms")
web_row("web: one band-map update, to the paint (ms)", "web_bandmap_ms", 1, 2, "< 5 ms")

head = ("figure", "pelk", "yardstick", "ratio / diff", "goal")
if before:
    head = ("figure", "pelk", "before", "yardstick", "ratio / diff", "goal")
    rows = [(r[0], r[1], before.get(r[0], "")) + tuple(r[2:]) for r in rows]
widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
def out(r):
    cells = [r[0].ljust(widths[0])] + [r[i].rjust(widths[i]) for i in range(1, len(head))]
    print("  ".join(cells).rstrip())
print(f"Pelk performance: {build_type} build, {os.cpu_count()} CPUs; benchmarks best of 5, "
      f"start-up medians over {pairs} alternating pairs")
print("yardsticks: keystrokes against a plain line edit, start-up and memory against a bare "
      "Qt window with a menu bar, the band map's whole bands against one spot frequency a band")
out(head)
print("  ".join("-" * w for w in widths))
for r in rows:
    out(r)
EOF
