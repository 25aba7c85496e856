#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long pelk-cli takes to suggest runs from 0 to 1,000 ft for a 135 ft doublet on every
# band of Region 2 (160 m to 6 m, each its whole allocation) with a 3 % tolerance on the
# line, and the same run with one spot frequency a band, by the rule of thumb. Then the band
# map from 0 to 400 ft on every band of Region 2 by the antenna model (nec2c) and by the rule,
# the two run in turn. Wall time of the whole program, best of five runs each, in
# milliseconds.
#
#   bench/bandmap/suggest_time.sh PELK_CLI       prints "whole_ms<TAB>N", "spot_ms<TAB>N",
#                                                "nec_ms<TAB>N" and "rule_ms<TAB>N"
set -euo pipefail
cli=${1:?usage: suggest_time.sh PELK_CLI}
python3 - "$cli" <<'PY'
import subprocess, sys, time
cli = sys.argv[1]
common = ["--model", "rule", "--feedline", "100", "135", "--region", "2", "--suggest", "--range",
          "0:1000", "--vf-tolerance", "3%", "--format", "csv"]
spots = "160:1.9,80:3.75,60:5.3565,40:7.15,30:10.125,20:14.175,17:18.118,15:21.225," \
        "12:24.94,10:28.5,6:52"
for name, extra in (("whole_ms", []), ("spot_ms", ["--bands", spots])):
    best = float("inf")
    for _ in range(5):
        start = time.perf_counter()
        subprocess.run([cli] + common + extra, check=True, stdout=subprocess.DEVNULL)
        best = min(best, time.perf_counter() - start)
    print(f"{name}\t{best * 1000:.2f}")
model = ["--feedline", "100", "135", "--region", "2", "--suggest", "--range", "0:400"]
best = {"nec_ms": float("inf"), "rule_ms": float("inf")}
for _ in range(5):
    for name in best:
        start = time.perf_counter()
        subprocess.run([cli, "--model", name[:-3]] + model, check=True, stdout=subprocess.DEVNULL)
        best[name] = min(best[name], time.perf_counter() - start)
for name, seconds in best.items():
    print(f"{name}\t{seconds * 1000:.2f}")
PY
