# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's command line, run for real without a display: --help, -h and --version
answer on standard output and exit 0 with no window and no settings file; without a display
the program says so in one line and exits 1, after Qt's own lines when the platform plugin
asked for does not exist.

command_line_test.py PROGRAM VERSION
"""

import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
VERSION = None
DISPLAY_LINE = ("pelk: no display could be opened; check DISPLAY, WAYLAND_DISPLAY or "
                "QT_QPA_PLATFORM\n")


class CommandLine(unittest.TestCase):
    def run_program(self, args, **env):
        """Runs the program with a fresh HOME and no display; returns (result, config dir)."""
        home = tempfile.mkdtemp(prefix="pelk-cmdline-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", home]))
        config = os.path.join(home, ".config")
        os.mkdir(config)
        base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                "XDG_CONFIG_HOME": config, "LANG": "C.UTF-8"}
        for keep in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if keep in os.environ:
                base[keep] = os.environ[keep]
        base.update(env)
        result = subprocess.run([PROGRAM, *args], env=base, capture_output=True, text=True,
                                timeout=30, cwd=home)
        return result, config

    def test_answers_without_a_window(self):
        rows = [
            ("help", ["--help"]),
            ("h", ["-h"]),
            ("help_after_other_arguments", ["-reverse", "notes.txt", "--help"]),
            ("version", ["--version"]),
        ]
        for name, args in rows:
            with self.subTest(name):
                # No display at all: the answer needs none.
                result, config = self.run_program(args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")
                if "--version" in args:
                    self.assertEqual(result.stdout, f"pelk {VERSION}\n")
                else:
                    self.assertTrue(result.stdout.startswith("Usage: pelk"), result.stdout)
                    self.assertIn("--version", result.stdout)
                    self.assertIn("pelk-cli", result.stdout)
                self.assertEqual(os.listdir(config), [], "the settings folder was touched")

    def test_no_display(self):
        rows = [
            ("nothing_set", {}),
            ("display_without_server", {"DISPLAY": ":987", "QT_QPA_PLATFORM": "xcb"}),
            ("wayland_without_compositor",
             {"QT_QPA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": tempfile.gettempdir()}),
            ("arguments_ignored", {"DISPLAY": ":987"}),
        ]
        for name, env in rows:
            with self.subTest(name):
                args = ["-platform", "offscreen"] if name == "arguments_ignored" else []
                result, config = self.run_program(args, **env)
                self.assertEqual(result.returncode, 1,
                                 f"exit {result.returncode}, stderr {result.stderr!r}")
                self.assertEqual(result.stderr, DISPLAY_LINE)
                self.assertEqual(result.stdout, "")
                self.assertEqual(os.listdir(config), [])

    def test_missing_platform_plugin(self):
        # A plugin that does not exist is named, with the ones there are, before the line
        # about the display; also where a plugin after it was tried and found no display.
        rows = [
            ("bogus", {"QT_QPA_PLATFORM": "bogus"}),
            ("bogus_then_xcb_without_server", {"QT_QPA_PLATFORM": "bogus;xcb",
                                               "DISPLAY": ":987"}),
        ]
        for name, env in rows:
            with self.subTest(name):
                result, config = self.run_program([], **env)
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = result.stderr.splitlines(keepends=True)
                self.assertEqual(len(lines), 3, result.stderr)
                self.assertIn('Could not find the Qt platform plugin "bogus"', lines[0])
                self.assertTrue(lines[1].startswith("Available platform plugins are: "),
                                lines[1])
                self.assertIn("xcb", lines[1])
                self.assertEqual(lines[2], DISPLAY_LINE)
                self.assertEqual(result.stdout, "")
                self.assertEqual(os.listdir(config), [])


if __name__ == "__main__":
    PROGRAM, VERSION = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
