# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs one group of the end-to-end tests: run_e2e.py --program PATH --clipboard PATH GROUP.

GROUP names a module test_GROUP.py beside this file. Exits 77 (reported skipped by CTest)
with a line saying why when the machine lacks what the tests need, 0 when every case passed,
1 otherwise.
"""

import argparse
import os
import shutil
import signal
import sys
import unittest

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import pelk_e2e  # noqa: E402
import e2ecase  # noqa: E402

# The whole group ends well before CTest's own time-out, so the harness can still end the
# processes it started.
GROUP_DEADLINE = 240


class Deadline(BaseException):
    pass


def _on_deadline(signum, frame):
    raise Deadline(f"group exceeded {GROUP_DEADLINE} s")


def _on_term(signum, frame):
    raise KeyboardInterrupt("terminated")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--clipboard", required=True)
    parser.add_argument("group")
    parser.add_argument("cases", nargs="*", help="test names to run (default: all)")
    args = parser.parse_args()

    missing = pelk_e2e.missing_tools()
    if missing:
        print(f"SKIPPED: end-to-end tests need {', '.join(missing)}; install them "
              "(scripts/deps.sh) to run this group")
        return 77
    if not os.access(args.program, os.X_OK):
        print(f"error: program {args.program} is not built")
        return 1

    e2ecase.PROGRAM = args.program
    e2ecase.CLIPBOARD = args.clipboard
    module = __import__(f"test_{args.group}")
    # A group whose cases depend on the window manager's doings runs under openbox; it may
    # name further tools it needs.
    e2ecase.WINDOW_MANAGER = getattr(module, "WINDOW_MANAGER", False)
    tools = list(getattr(module, "TOOLS", []))
    if e2ecase.WINDOW_MANAGER:
        tools += ["openbox", "xprop"]
    e2ecase.COMPOSITOR = getattr(module, "COMPOSITOR", None)
    missing = [t for t in tools if shutil.which(t) is None]
    if e2ecase.COMPOSITOR:
        # A group that runs on a Wayland compositor needs weston and Qt's Wayland plugin.
        missing += pelk_e2e.missing_wayland_tools()
    if missing:
        print(f"SKIPPED: group {args.group} needs {', '.join(missing)}; install them "
              "(scripts/deps.sh) to run it")
        return 77
    loader = unittest.TestLoader()
    if args.cases:
        suite = loader.loadTestsFromNames(args.cases, module)
    else:
        suite = loader.loadTestsFromModule(module)

    signal.signal(signal.SIGALRM, _on_deadline)
    signal.signal(signal.SIGTERM, _on_term)
    signal.alarm(GROUP_DEADLINE)
    result = None
    try:
        result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    finally:
        signal.alarm(0)
        e2ecase.stop_shared_session(show_logs=result is None or not result.wasSuccessful())
    if result.wasSuccessful() and result.testsRun and len(result.skipped) == result.testsRun:
        reasons = sorted({reason for _, reason in result.skipped})
        print(f"SKIPPED: every case of group {args.group} was skipped: " + "; ".join(reasons))
        return 77
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
