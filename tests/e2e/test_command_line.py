# SPDX-License-Identifier: GPL-3.0-or-later
"""Qt's own command-line options do nothing: the program ignores its whole command line."""

import pyatspi

from e2ecase import SessionCase
from pelk_e2e import MAIN_TITLE


class QtOptionsIgnored(SessionCase):
    def test_options(self):
        rows = [
            # Mirrored, the menu bar would run from the right: Help left of File.
            ("reverse", ["-reverse"]),
            # On the offscreen platform no window would come on the display.
            ("platform", ["-platform", "offscreen"]),
            ("style_and_file", ["-style", "windows", "notes.txt"]),
        ]
        for name, args in rows:
            with self.subTest(name):
                app = self.session.launch(args=args).ready()
                self.assertEqual(app.title(), MAIN_TITLE)
                def x_of(name):
                    item = app.find(name, role=pyatspi.ROLE_MENU_ITEM)
                    return item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x

                self.assertLess(x_of("File"), x_of("Help"), "the window is mirrored")
                app.close_request()
                self.assertEqual(app.wait_exit(), 0)
