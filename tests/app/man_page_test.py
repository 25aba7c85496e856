# SPDX-License-Identifier: GPL-3.0-or-later
"""The man page of pelk as a user reads it (rendered by groff): it renders without a warning,
tells the keyboard as it is, names pelk-cli as the way to every figure without a mouse, and
has the OPTIONS, ENVIRONMENT and FILES a user looks for.

man_page_test.py PAGE
"""

import re
import subprocess
import sys
import unittest

PAGE = None


def render():
    out = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-rLL=200n", "-P-cbou", PAGE],
                         capture_output=True, text=True, timeout=30)
    return out


def sections(text):
    """The page's sections by name, each as one line of text."""
    found, name = {}, None
    for line in text.splitlines():
        if re.match(r"^[A-Z][A-Z ]+$", line):
            name = line.strip()
            found[name] = ""
        elif name:
            found[name] += " " + line.strip()
    return {k: re.sub(r"\s+", " ", v).replace("\u2010", "-") for k, v in found.items()}


class ManPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        out = render()
        cls.warnings = out.stderr
        cls.page = sections(out.stdout)

    def test_renders_cleanly(self):
        self.assertEqual(self.warnings, "")
        for name in ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "ENVIRONMENT",
                     "EXIT STATUS", "FILES", "SEE ALSO"]:
            self.assertIn(name, self.page)

    def test_says_what_the_page_must_say(self):
        # section, text it must hold
        rows = [
            ("SYNOPSIS", "--help"),
            ("DESCRIPTION", "without a mouse: pelk-cli(1)"),
            ("OPTIONS", "-h, --help"),
            ("OPTIONS", "--version"),
            ("OPTIONS", "-platform"),
            ("KEYS", "not reached by Tab"),
            ("KEYS", "with a click on one of them"),
            ("ENVIRONMENT", "AFX_SHOWCMD"),
            ("ENVIRONMENT", "minimized"),
            ("ENVIRONMENT", "maximized"),
            ("ENVIRONMENT", "XDG_CONFIG_HOME"),
            ("ENVIRONMENT", "DISPLAY, WAYLAND_DISPLAY"),
            ("ENVIRONMENT", "QT_QPA_PLATFORM"),
            ("FILES", "$XDG_CONFIG_HOME/pelk.ini"),
            ("FILES", "$XDG_CONFIG_HOME/pelk.ini.lock"),
        ]
        for section, text in rows:
            with self.subTest(section=section, text=text):
                self.assertIn(text, self.page.get(section, ""))

    def test_tab_never_reaches_the_feed_line(self):
        keys = self.page["KEYS"]
        self.assertNotRegex(keys, r"move between the fields, the feed-line choice")


if __name__ == "__main__":
    PAGE = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
