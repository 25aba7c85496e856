# SPDX-License-Identifier: GPL-3.0-or-later
"""Base class of the end-to-end test cases. One Session serves every case of a run: the
accessibility client in this process stays bound to the first session bus it meets."""

import os
import unittest

import pelk_e2e

PROGRAM = None  # set by run_e2e.py
CLIPBOARD = None
WINDOW_MANAGER = False  # the group's module says WINDOW_MANAGER = True to run under openbox
# The group's module says COMPOSITOR = "headless" or "nested" to run on a Wayland compositor.
COMPOSITOR = None
_session = None


def shared_session():
    global _session
    if _session is None:
        _session = pelk_e2e.Session(PROGRAM, CLIPBOARD, window_manager=WINDOW_MANAGER,
                                    compositor=COMPOSITOR).start()
    return _session


def stop_shared_session(show_logs=False):
    global _session
    if _session is not None:
        if show_logs:
            _session.print_logs()
        _session.stop()
        _session = None


class SessionCase(unittest.TestCase):
    session = None

    @classmethod
    def setUpClass(cls):
        cls.session = shared_session()

    @classmethod
    def tearDownClass(cls):
        for app in list(cls.session.apps):
            app.kill()

    def setUp(self):
        self._apps_before = list(self.session.apps)

    def tearDown(self):
        # A case that failed half-way must not leave its program running into the next one;
        # programs the class started for all its cases stay.
        for app in list(self.session.apps):
            if app not in self._apps_before:
                app.kill()

    def start(self, **kw):
        """Starts the program with a fresh HOME and waits until its form can be driven."""
        return self.session.launch(**kw).ready()

    def read_settings(self, app):
        with open(app.settings_path, "rb") as f:
            return f.read()

    def assertNoSettingsFile(self, app):
        self.assertFalse(os.path.lexists(app.settings_path),
                         f"a settings file was left at {app.settings_path}")
