# SPDX-License-Identifier: GPL-3.0-or-later
"""The program against what else may sit in its configuration folder: Qt's file dialogs keep
nothing there (and a pipe where Qt's own state file would be stops nothing), a folder the
program has to make is private, and a lock that another program holds does not keep the
program from ending."""

import fcntl
import os
import re
import stat

from e2ecase import SessionCase
from pelk_e2e import SETTINGS_NAME

OPEN = re.escape("File Open")
SAVE_AS = re.escape("File Save As")
LOCK_NAME = SETTINGS_NAME + ".lock"


class ConfigurationFolder(SessionCase):
    def launch(self, home, config):
        return self.session.launch(home=home, config=config, accessible=False).ready()

    def dialog(self, app, key, title):
        """Opens a file dialog with its key; returns its window, with the focus in it."""
        self.session.focus(app.wid)
        self.session.key(key)
        dialog = self.session.wait_window(title, app.pid)
        self.session.focus(dialog)
        return dialog

    def cancel(self, app, key, title):
        self.dialog(app, key, title)
        self.session.key("Escape")
        self.session.wait_no_window(title, app.pid)

    def save_as(self, app, path):
        self.dialog(app, "ctrl+s", SAVE_AS)
        self.session.key("ctrl+a")
        self.session.type_text(path)
        self.session.key("Return")
        self.session.wait_no_window(SAVE_AS, app.pid)

    def quit(self, app):
        self.session.focus(app.wid)
        app.close_request()
        self.assertEqual(app.wait_exit(), 0)

    def test_dialogs_leave_only_the_settings_file(self):
        # The configuration folder and its parent do not exist yet: what the program makes
        # for its settings is private, and the dialogs make nothing.
        home, dot_config = self.session.new_home()
        config = os.path.join(dot_config, "made", "by-pelk")
        for run in range(2):
            with self.subTest(run=run):
                saved = os.path.join(home, f"dipole-{run}")
                app = self.launch(home, config)
                self.cancel(app, "ctrl+o", OPEN)
                self.cancel(app, "ctrl+s", SAVE_AS)
                self.save_as(app, saved)
                self.cancel(app, "ctrl+o", OPEN)
                self.quit(app)
                self.assertTrue(os.path.isfile(saved))
                for folder in (config, os.path.dirname(config)):
                    self.assertEqual(stat.S_IMODE(os.stat(folder).st_mode), 0o700,
                                     f"{folder} should be private")
                self.assertEqual(sorted(os.listdir(config)), [SETTINGS_NAME, LOCK_NAME])
                self.assertEqual(os.listdir(dot_config), ["made"])
                with open(os.path.join(config, SETTINGS_NAME), encoding="utf-8") as f:
                    self.assertRegex(f.read(), re.compile("^File1=" + re.escape(saved) + "$",
                                                          re.M))

    def test_pipe_as_qt_state_file_stops_no_dialog(self):
        home, config = self.session.new_home()
        pipe = os.path.join(config, "QtProject.conf")
        os.mkfifo(pipe, 0o600)
        app = self.launch(home, config)
        self.cancel(app, "ctrl+o", OPEN)
        self.cancel(app, "ctrl+s", SAVE_AS)
        self.quit(app)
        self.assertTrue(stat.S_ISFIFO(os.lstat(pipe).st_mode))
        self.assertEqual(os.listdir(config), ["QtProject.conf"])


class HeldLock(SessionCase):
    def test_program_ends_while_another_holds_the_lock(self):
        # Something to write at exit; another program holds the lock for good. The window
        # goes and the program ends as usual, leaving the file as it was.
        home, config = self.session.new_home()
        path = os.path.join(config, SETTINGS_NAME)
        content = b"[Recent File List]\nFile1=/home/ham/a\nFile2=/home/ham/b\n[Settings]\n" \
                  b"PreviewPages=3\n"
        with open(path, "wb") as f:
            f.write(content)
        lock = os.open(os.path.join(config, LOCK_NAME), os.O_RDWR | os.O_CREAT, 0o600)
        try:
            fcntl.flock(lock, fcntl.LOCK_EX)
            app = self.session.launch(home=home, config=config, accessible=False)
            app.wait_main_window()
            app.close_request()
            self.assertEqual(app.wait_exit(), 0)
        finally:
            os.close(lock)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), content)
