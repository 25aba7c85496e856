# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's boxes: the length check's message and the About box, each opened and closed
with real keys and clicks."""

import re

import pyatspi

from e2ecase import SessionCase
from pelk_e2e import APP_TITLE, FREQUENCY, LENGTH, RESULT, wait_for

# Where the focus goes once a box has closed, and where a box opens, are the window
# manager's doing as much as the program's.
WINDOW_MANAGER = True

MESSAGE = "Please enter a number."
LADDER_7_15_135 = "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9"
BOX_TITLE = re.escape(APP_TITLE)
ABOUT_TITLE = re.escape("About Pelk")


class LengthMessage(SessionCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.app = cls.session.launch().ready()

    def message_box(self):
        """Waits for the message box; returns its window and its accessible dialog."""
        wid = self.session.wait_window(BOX_TITLE, self.app.pid)
        label = self.app.find(MESSAGE)
        box = label
        while box is not None and box.name != APP_TITLE:
            box = box.parent
        self.assertIsNotNone(box, "the message should sit in a box captioned " + APP_TITLE)
        return wid, box

    def assert_focus_in_length(self, text):
        # The window manager hands the focus back to the main window once the box is gone.
        field = self.app.field(LENGTH)
        wait_for("the length field to hold the focus after the message",
                 lambda: self.app.has_state(field, pyatspi.STATE_FOCUSED))
        self.assertEqual(field.queryText().getText(0, -1), text)
        if text:
            selection = field.queryText()
            self.assertEqual(selection.getNSelections(), 1)
            self.assertEqual(tuple(selection.getSelection(0)), (0, len(text)),
                             "all of the length text should be selected")

    def test_rejected_length(self):
        def close_by_enter(wid, box):
            self.session.focus(wid)
            self.session.key("Return")

        def close_by_click(wid, box):
            self.app.click(self.app.find("OK", role=pyatspi.ROLE_PUSH_BUTTON, node=box))

        # name, how the text goes wrong (keys after the field reads "135"), the text left,
        # how the box is closed
        cases = [
            ("letter_after_number", ["End", "x"], "135x", close_by_enter),
            ("text_deleted", ["ctrl+a", "BackSpace"], "", close_by_click),
            ("blank_between_digits", ["Left", "space"], "13 5", close_by_enter),
        ]
        for name, keys, left, close in cases:
            with self.subTest(name):
                self.app.set_field(FREQUENCY, "7.15")
                self.app.set_field(LENGTH, "135")
                self.app.wait_text(LENGTH, "135")
                self.session.key(*keys)
                wid, box = self.message_box()
                close(wid, box)
                self.session.wait_no_window(BOX_TITLE, self.app.pid)
                self.assert_focus_in_length(left)
                # Typing now replaces the rejected text; Enter computes with it.
                self.session.type_text("135")
                self.session.key("Return")
                self.app.wait_text(RESULT, LADDER_7_15_135)
                self.assertEqual(self.session.windows(BOX_TITLE, self.app.pid), [],
                                 "no message for an accepted length")


class AboutBox(SessionCase):
    def test_open_and_close(self):
        app = self.start()
        app.set_field(FREQUENCY, "7.15")
        app.set_field(LENGTH, "135")
        self.session.key("Return")
        app.wait_text(RESULT, LADDER_7_15_135)

        def by_key(key):
            return lambda wid: self.session.key(key)

        def by_close_request(wid):
            self.session.x11.close_request([wid])

        def by_click(wid):
            box = app.find("About Pelk")
            app.click(app.find("OK", role=pyatspi.ROLE_PUSH_BUTTON, node=box))

        places = set()
        for name, close in [("escape", by_key("Escape")), ("enter", by_key("Return")),
                            ("space", by_key("space")), ("window_close", by_close_request),
                            ("ok_click", by_click)]:
            with self.subTest(name):
                self.session.focus(app.wid)
                self.session.key("alt+h", "a")
                wid = self.session.wait_window(ABOUT_TITLE, app.pid)
                self.session.focus(wid)
                places.add(self.session.xdotool("getwindowgeometry", str(wid)).stdout
                           .split("\n")[1])
                close(wid)
                self.session.wait_no_window(ABOUT_TITLE, app.pid)
                self.assertIsNone(app.proc.poll(), "closing the box must not end the program")
                self.assertEqual(app.text(RESULT), LADDER_7_15_135)
                self.assertEqual(app.text(LENGTH), "135.")
        self.assertEqual(len(places), 1, f"the box should open in one place, saw {places}")

    def test_main_window_keys_do_nothing_while_open(self):
        app = self.start()
        self.session.key("alt+h", "a")
        wid = self.session.wait_window(ABOUT_TITLE, app.pid)
        self.session.focus(wid)
        self.session.key("alt+f", "x", "ctrl+s", "F1")
        self.assertIsNone(app.proc.poll(), "File > Exit must not be reachable from the box")
        self.assertEqual(self.session.windows(ABOUT_TITLE, app.pid), [wid])
        self.session.key("Escape")
        self.session.wait_no_window(ABOUT_TITLE, app.pid)
        self.assertEqual(self.session.windows("File Save As", app.pid), [])
        self.assertIsNone(app.proc.poll())
