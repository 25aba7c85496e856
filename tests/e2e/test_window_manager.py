# SPDX-License-Identifier: GPL-3.0-or-later
"""The program under a real window manager (openbox): where the focus goes after "Please enter
a number." when the window manager activates the main window again, and the start-up show
state as the window manager sees it."""

import re

import pyatspi

from e2ecase import SessionCase
from pelk_e2e import APP_TITLE, FREQUENCY, LENGTH, MAIN_TITLE, wait_for

WINDOW_MANAGER = True

MESSAGE = "Please enter a number."
BOX_TITLE = re.escape(APP_TITLE)


class FocusAfterMessage(SessionCase):
    """The length field holds "135x"; each cause raises the message again. After OK the
    window manager gives the main window back its activation, and the next key must go into
    the length field, never where the cause was."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.app = cls.session.launch().ready()

    def answer_message(self):
        self.session.wait_window(BOX_TITLE, self.app.pid)
        self.app.find(MESSAGE)
        # No focus is handed to the box here: openbox gives it to the new box itself.
        self.session.key("Return")
        self.session.wait_no_window(BOX_TITLE, self.app.pid)

    def wait_focus_in_length(self, text, selected):
        field = self.app.field(LENGTH)
        wait_for("the length field to hold the focus",
                 lambda: self.app.has_state(field, pyatspi.STATE_FOCUSED))
        self.assertEqual(field.queryText().getText(0, -1), text)
        selection = field.queryText()
        if selected:
            self.assertEqual(selection.getNSelections(), 1)
            self.assertEqual(tuple(selection.getSelection(0)), (0, len(text)))
        else:
            self.assertEqual(selection.getNSelections(), 0)

    def test_causes(self):
        def frequency_key():
            self.app.click(self.app.field(FREQUENCY))
            self.session.key("End", "5")

        def frequency_enter():
            self.app.click(self.app.field(FREQUENCY))
            self.session.key("Return")

        def compute_click():
            self.app.click(self.app.find("Compute", role=pyatspi.ROLE_PUSH_BUTTON))

        def file_compute():
            self.app.click(self.app.field(FREQUENCY))
            self.session.key("alt+f", "c")

        # name, cause, length text after OK (Compute writes the last accepted length
        # back), whether it is all selected
        cases = [
            ("key_in_frequency_field", frequency_key, "135x", True),
            ("enter_in_frequency_field", frequency_enter, "135.", False),
            ("click_on_compute", compute_click, "135.", False),
            ("file_compute_by_keys", file_compute, "135.", False),
        ]
        for name, cause, text, selected in cases:
            with self.subTest(name):
                self.app.set_field(FREQUENCY, "7.15")
                self.app.set_field(LENGTH, "135")
                self.app.wait_text(LENGTH, "135")
                self.session.key("End", "x")
                self.answer_message()
                self.wait_focus_in_length("135x", True)

                cause()
                self.answer_message()
                self.wait_focus_in_length(text, selected)
                # The next key goes to the length field: no message, and the text mended.
                self.session.type_text("1")
                self.app.wait_text(LENGTH, "1" if selected else text + "1")
                self.assertEqual(self.session.windows(BOX_TITLE, self.app.pid), [])


class ShowState(SessionCase):
    """AFX_SHOWCMD as the window manager records it: WM_STATE and _NET_WM_STATE of the main
    window, read with xprop."""

    def main_window_any_state(self, app):
        """The main window, mapped or not (an iconic window is not mapped)."""
        def find():
            out = self.session.xdotool("search", "--all", "--pid", str(app.pid), "--name",
                                       f"^{re.escape(MAIN_TITLE)}$")
            return [int(w) for w in out.stdout.split()]
        return wait_for("the main window", lambda: (find() or [None])[0])

    def states(self, wid):
        text = self.session.xprop("-id", str(wid), "WM_STATE", "_NET_WM_STATE")
        found = re.search(r"window state: (\w+)", text)
        net = re.search(r"_NET_WM_STATE\(ATOM\) = (.*)", text)
        return (found.group(1) if found else None,
                set(net.group(1).split(", ")) if net else set())

    def test_start_states(self):
        rows = [
            ("minimized", "Iconic", {"_NET_WM_STATE_HIDDEN"}, set()),
            ("2", "Iconic", {"_NET_WM_STATE_HIDDEN"}, set()),
            ("maximized", "Normal",
             {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"},
             {"_NET_WM_STATE_HIDDEN"}),
            ("normal", "Normal", set(),
             {"_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED_VERT"}),
            (None, "Normal", set(), {"_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED_VERT"}),
        ]
        for value, wm_state, present, absent in rows:
            with self.subTest(value or "unset"):
                app = self.session.launch(env={"AFX_SHOWCMD": value})
                wid = self.main_window_any_state(app)
                seen = []

                def settled():
                    seen[:] = [self.states(wid)]
                    state, net = seen[0]
                    return state == wm_state and present <= net and not (absent & net)

                try:
                    wait_for(f"WM_STATE {wm_state} with {sorted(present)}", settled)
                except AssertionError:
                    self.fail(f"AFX_SHOWCMD={value}: the window manager has {seen}")
                # It stays so: nothing later in the start-up undoes it.
                app.field(FREQUENCY)
                self.assertTrue(settled(), f"AFX_SHOWCMD={value}: later {seen}")
                app.kill()
