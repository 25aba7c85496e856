# SPDX-License-Identifier: GPL-3.0-or-later
"""The worked examples of the calculation, read from tests/common/worked_examples.h: the one
table that the calculation's, the form's and these tests' rows come from."""

import os
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "common",
                      "worked_examples.h")

# {"name", "frequency", "length", line, "W", "P", "result line"}, the result line possibly
# split over several string literals.
_ROW = re.compile(r'\{\s*"([^"]*)",\s*"([^"]*)",\s*"([^"]*)",\s*(-?\d+),\s*"[^"]*",\s*"[^"]*",'
                  r'\s*((?:"[^"]*"\s*)+)\}')


def read():
    """[(name, frequency, length, line, result line)], line 0 ladder, 1 twinlead, -1 none."""
    with open(HEADER, encoding="utf-8") as f:
        text = f.read()
    table = text[text.index("kWorkedExamples"):]
    rows = []
    for name, frequency, length, line, result in _ROW.findall(table):
        rows.append((name, frequency, length, int(line), "".join(re.findall(r'"([^"]*)"', result))))
    written = len(re.findall(r'^\s*\{\s*"', table, re.M))
    if not rows or len(rows) != written:
        raise RuntimeError(f"{HEADER}: read {len(rows)} of {written} worked examples")
    return rows


WORKED_EXAMPLES = read()
