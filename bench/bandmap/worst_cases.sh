#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The band map's heaviest inputs, each run once as a whole pelk-cli: its exit status, wall
# time, peak memory (the child's own maximum resident set) and the size of its output. Every
# case must be refused (exit 2, one line; exit 1 for the engine's own budget) or finish within
# the band map's work budget; the figures show what that costs. With a second program (an older build), each case runs on
# both, side by side, in this one run.
#
#   bench/bandmap/worst_cases.sh PELK_CLI [OTHER_PELK_CLI] [--timeout SECONDS]
#
# Prints one tab-separated row a case: name, then for each program exit, ms, peak_mb,
# out_bytes (exit "timeout" when it ran longer than SECONDS, 120 by default).
set -euo pipefail
programs=()
timeout=120
while [ $# -gt 0 ]; do
    case "$1" in
        --timeout) timeout=$2; shift 2 ;;
        *) programs+=("$1"); shift ;;
    esac
done
[ "${#programs[@]}" -ge 1 ] || { echo "usage: worst_cases.sh PELK_CLI [OTHER] [--timeout S]" >&2; exit 2; }
python3 - "$timeout" "${programs[@]}" <<'PY'
import os, signal, subprocess, sys, tempfile, time
timeout = float(sys.argv[1])
programs = sys.argv[2:]
spots = lambda values: ",".join(values)
near299 = spots(f"{299 - i * 0.01:.2f}" for i in range(20))
six = spots(f"6:{50 + i * 0.06:.2f}" for i in range(60))
vhf = spots(f"{240 + i}.0-{240 + i}.0" for i in range(60))
base = ["--feedline", "100", "135"]
wide = ["--range", "0:100000", "--suggest"]
cases = [
    ("20 spots near 299 MHz, 0-100000 ft", ["--bands", near299] + wide),
    ("60 spots on 6 m, 0-100000 ft", ["--bands", six] + wide),
    ("60 spots on 6 m, picture only", ["--bands", six, "--svg", "-"]),
    ("60 spots 240-299 MHz, vf 0.5, 0-100000 ft", ["--bands", vhf, "--vf", "0.5"] + wide),
    ("2 spots near 300 MHz, 0-100000 ft", ["--bands", "299.9,299.95"] + wide),
    ("8 spots near 299 MHz, 0-100000 ft (near the budget)",
     ["--bands", spots(f"{299 - i * 0.01:.2f}" for i in range(8))] + wide),
    ("2 spots near 300 MHz, vf 0.5, 25%, 0-100000 ft",
     ["--bands", "299.9,299.95", "--vf", "0.5", "--vf-tolerance", "25%"] + wide),
    ("4 HF spots, 0-100000 ft, with the picture",
     ["--bands", "160:1.9,80:3.75,40:7.15,20:14.175", "--svg", "-"] + wide),
    ("every band, 3%, 0-100000 ft", ["--vf-tolerance", "3%"] + wide),
]
# The same by the rule, as above; then the antenna model's heaviest: its profiles over the
# widest range, the tuner's range near the budget and past it, and the engine near its own
# budget (one run of 961 segments at 175 MHz) and past it (two at 180 MHz).
cases = [(name, ["--model", "rule"] + args) for name, args in cases]
cases += [
    ("model: every band, 3%, 0-100000 ft", ["--vf-tolerance", "3%"] + wide),
    ("model: every band, 3%, 0-2400 ft, --tuner-range (near the budget)",
     ["--vf-tolerance", "3%", "--range", "0:2400", "--suggest", "--tuner-range", "20:2000"]),
    ("model: every band, 0-100000 ft, --tuner-range", wide + ["--tuner-range", "20:2000"]),
    ("model: 1 spot at 175 MHz (the engine near its budget)", ["--bands", "175.0-175.0"]),
    ("model: 2 spots near 180 MHz", ["--bands", "179.8-179.8,180.0-180.0"]),
]

def run(program, args):
    with tempfile.TemporaryFile() as out:
        start = time.perf_counter()
        child = subprocess.Popen([program] + base + args, stdout=out, stderr=subprocess.DEVNULL,
                                 start_new_session=True)
        status = None
        while status is None:
            pid, code, usage = os.wait4(child.pid, os.WNOHANG)
            if pid != 0:
                status = code
                break
            if time.perf_counter() - start > timeout:
                os.killpg(child.pid, signal.SIGKILL)
                _, _, usage = os.wait4(child.pid, 0)
                return ["timeout", f"{timeout * 1000:.0f}", f"{usage.ru_maxrss / 1024:.1f}", "-"]
            time.sleep(0.005)
        elapsed = time.perf_counter() - start
        size = out.seek(0, os.SEEK_END)
    code = os.waitstatus_to_exitcode(status)
    return [str(code), f"{elapsed * 1000:.0f}", f"{usage.ru_maxrss / 1024:.1f}", str(size)]

head = ["case"]
for n, _ in enumerate(programs):
    tag = "" if n == 0 else f"_{n + 1}"
    head += [f"exit{tag}", f"ms{tag}", f"peak_mb{tag}", f"out_bytes{tag}"]
print("\t".join(head))
for name, args in cases:
    row = [name]
    for program in programs:
        row += run(program, args)
    print("\t".join(row), flush=True)
PY
