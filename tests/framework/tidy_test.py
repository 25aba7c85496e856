# SPDX-License-Identifier: GPL-3.0-or-later
"""Code that the framework keeps once, and guards that can no longer fire, stay gone: a copy
that comes back would drift from the first one.

tidy_test.py SOURCE_DIR
"""

import glob
import os
import re
import sys
import unittest

ROOT = None


def read(pattern):
    """{path: text} of the files matching a pattern under the source tree."""
    files = {}
    for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
        with open(path, encoding="utf-8") as f:
            files[os.path.relpath(path, ROOT)] = f.read()
    return files


class KeptOnce(unittest.TestCase):
    def test_one_definition_each(self):
        sources = read("framework/*.[ch]*")
        # name, what marks a copy of it
        rows = [
            ("the UTF-8 text as a QString", r"QString\s+ToQString\s*\([^)]*\)\s*\{"),
            ("the main window's last active pop-up",
             r"\{\s*QApplication::activeModalWidget\(\),\s*QApplication::activeWindow\(\)\s*\}"),
            ("the wiring of edit fields to their window", r"&QLineEdit::textChanged"),
        ]
        for name, pattern in rows:
            with self.subTest(name):
                places = [f"{path} ({len(found)})" for path, text in sources.items()
                          if (found := re.findall(pattern, text))]
                total = sum(len(re.findall(pattern, text)) for text in sources.values())
                self.assertEqual(total, 1, f"{name} is written in {places}")

    def test_no_guards_for_rooms_not_yet_written(self):
        for path, text in read("framework/*.[ch]*").items():
            with self.subTest(path):
                self.assertFalse("__has_include" in text, "a guard for a header that is there")
        for room in ["calc", "framework", "form", "app", "res"]:
            with self.subTest(room):
                text = read(f"{room}/CMakeLists.txt")[f"{room}/CMakeLists.txt"]
                self.assertFalse("nothing written yet" in text, "a guard for sources that are there")
        self.assertFalse(os.path.exists(os.path.join(ROOT, "tests/e2e/standin")),
                         "the stand-in window is back, and nothing runs it")


if __name__ == "__main__":
    ROOT = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
