# SPDX-License-Identifier: GPL-3.0-or-later
"""The key table with any keyboard layout: the keys are pressed by their place (X keycodes), as
a user with a Latin, a Cyrillic or a Greek layout presses them, and each must do what it does
with the US layout."""

import re

from e2ecase import SessionCase
from pelk_e2e import FREQUENCY, LENGTH, RESULT

TOOLS = ["setxkbmap"]

# X keycodes of the keys by their US names (the Linux input code + 8).
KEYCODE = {"a": 38, "c": 54, "n": 57, "o": 32, "s": 39, "v": 55, "x": 53, "z": 52}
SENTINEL = "clipboard-before-the-test"

# name, setxkbmap arguments, the letter the A key types
LAYOUTS = [
    ("us", ["us"], "a"),
    ("russian", ["ru"], "ф"),
    ("greek", ["gr"], "α"),
    ("russian_with_us_second", ["-layout", "ru,us"], "ф"),
]


class KeyTableByPlace(SessionCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.app = cls.session.launch().ready()

    def tearDown(self):
        self.layout(["us"])
        super().tearDown()

    def layout(self, args):
        out = self.session.run_tool(["setxkbmap", *args])
        self.assertEqual(out.returncode, 0, f"setxkbmap {args}: {out.stderr}")

    def press(self, *names, mods="ctrl"):
        for name in names:
            self.session.key(f"{mods}+{KEYCODE[name]}" if mods else str(KEYCODE[name]))

    def wait_dialog(self, title):
        wid = self.session.wait_window(re.escape(title), self.app.pid)
        self.session.focus(wid)
        self.session.key("Escape")
        self.session.wait_no_window(re.escape(title), self.app.pid)
        self.session.focus(self.app.wid)

    def keep_clipboard(self):
        """Gives the clipboard a text of its own; returns the check that it still has it."""
        holder = self.session.hold_clipboard(SENTINEL)

        def check():
            self.assertIsNone(holder.poll(), "an edit key took the clipboard")
            self.assertEqual(self.session.clipboard_text(), SENTINEL)

        return check

    def test_keys_by_place(self):
        clipboard_kept = self.keep_clipboard()
        for name, args, letter in LAYOUTS:
            with self.subTest(name):
                self.app.set_field(FREQUENCY, "7.15")
                self.app.set_field(LENGTH, "135")
                self.app.wait_text(LENGTH, "135")
                # Typed over the result line, which no exchange has read yet.
                self.app.set_field(RESULT, "typed over")
                self.app.wait_text(RESULT, "typed over")
                self.layout(args)
                # Ctrl+N renews the document: the form shows its values again, and the text
                # typed over the result line goes.
                self.press("n")
                self.app.wait_text(RESULT, "")

                # The program has the layout: the A key types its letter.
                self.app.click(self.app.field(FREQUENCY))
                self.session.key("End")
                self.press("a", mods=None)
                self.app.wait_text(FREQUENCY, "7.15" + letter)
                self.session.key("BackSpace")
                self.app.wait_text(FREQUENCY, "7.15")

                # The swallowed edit keys do nothing in a field: text, selection and
                # clipboard stay.
                length = self.app.text(LENGTH)  # as New wrote it back
                self.app.click(self.app.field(LENGTH))
                self.session.key("ctrl+a")
                self.press("c", "x", "v", "z")
                self.session.key("End", "9")
                self.app.wait_text(LENGTH, length + "9")
                self.session.key("BackSpace")
                clipboard_kept()

                # Ctrl+O and Ctrl+S open their dialogs.
                self.press("o")
                self.wait_dialog("File Open")
                self.press("s")
                self.wait_dialog("File Save As")
                self.layout(["us"])
