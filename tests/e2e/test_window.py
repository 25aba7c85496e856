# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up and exit of the program: the window as it first shows, and every way out."""

import os

import pyatspi

from e2ecase import SessionCase
from pelk_e2e import FREQUENCY, LADDER, LENGTH, MAIN_TITLE, RESULT, TWINLEAD, wait_for


class StartAndExit(SessionCase):
    def test_first_window(self):
        app = self.start()
        self.assertEqual(app.title(), MAIN_TITLE)
        self.assertEqual(app.text(FREQUENCY), "")
        self.assertEqual(app.text(LENGTH), "0.")
        self.assertEqual(app.text(RESULT), "")
        self.assertTrue(app.has_state(app.find(LADDER), pyatspi.STATE_CHECKED))
        self.assertFalse(app.has_state(app.find(TWINLEAD), pyatspi.STATE_CHECKED))
        compute = app.find("Compute", role=pyatspi.ROLE_PUSH_BUTTON)
        self.assertTrue(app.has_state(compute, pyatspi.STATE_FOCUSED),
                        "the Compute button should hold the focus at start")
        app.close_request()
        self.assertEqual(app.wait_exit(), 0)

    def test_exit_without_open_or_save_leaves_no_settings_file(self):
        def menu_keys(app):
            self.session.key("alt+f", "x")

        def menu_clicks(app):
            app.click(app.find("File", role=pyatspi.ROLE_MENU_ITEM))
            app.click(app.find("Exit", role=pyatspi.ROLE_MENU_ITEM))

        def close_request(app):
            app.close_request()

        ways = [("alt_f_x", menu_keys), ("file_menu_exit", menu_clicks),
                ("window_close", close_request)]
        for name, close in ways:
            with self.subTest(name):
                app = self.start()
                # Something typed and computed changes nothing in the settings file.
                app.set_field(FREQUENCY, "7.15")
                app.set_field(LENGTH, "135")
                self.session.key("Return")
                app.wait_text(RESULT, "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9")
                close(app)
                self.assertEqual(app.wait_exit(), 0, "exit code")
                self.assertNoSettingsFile(app)
                self.assertEqual(sorted(os.listdir(app.config)), [],
                                 "the configuration folder should stay empty")


class FeedLineGroup(SessionCase):
    """The two feed-line buttons as a screen reader finds them: inside the "Xmission Line"
    group, which labels them, so the group is told when a button takes the focus."""

    def test_buttons_in_their_group(self):
        app = self.start()
        group = app.find("Xmission Line", role=pyatspi.ROLE_PANEL)
        buttons = [group.getChildAtIndex(i) for i in range(group.childCount)]
        self.assertEqual([(b.name, b.getRole()) for b in buttons],
                         [(LADDER, pyatspi.ROLE_RADIO_BUTTON),
                          (TWINLEAD, pyatspi.ROLE_RADIO_BUTTON)])
        form = group.parent
        self.assertNotIn(pyatspi.ROLE_RADIO_BUTTON,
                         [form.getChildAtIndex(i).getRole() for i in range(form.childCount)],
                         "a feed-line button is still a sibling of its group")
        for button in buttons:
            self.assertEqual(button.parent.name, "Xmission Line")
            labels = [r.getTarget(i).name for r in button.getRelationSet()
                      if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                      for i in range(r.getNTargets())]
            self.assertIn("Xmission Line", labels, f"{button.name} is not labelled by its group")
        # The buttons work as before from inside the group: a click selects one and clears
        # the other, and the button holds the focus.
        app.click(app.find(TWINLEAD, role=pyatspi.ROLE_RADIO_BUTTON))
        twinlead = app.find(TWINLEAD, role=pyatspi.ROLE_RADIO_BUTTON)
        wait_for("the twinlead button checked and focused",
                 lambda: app.has_state(twinlead, pyatspi.STATE_CHECKED) and
                 app.has_state(twinlead, pyatspi.STATE_FOCUSED))
        self.assertFalse(app.has_state(app.find(LADDER), pyatspi.STATE_CHECKED))
        app.close_request()
        self.assertEqual(app.wait_exit(), 0)
