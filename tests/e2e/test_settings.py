# SPDX-License-Identifier: GPL-3.0-or-later
"""The settings file under faults: whatever state the file or its folder is in, the program
starts, shows its window, ends with code 0 and leaves the file as whole as it found it."""

import os
import random
import re
import stat

from e2ecase import SessionCase
from pelk_e2e import MAIN_TITLE, SETTINGS_NAME

UNPRIVILEGED = 65534  # nobody: permissions do not hold back root, so root tests as nobody
LOCK_NAME = SETTINGS_NAME + ".lock"  # the advisory lock beside the file, made by a writer


def recent_section(*paths, pages=None):
    text = "[Recent File List]\n" + "".join(f"File{i}={p}\n" for i, p in enumerate(paths, 1))
    if pages is not None:
        text += f"[Settings]\nPreviewPages={pages}\n"
    return text.encode()


def binary_bytes():
    rng = random.Random(20240601)
    blob = bytes(rng.randrange(256) for _ in range(64 * 1024))
    # Fragments that look like the file's own lines, between the noise.
    return blob + b"\n[Recent File List]\x00File1=/a\x00\r\n" + blob[:4096]


def huge_bytes():
    filler = b"".join(b"[Section%d]\nkey=value %d\n; a comment\n" % (i, i) for i in range(20000))
    text = filler * (40 * 1024 * 1024 // len(filler) + 1)
    return text + recent_section("/home/ham/dipole-40m", pages=3)


def long_lines_bytes():
    return (b"; " + b"x" * (2 * 1024 * 1024) + b"\n" +
            b"[Recent File List]\n" +
            b"File1=/home/ham/" + b"d" * 300 + b"\n" +
            b"File2=/home/ham/" + b"e" * 100000 + b"\n" +
            b"[" + b"s" * 100000 + b"]\n" +
            b"key=" + b"v" * 1000000 + b"\n" +
            b"[Settings]\nPreviewPages=3\n")


class FaultyFiles(SessionCase):
    def run_once(self, app):
        """Waits for the window, closes it as a window manager would, returns the exit code."""
        app.wait_main_window()
        self.assertEqual(app.title(), MAIN_TITLE)
        app.close_request()
        return app.wait_exit()

    def launch_plain(self, **kw):
        return self.session.launch(accessible=False, **kw)

    def assertFolder(self, folder, names):
        present = set(os.listdir(folder)) - {LOCK_NAME}
        self.assertEqual(present, set(names), f"files left in {folder}")

    def test_damaged_files_are_left_whole(self):
        # name, file content, expected content after the run (None: unchanged)
        cases = [
            ("binary", binary_bytes()),
            ("huge", huge_bytes()),
            ("long_lines_and_values", long_lines_bytes()),
            ("value_over_259_characters", recent_section("/home/ham/" + "p" * 300, "/b")),
            ("no_newline_at_end", b"[Recent File List]\nFile1=/home/ham/x"),
            ("crlf_lines", b"[Recent File List]\r\nFile1=/home/ham/x\r\nFile2=/y\r\n"),
            ("empty", b""),
        ]
        for name, content in cases:
            with self.subTest(name):
                home, config = self.session.new_home()
                path = os.path.join(config, SETTINGS_NAME)
                with open(path, "wb") as f:
                    f.write(content)
                app = self.launch_plain(home=home, config=config)
                self.assertEqual(self.run_once(app), 0, "exit code")
                with open(path, "rb") as f:
                    after = f.read()
                self.assertEqual(len(after), len(content), "the file changed its length")
                self.assertTrue(after == content, "the file's bytes changed")
                self.assertFolder(config, [SETTINGS_NAME])

    def test_settings_path_is_a_directory(self):
        home, config = self.session.new_home()
        path = os.path.join(config, SETTINGS_NAME)
        os.mkdir(path)
        with open(os.path.join(path, "inside"), "wb") as f:
            f.write(b"kept")
        app = self.launch_plain(home=home, config=config)
        self.assertEqual(self.run_once(app), 0)
        self.assertTrue(os.path.isdir(path))
        self.assertEqual(os.listdir(path), ["inside"])
        with open(os.path.join(path, "inside"), "rb") as f:
            self.assertEqual(f.read(), b"kept")

    def as_user(self):
        return UNPRIVILEGED if os.geteuid() == 0 else None

    def test_unreadable_file(self):
        user = self.as_user()
        home, config = self.session.new_home(owner=user)
        path = os.path.join(config, SETTINGS_NAME)
        content = recent_section("/home/ham/dipole", pages=3)
        with open(path, "wb") as f:
            f.write(content)
        if user is not None:
            os.chown(path, user, user)
        os.chmod(path, 0)
        app = self.launch_plain(home=home, config=config, as_user=user)
        self.assertEqual(self.run_once(app), 0)
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0)
        with open(path, "rb") as f:  # we may still read it
            self.assertEqual(f.read(), content)
        self.assertFolder(config, [SETTINGS_NAME])

    def test_read_only_folder(self):
        # The file asks to be written again at exit (a recent file and a page count), but
        # the folder takes no new file: the program still ends normally, the old file whole.
        user = self.as_user()
        home, config = self.session.new_home(owner=user)
        path = os.path.join(config, SETTINGS_NAME)
        content = b"; kept\n" + recent_section("/home/ham/dipole", pages=3) + b"[Other]\na=1\n"
        with open(path, "wb") as f:
            f.write(content)
        if user is not None:
            os.chown(path, user, user)
        os.chmod(config, 0o555)
        try:
            app = self.launch_plain(home=home, config=config, as_user=user)
            self.assertEqual(self.run_once(app), 0)
        finally:
            os.chmod(config, 0o755)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), content)
        self.assertFolder(config, [SETTINGS_NAME])

    def test_missing_folder(self):
        home, config = self.session.new_home()
        missing = os.path.join(config, "not", "there")
        app = self.launch_plain(home=home, config=missing)
        self.assertEqual(self.run_once(app), 0)
        self.assertFalse(os.path.exists(os.path.join(config, "not")),
                         "nothing to write, so no folder should be made")


class ManyCopies(SessionCase):
    """Copies that start and exit at the same moment, all on one settings file."""

    SEED = (b"; settings shared by several copies\n" +
            b"".join(b"[Band%d]\nnote=%s\n" % (i, b"n" * 200) for i in range(4000)) +
            recent_section("/home/ham/a", "/home/ham/b", "/home/ham/c", "/home/ham/d",
                           pages=3) +
            b"[Tail]\nend=1\n")

    def run_copies(self, count, config, home):
        apps = [self.session.launch(home=home, config=config, accessible=False)
                for _ in range(count)]
        windows = [app.wait_main_window() for app in apps]
        self.session.x11.close_request(windows)
        return [app.wait_exit() for app in apps]

    def test_copies_exit_at_once(self):
        # What one copy alone leaves in the file is what any number of them must leave.
        home, config = self.session.new_home()
        path = os.path.join(config, SETTINGS_NAME)
        with open(path, "wb") as f:
            f.write(self.SEED)
        self.assertEqual(self.run_copies(1, config, home), [0])
        with open(path, "rb") as f:
            expected = f.read()
        self.assertIn(b"[Tail]\nend=1\n", expected)
        self.assertRegex(expected.decode(), re.compile(r"^File1=/home/ham/a$", re.M))

        for count in (2, 4, 6):
            for round_ in range(2):
                with self.subTest(copies=count, round=round_):
                    with open(path, "wb") as f:
                        f.write(self.SEED)
                    self.assertEqual(self.run_copies(count, config, home), [0] * count)
                    with open(path, "rb") as f:
                        after = f.read()
                    self.assertEqual(len(after), len(expected))
                    self.assertTrue(after == expected, "the file is not what one copy writes")
                    present = set(os.listdir(config)) - {LOCK_NAME}
                    self.assertEqual(present, {SETTINGS_NAME})
