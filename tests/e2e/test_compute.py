# SPDX-License-Identifier: GPL-3.0-or-later
"""The calculation reached through the form: texts typed with real keys, the result line read
back from the result field."""

import pyatspi

from e2ecase import SessionCase
from pelk_e2e import FREQUENCY, LADDER, LENGTH, RESULT, TWINLEAD
from worked_examples import WORKED_EXAMPLES


def shown_length(text):
    """The length text as Compute writes it back, for the plain lengths of the worked
    examples: six significant digits, a point after a whole number ("135" gives "135.")."""
    shown = "%.6g" % float(text)
    return shown if "." in shown or "e" in shown else shown + "."


# name, frequency text, length text, feed line, result line, length text after Compute: the
# worked examples whose feed line a button selects.
ROWS = [(name, frequency, length, LADDER if line == 0 else TWINLEAD, result,
         shown_length(length))
        for name, frequency, length, line, result in WORKED_EXAMPLES if line >= 0]


class Calculation(SessionCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.app = cls.session.launch().ready()

    def enter(self, name, text):
        # A lone "-" is no number and the length check would say so: type the digits first,
        # then put the sign in front, so that every text on the way is accepted.
        if text.startswith("-"):
            self.app.set_field(name, text[1:])
            self.session.key("Home")
            self.session.type_text("-")
        else:
            self.app.set_field(name, text)

    def fill(self, frequency, length, line):
        self.app.click(self.app.find(line))
        self.enter(FREQUENCY, frequency)
        self.enter(LENGTH, length)

    def test_table_by_enter(self):
        for name, frequency, length, line, result, length_after in ROWS:
            with self.subTest(name):
                self.fill(frequency, length, line)
                self.session.key("Return")
                self.app.wait_text(RESULT, result)
                self.assertEqual(self.app.text(LENGTH), length_after)
                self.assertEqual(self.app.text(FREQUENCY), frequency)
                self.assertTrue(self.app.has_state(self.app.find(line), pyatspi.STATE_CHECKED))

    def test_enter_button_and_menu_give_the_same_line(self):
        result = "26.8  81.8  136.9  191.9  246.9  302.0  357.0  412.0"

        def enter():
            self.session.key("Return")

        def button():
            # A click where the button is on the screen; it must lie inside the window as
            # the window opens, which is sized to hold the whole form.
            self.app.click(self.app.find("Compute", role=pyatspi.ROLE_PUSH_BUTTON))

        def menu():
            self.session.key("alt+f", "c")

        for name, compute in [("enter", enter), ("compute_button", button),
                              ("file_compute", menu)]:
            with self.subTest(name):
                self.fill("7.15", "135", TWINLEAD)
                # Text typed into the result field is replaced by the next Compute.
                self.app.set_field(RESULT, "typed over")
                self.app.wait_text(RESULT, "typed over")
                compute()
                self.app.wait_text(RESULT, result)
