"""Base class of the end-to-end test cases: one Session per test class."""

import os
import unittest

import pelk_e2e

PROGRAM = None  # set by run_e2e.py
CLIPBOARD = None


class SessionCase(unittest.TestCase):
    session = None

    @classmethod
    def setUpClass(cls):
        cls.session = pelk_e2e.Session(PROGRAM, CLIPBOARD).start()

    @classmethod
    def tearDownClass(cls):
        if cls.session is not None:
            cls.session.stop()
            cls.session = None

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
