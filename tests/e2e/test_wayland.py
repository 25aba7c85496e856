# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on a Wayland compositor (weston without a screen or input devices): its start-up
show state and its identity as the compositor sees them, read from weston's scene graph. A
minimised window is in no layer of the scene; a maximised one fills the output (the harness's
weston has no panel)."""

import glob
import os
import re

from e2ecase import SessionCase
from pelk_e2e import FREQUENCY, MAIN_TITLE, wait_for

COMPOSITOR = "headless"

HERE = os.path.dirname(os.path.abspath(__file__))


def desktop_entry_name():
    entries = glob.glob(os.path.join(HERE, "..", "..", "res", "*.desktop"))
    assert len(entries) == 1, f"expected one desktop entry in res/, found {entries}"
    return os.path.basename(entries[0])[: -len(".desktop")]


class Wayland(SessionCase):
    def output_box(self):
        backgrounds = [v for v in self.session.scene() if v.role == "background"]
        self.assertTrue(backgrounds, "the compositor shows no output")
        return backgrounds[0].box

    def test_start_states(self):
        # AFX_SHOWCMD, what the compositor shows: "minimized" (no view), "maximized" (a view
        # as wide as the output, down to its bottom) or "normal" (a narrower view)
        rows = [
            ("minimized", "minimized"),
            ("2", "minimized"),
            ("maximized", "maximized"),
            ("normal", "normal"),
            (None, "normal"),
        ]
        out_x1, _, out_x2, out_y2 = self.output_box()
        for value, shown in rows:
            with self.subTest(value or "unset"):
                # The client's protocol log says when the program asked to be minimised.
                env = {"AFX_SHOWCMD": value,
                       "WAYLAND_DEBUG": "client" if shown == "minimized" else None}
                app = self.session.launch(env=env)
                app.field(FREQUENCY)
                seen = []

                def settled():
                    seen[:] = [app.view()]
                    view = seen[0]
                    if shown == "minimized":
                        return view is None and "set_minimized()" in app.log_text()
                    if view is None:
                        return False
                    x1, _, x2, y2 = view.box
                    full = (x1, x2, y2) == (out_x1, out_x2, out_y2)
                    return full if shown == "maximized" else x2 - x1 < out_x2 - out_x1

                try:
                    wait_for(f"the window {shown}", settled)
                except AssertionError:
                    self.fail(f"AFX_SHOWCMD={value}: the compositor shows {seen}")
                if shown == "minimized":
                    # Asked once the window had its first picture: a request before it is
                    # one the compositor drops.
                    log = app.log_text()
                    first_picture = re.search(r"-> wl_surface@\d+\.attach\(wl_buffer", log)
                    self.assertIsNotNone(first_picture, "the window never had a picture")
                    self.assertGreater(log.find("set_minimized()"), first_picture.start(),
                                       "minimising was asked before the first picture")
                # It stays so: nothing later in the start-up undoes it.
                app.field(FREQUENCY)
                self.assertTrue(settled(), f"AFX_SHOWCMD={value}: later {seen}")
                app.kill()

    def test_identity(self):
        # The compositor knows the window by the desktop entry's name (xdg_toplevel app_id),
        # so docks match it to the entry's icon; the title is the window's own.
        app = self.session.launch()
        app.wait_main_window()
        view = app.view()
        self.assertEqual(view.app_id, desktop_entry_name())
        self.assertEqual(view.title, MAIN_TITLE)
        app.kill()
