# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on a Wayland compositor, driven by real keys and clicks: weston nested in the
X server (its screen a window there, its keyboard and pointer the X server's), since a
compositor without a screen has no input devices. The keys by their place with other
layouts (weston takes the X server's layout as setxkbmap changes it), a first calculation
and the ways out."""

import os

import pyatspi

import test_layouts
from e2ecase import SessionCase
from pelk_e2e import FREQUENCY, LENGTH, RESULT

COMPOSITOR = "nested"
TOOLS = ["setxkbmap"]


class KeyTableByPlace(test_layouts.KeyTableByPlace):
    def keep_clipboard(self):
        # A Wayland client may set the clipboard only while it holds the keyboard, which a
        # helper beside the program never does: the edit keys are held by the field's text
        # and selection here, the clipboard by the X11 group.
        return lambda: None


class Exit(SessionCase):
    def test_compute_then_exit(self):
        def menu_keys(app):
            self.session.key("alt+f", "x")

        def close_button(app):
            app.close_request()

        for name, close in [("alt_f_x", menu_keys), ("title_bar_close_button", close_button)]:
            with self.subTest(name):
                app = self.start()
                self.assertTrue(app.has_state(app.find("Compute", role=pyatspi.ROLE_PUSH_BUTTON),
                                              pyatspi.STATE_FOCUSED))
                app.set_field(FREQUENCY, "7.15")
                app.set_field(LENGTH, "135")
                self.session.key("Return")
                app.wait_text(RESULT, "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9")
                close(app)
                self.assertEqual(app.wait_exit(), 0, "exit code")
                self.assertNoSettingsFile(app)
                self.assertEqual(sorted(os.listdir(app.config)), [])
