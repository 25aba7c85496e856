# SPDX-License-Identifier: GPL-3.0-or-later
"""Save through the real Save As dialog, and what the settings file keeps of it at exit."""

import os
import re
import unittest

import pyatspi

import e2ecase
from e2ecase import SessionCase
from pelk_e2e import APP_TITLE, SETTINGS_NAME

SAVE_AS = re.escape("File Save As")


class SaveAs(SessionCase):
    def save_as(self, app, path):
        """Ctrl+S, then the name typed into the dialog and Enter."""
        self.session.focus(app.wid)
        self.session.key("ctrl+s")
        dialog = self.session.wait_window(SAVE_AS, app.pid)
        self.session.focus(dialog)
        fields = app.find_all(lambda acc: _is_text(acc) and _text(acc) == "Pelk")
        self.assertTrue(fields, "the Save As dialog should offer the name Pelk")
        self.session.key("ctrl+a")
        self.session.type_text(path)
        self.session.key("Return")
        self.session.wait_no_window(SAVE_AS, app.pid)
        self.session.focus(app.wid)

    def test_save_makes_an_empty_file_and_a_recent_entry(self):
        app = self.start()
        docs = os.path.join(app.home, "docs")
        os.makedirs(docs)
        path = os.path.join(docs, "dipole40")
        self.save_as(app, path)
        self.assertTrue(os.path.isfile(path), f"{path} was not made")
        self.assertEqual(os.path.getsize(path), 0)
        self.assertEqual(app.title(), APP_TITLE + " - DIPOLE40")
        self.session.key("alt+f", "x")
        self.assertEqual(app.wait_exit(), 0)
        with open(app.settings_path, encoding="utf-8") as f:
            settings = f.read()
        self.assertRegex(settings, re.compile(r"^\[Recent File List\]$", re.M))
        self.assertRegex(settings, re.compile(r"^File1=" + re.escape(path) + r"$", re.M))

    def test_cancel_changes_nothing(self):
        app = self.start()
        self.session.key("ctrl+s")
        dialog = self.session.wait_window(SAVE_AS, app.pid)
        self.session.focus(dialog)
        self.session.key("Escape")
        self.session.wait_no_window(SAVE_AS, app.pid)
        self.assertEqual(app.title(), APP_TITLE + " - Pelk")
        app.close_request()
        self.assertEqual(app.wait_exit(), 0)
        self.assertFalse(os.path.exists(os.path.join(app.config, SETTINGS_NAME)))


def _is_text(acc):
    try:
        acc.queryText()
        return acc.getState().contains(pyatspi.STATE_EDITABLE)
    except NotImplementedError:
        return False


def _text(acc):
    return acc.queryText().getText(0, -1)
