#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every source file names its licence in an SPDX line near its top.

usage: spdx_test.py SOURCE_DIR

Source files are the code, build, script, page and resource texts, found by name; data
(fuzz corpora, test fixtures, the PNG pictures, JSON and Markdown) and the Debian copyright
files, which are licence statements themselves, are left out. The line must lie in the
first five lines (after a shebang, an XML declaration or a doctype).
"""

import os
import re
import sys

source = sys.argv[1]
SKIP_DIRS = {".git", "node_modules", "__pycache__", "corpus", "artifacts"}
NAMES = re.compile(r"(CMakeLists\.txt|rules|run)$|"
                   r"\.(cpp|h|hpp|c|py|sh|cmake|js|mjs|html|css|in|1|desktop|svg|tsv|"
                   r"lintian-overrides|install|ya?ml)$")

missing, seen = [], 0
for top, dirs, files in os.walk(source):
    rel_top = os.path.relpath(top, source)
    dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS
                     and not (rel_top == "." and (d.startswith("build") or d == "out")))
    for name in sorted(files):
        if not NAMES.search(name):
            continue
        path = os.path.join(top, name)
        with open(path, encoding="utf-8", errors="replace") as f:
            head = [f.readline() for _ in range(5)]
        seen += 1
        if not any("SPDX-License-Identifier: " in line for line in head):
            missing.append(os.path.relpath(path, source))

for path in missing:
    print("FAILED: no SPDX line: " + path)
print(f"{seen - len(missing)} source files name their licence")
sys.exit(1 if missing or seen == 0 else 0)
