# SPDX-License-Identifier: GPL-3.0-or-later
"""Keys in the form's fields: the key table's cut, copy, paste and undo keys do nothing there
(the clipboard and the field stay as they were), while the ordinary editing keys still edit."""

import pyatspi

from e2ecase import SessionCase
from pelk_e2e import FREQUENCY, LENGTH, MAIN_TITLE

SENTINEL = "clipboard-before-the-test"
TABLE_KEYS = ["ctrl+c", "ctrl+Insert", "ctrl+x", "shift+Delete", "ctrl+v", "shift+Insert",
              "ctrl+z", "alt+BackSpace"]


class FieldKeys(SessionCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.app = cls.session.launch().ready()

    def settle(self, name, text):
        """Appends a digit and waits for it: every key sent before has then been handled."""
        self.session.key("End", "9")
        self.app.wait_text(name, text + "9")
        self.session.key("BackSpace")
        self.app.wait_text(name, text)

    def test_table_keys_leave_field_and_clipboard_alone(self):
        holder = self.session.hold_clipboard(SENTINEL)
        self.assertEqual(self.session.clipboard_text(), SENTINEL)
        for name, text in [(FREQUENCY, "7.15"), (LENGTH, "135")]:
            for key in TABLE_KEYS:
                with self.subTest(field=name, key=key):
                    if holder.poll() is not None:  # an earlier key took it: start again
                        holder = self.session.hold_clipboard(SENTINEL)
                    self.app.set_field(name, text)
                    self.app.wait_text(name, text)
                    self.session.key("ctrl+a", key)
                    self.settle(name, text)
                    self.assertIsNone(holder.poll(), f"{key} took the clipboard")
                    self.assertEqual(self.session.clipboard_text(), SENTINEL)

    def test_editing_keys_still_edit(self):
        self.app.set_field(FREQUENCY, "7.15")
        self.app.wait_text(FREQUENCY, "7.15")
        self.session.key("BackSpace")
        self.app.wait_text(FREQUENCY, "7.1")
        self.session.key("Home", "Delete")
        self.app.wait_text(FREQUENCY, ".1")
        self.session.key("ctrl+a", "BackSpace")
        self.app.wait_text(FREQUENCY, "")

    def test_escape_f1_and_pane_keys_do_nothing(self):
        self.app.set_field(LENGTH, "135")
        self.app.wait_text(LENGTH, "135")
        for key in ["Escape", "F1", "F6", "shift+F6"]:
            with self.subTest(key):
                self.session.key(key)
                self.settle(LENGTH, "135")
                self.assertTrue(self.app.focused(LENGTH), f"{key} moved the focus")
                self.assertIsNone(self.app.proc.poll())
                windows = self.session.windows(".*", self.app.pid)
                self.assertEqual([self.session.window_title(w) for w in windows], [MAIN_TITLE])
                self.assertFalse(self.app.has_state(
                    self.app.find("Compute", role=pyatspi.ROLE_PUSH_BUTTON),
                    pyatspi.STATE_FOCUSED))
