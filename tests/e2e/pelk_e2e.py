# SPDX-License-Identifier: GPL-3.0-or-later
"""Harness for the end-to-end tests: a private desktop session and the program running in it.

A Session is one virtual X server (Xvfb on a display it picks itself), one private session
bus and the accessibility bus launcher on it. Programs started in the session get their own
HOME and XDG_CONFIG_HOME, so each test sees its settings file alone. Input goes through
xdotool as real key and mouse events; the controls are read back through AT-SPI (pyatspi,
in this process, which must be Debian's /usr/bin/python3).

A Session may also run a Wayland compositor (weston, headless or nested in the X server) on
which the programs run instead; its windows are then read from weston's scene graph.

Every process the harness starts is remembered and ended by its pid; every wait has a hard
time bound and fails with a message saying what did not happen.
"""

import ctypes
import ctypes.util
import importlib.util
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

APP_TITLE = "Pelk Windows Application"
MAIN_TITLE = APP_TITLE + " - Pelk"
FREQUENCY = "Frequency ( MHz )"
LENGTH = "Dipole Length ( feet )"
RESULT = "Imax points (Current Loops) at (Ft.):"
LADDER = "450 ohm Ladder Line"
TWINLEAD = "300 ohm Twinlead"
SETTINGS_NAME = "pelk.ini"

# Bounds for waits. Generous: they only decide how long a broken program is waited for.
START_TIMEOUT = 30.0
STEP_TIMEOUT = 10.0
EXIT_TIMEOUT = 15.0

REQUIRED_TOOLS = ["Xvfb", "xdotool", "dbus-daemon", "dbus-send"]
# A Wayland session: Debian's weston, its debug client to read the compositor's scene, and
# Qt's Wayland platform plugin.
WAYLAND_TOOLS = ["weston", "weston-debug"]
QT_WAYLAND_PLUGIN_DIRS = ["/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms",
                          "/usr/lib/aarch64-linux-gnu/qt6/plugins/platforms",
                          "/usr/lib/qt6/plugins/platforms"]
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class Skip(Exception):
    """The session cannot be set up on this machine (a tool is missing)."""


class HarnessError(AssertionError):
    """Something the test waited for did not happen in time."""


class ProgramEnded(HarnessError):
    """The program under test ended while a test waited for it; waiting on is pointless."""


def missing_tools():
    missing = [t for t in REQUIRED_TOOLS if shutil.which(t) is None]
    if not os.access(BUS_LAUNCHER, os.X_OK):
        missing.append(BUS_LAUNCHER)
    if importlib.util.find_spec("pyatspi") is None:  # Debian's python3-pyatspi
        missing.append("python3-pyatspi")
    return missing


def missing_wayland_tools():
    missing = [t for t in WAYLAND_TOOLS if shutil.which(t) is None]
    if not any(os.path.exists(os.path.join(d, "libqwayland-generic.so"))
               for d in QT_WAYLAND_PLUGIN_DIRS):
        missing.append("qt6-wayland")
    return missing


def wait_for(what, predicate, timeout=STEP_TIMEOUT, interval=0.05):
    """Polls predicate until it returns a true value; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except ProgramEnded:
            raise
        except Exception as error:  # the tree can change under a query; retry until the bound
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise HarnessError(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


# ---------------------------------------------------------------------------------------
# Processes


def _children_of(pid):
    """Direct children of pid, from /proc."""
    kids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                stat = f.read().decode("latin-1")
        except OSError:
            continue
        # The command name may hold blanks and parentheses: the fields follow the last ')'.
        fields = stat[stat.rfind(")") + 2 :].split()
        if len(fields) > 1 and int(fields[1]) == pid:
            kids.append(int(entry))
    return kids


def descendants_of(pid):
    found, todo = [], [pid]
    while todo:
        for kid in _children_of(todo.pop()):
            found.append(kid)
            todo.append(kid)
    return found


def pid_alive(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            state = f.read().decode("latin-1")
    except OSError:
        return False
    return state[state.rfind(")") + 2 :].split()[0] != "Z"


def end_pid(pid, grace=3.0):
    """Ends one process by its pid: SIGTERM, then SIGKILL after grace seconds."""
    if not pid_alive(pid):
        return
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + grace
    while pid_alive(pid) and time.monotonic() < deadline:
        time.sleep(0.02)
    if pid_alive(pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def end_popen(proc, grace=3.0):
    """Ends a child started with Popen and everything it started, each by its pid."""
    if proc.poll() is None:
        for kid in reversed(descendants_of(proc.pid)):
            end_pid(kid, grace)
        end_pid(proc.pid, grace)
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        pass


def _die_with_parent():
    # A child of the harness gets SIGKILL should the harness itself be killed (by CTest's
    # time-out, say), so no X server or bus outlives a run.
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _become_subreaper():
    # Processes that leave their parent (double-forked bus services) are handed to this
    # process rather than to init, so they stay in our tree and are ended with the session.
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_CHILD_SUBREAPER = 36
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def _reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


# ---------------------------------------------------------------------------------------
# X11 through libX11, for what xdotool cannot do: the window manager's close request.


class _XClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


class X11:
    def __init__(self, display):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [
            ctypes.c_void_p,
            ctypes.c_ulong,
            ctypes.c_int,
            ctypes.c_long,
            ctypes.POINTER(_XEvent),
        ]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.dpy = self.lib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise HarnessError(f"cannot open X display {display}")

    def close_request(self, windows):
        """Sends WM_DELETE_WINDOW to each window at once, as a window manager's Close does."""
        protocols = self.lib.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        delete = self.lib.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        for wid in windows:
            ev = _XEvent()
            ev.xclient.type = 33  # ClientMessage
            ev.xclient.window = wid
            ev.xclient.message_type = protocols
            ev.xclient.format = 32
            ev.xclient.data[0] = delete
            ev.xclient.data[1] = 0  # CurrentTime
            self.lib.XSendEvent(self.dpy, wid, 0, 0, ctypes.byref(ev))
        self.lib.XSync(self.dpy, 0)

    def shut(self):
        if self.dpy:
            self.lib.XCloseDisplay(self.dpy)
            self.dpy = None


# ---------------------------------------------------------------------------------------
# The session


class Session:
    def __init__(self, program, clipboard_helper=None, window_manager=False, compositor=None):
        self.program = os.path.abspath(program)
        self.clipboard_helper = clipboard_helper
        self.window_manager = window_manager
        # None: the program runs on the X server. "headless": on a Wayland compositor with no
        # screen and no input devices; "nested": on one that shows its screen as a window on
        # the X server and takes its input from there, so xdotool drives it.
        self.compositor = compositor
        self.wayland_socket = None
        self.compositor_wid = None
        self.tmp = tempfile.mkdtemp(prefix="pelk-e2e-")
        os.chmod(self.tmp, 0o755)  # programs run as an unprivileged user must reach their HOME
        self.procs = []  # every Popen we started, ended in reverse order
        self.apps = []
        self.display = None
        self.bus_address = None
        self.x11 = None
        self._homes = 0
        self._launches = 0
        self._a11y = None

    # -- set-up and tear-down

    def start(self):
        _become_subreaper()
        missing = missing_tools()
        if missing:
            raise Skip("missing " + ", ".join(missing))
        try:
            self._start_x()
            if self.window_manager:
                self._start_window_manager()
            if self.compositor:
                self._start_compositor()
            self._start_bus()
            self._start_a11y()
            self.x11 = X11(self.display)
        except BaseException:
            self.stop()
            raise
        return self

    def _popen(self, args, env, log_name, **kw):
        log = open(os.path.join(self.tmp, log_name), "ab")
        proc = subprocess.Popen(
            args,
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=kw.pop("stdout", log),
            stderr=log,
            preexec_fn=_die_with_parent,
            **kw,
        )
        log.close()
        self.procs.append(proc)
        return proc

    def _start_x(self):
        read_end, write_end = os.pipe()
        proc = self._popen(
            [
                "Xvfb",
                "-displayfd",
                str(write_end),
                "-screen",
                "0",
                "1280x1024x24",
                "-nolisten",
                "tcp",
                "-noreset",
            ],
            self.base_env(with_display=False),
            "xvfb.log",
            pass_fds=(write_end,),
        )
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + START_TIMEOUT
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(left, 0))
            if not ready:
                os.close(read_end)
                raise HarnessError("Xvfb did not report its display in time")
            chunk = os.read(read_end, 16)
            if not chunk:
                os.close(read_end)
                raise HarnessError(f"Xvfb ended (code {proc.poll()}), see xvfb.log")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

    def _start_window_manager(self):
        # openbox with its stock settings: it places, activates and iconifies windows as a
        # desktop's window manager does, and says it runs through _NET_SUPPORTING_WM_CHECK.
        self._popen(["openbox", "--sm-disable"], self.base_env(), "openbox.log")
        wait_for("openbox to manage the display",
                 lambda: "window id #" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"),
                 timeout=START_TIMEOUT)

    def _start_compositor(self):
        missing = missing_wayland_tools()
        if missing:
            raise Skip("missing " + ", ".join(missing))
        # The compositor's socket lives in a runtime folder of the session's own, so groups
        # run side by side never meet; programs reach it by its full path.
        run = os.path.join(self.tmp, "wayland")
        os.makedirs(run, mode=0o700)
        name = "wayland-pelk-e2e"
        # No animations: a window zooming in while a click lands would be hit elsewhere. No
        # on-screen keyboard: it would come up over the lower half of the screen whenever a
        # field takes the focus, and take the clicks meant for a window there. No panel,
        # whose launcher would start a terminal on a stray click.
        config = os.path.join(self.tmp, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n\n[shell]\nanimation=none\nclose-animation=none\n"
                    "startup-animation=none\nfocus-animation=none\npanel-position=none\n\n"
                    "[input-method]\npath=\n")
        args = ["weston", f"--config={config}", f"--socket={name}", "--debug", "--idle-time=0",
                "--width=1024", "--height=768", f"--log={os.path.join(self.tmp, 'weston.log')}"]
        if self.compositor == "headless":
            args.append("--backend=headless-backend.so")
        else:
            args += ["--backend=x11-backend.so", "--use-pixman"]
        env = self.base_env(with_display=self.compositor == "nested")
        env["XDG_RUNTIME_DIR"] = run
        self._popen(args, env, "weston.out.log")
        self.wayland_socket = os.path.join(run, name)
        wait_for("weston's socket", lambda: os.path.exists(self.wayland_socket),
                 timeout=START_TIMEOUT)
        # The desktop shell is up once it has given the output its background.
        wait_for("weston's desktop shell",
                 lambda: any(v.role == "background" for v in self.scene()),
                 timeout=START_TIMEOUT)
        if self.compositor == "nested":
            self.compositor_wid = wait_for(
                "weston's window on the X server",
                lambda: ([int(w) for w in self.xdotool(
                    "search", "--onlyvisible", "--class", "^Weston Compositor$").stdout.split()]
                    or [None])[0],
                timeout=START_TIMEOUT)
            self.pointer_into_compositor()

    def pointer_into_compositor(self):
        """Takes the X pointer out of the nested compositor's window and back in: the
        compositor learns where the pointer is when it enters, and a pointer that was there
        all along may never have reached it."""
        self.xdotool("mousemove", "1270", "1014")  # the X screen's corner, beside the window
        wait_for("the pointer beside the compositor's window",
                 lambda: self.xdotool("getmouselocation").stdout.startswith("x:1270 y:1014 "))
        self.xdotool("mousemove", "1000", "740")

    def compositor_origin(self):
        """Where the nested compositor's screen begins on the X server's."""
        out = self.xdotool("getwindowgeometry", str(self.compositor_wid)).stdout
        found = re.search(r"Position: (-?\d+),(-?\d+)", out)
        if not found:
            raise HarnessError(f"no position of the compositor's window in {out!r}")
        return int(found.group(1)), int(found.group(2))

    def wayland_env(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
                "WAYLAND_DISPLAY": self.wayland_socket,
                "XDG_RUNTIME_DIR": os.path.dirname(self.wayland_socket)}

    def scene(self):
        """The compositor's views as weston-debug prints its scene graph: a list of View."""
        try:
            out = subprocess.run(["weston-debug", "scene-graph"], env=self.wayland_env(),
                                 capture_output=True, text=True, timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"weston-debug did not finish in {STEP_TIMEOUT:.0f} s")
        return parse_scene(out.stdout)

    def run_tool(self, args):
        """Runs an X client (xprop, setxkbmap, ...) on the session's display."""
        try:
            return subprocess.run(args, env=self.base_env(), capture_output=True, text=True,
                                  timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{' '.join(args)} did not finish in {STEP_TIMEOUT:.0f} s")

    def xprop(self, *args):
        return self.run_tool(["xprop", *args]).stdout

    def _start_bus(self):
        # A private session bus, never a shared one: Qt and the bus launcher talk to it only.
        proc = self._popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            self.base_env(),
            "dbus.log",
            stdout=subprocess.PIPE,
        )
        ready, _, _ = select.select([proc.stdout], [], [], START_TIMEOUT)
        if not ready:
            raise HarnessError("dbus-daemon did not print its address in time")
        self.bus_address = proc.stdout.readline().decode().strip()
        if not self.bus_address:
            raise HarnessError("dbus-daemon printed no address, see dbus.log")

    def _start_a11y(self):
        env = self.base_env()
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        self._popen([BUS_LAUNCHER, "--launch-immediately"], env, "a11y.log")
        # Until the launcher owns its name, a client asking for it would make the bus start
        # a second launcher of its own.
        wait_for("the accessibility bus launcher on the session bus",
                 lambda: self._name_has_owner("org.a11y.Bus"), timeout=START_TIMEOUT)
        # pyatspi finds the accessibility bus through the session bus and the X display.
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        os.environ["DISPLAY"] = self.display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        import pyatspi

        self._a11y = pyatspi
        pyatspi.setTimeout(5000, 15000)
        wait_for(
            "the accessibility registry",
            lambda: pyatspi.Registry.getDesktop(0) is not None,
            timeout=START_TIMEOUT,
        )

    def print_logs(self, lines=30):
        """The end of every program's and server's output, for a failed run."""
        for name in sorted(os.listdir(self.tmp)):
            if not name.endswith(".log"):
                continue
            with open(os.path.join(self.tmp, name), "rb") as f:
                tail = f.read().decode("utf-8", "replace").splitlines()[-lines:]
            if tail:
                print(f"--- {name} (last {len(tail)} lines)")
                print("\n".join(tail))

    def _name_has_owner(self, name):
        out = subprocess.run(
            ["dbus-send", "--bus=" + self.bus_address, "--print-reply",
             "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", "string:" + name],
            capture_output=True, text=True, timeout=STEP_TIMEOUT, env=self.base_env())
        return "boolean true" in out.stdout

    def stop(self):
        for app in list(self.apps):
            app.kill()
        if self.x11:
            self.x11.shut()
        for proc in reversed(self.procs):
            end_popen(proc)
        self.procs.clear()
        # What the buses started on demand (the accessibility registry, say) detaches from
        # its parent and, this process being a subreaper, comes to us: end and reap it too.
        for pid in reversed(descendants_of(os.getpid())):
            end_pid(pid)
        _reap()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # -- environment

    def base_env(self, with_display=True):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "HOME": os.path.join(self.tmp, "home0"),
        }
        for keep in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if keep in os.environ:
                env[keep] = os.environ[keep]
        if with_display and self.display:
            env["DISPLAY"] = self.display
        return env

    def new_home(self, owner=None):
        """A fresh HOME with an empty .config; returns (home, config_dir)."""
        self._homes += 1
        home = os.path.join(self.tmp, f"home{self._homes}")
        config = os.path.join(home, ".config")
        os.makedirs(config)
        os.makedirs(os.path.join(home, "run"))
        os.chmod(os.path.join(home, "run"), 0o700)
        if owner is not None:
            for path in (home, config, os.path.join(home, "run")):
                os.chown(path, owner, owner)
        return home, config

    def app_env(self, home, config, accessible=True):
        env = self.base_env()
        env.update(
            {
                "HOME": home,
                "XDG_CONFIG_HOME": config,
                "XDG_RUNTIME_DIR": os.path.join(home, "run"),
                "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                "QT_QPA_PLATFORM": "xcb",
            }
        )
        if self.compositor:
            # A Wayland client only: without DISPLAY nothing can fall back to the X server.
            env.pop("DISPLAY", None)
            env["QT_QPA_PLATFORM"] = "wayland"
            env["WAYLAND_DISPLAY"] = self.wayland_socket
        if accessible:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        else:
            env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
        return env

    # -- programs

    def launch(self, home=None, config=None, accessible=True, as_user=None, cwd=None,
               args=(), env=None):
        """Starts the program; returns an App. as_user runs it under that uid (and gid); args
        follow the program's name; env adds to (or, with a value None, takes from) its
        environment."""
        if home is None:
            home, config = self.new_home(owner=as_user)
        app_env = self.app_env(home, config, accessible)
        for name, value in (env or {}).items():
            if value is None:
                app_env.pop(name, None)
            else:
                app_env[name] = value
        args = [self.program, *args]
        if as_user is not None:
            args = ["setpriv", f"--reuid={as_user}", f"--regid={as_user}", "--clear-groups",
                    "--"] + args
        app = App(self, home, config, accessible)
        self._launches += 1
        app.proc = self._popen(args, app_env,
                               f"app{self._launches}.log", cwd=cwd or home)
        app.proc.log_path = os.path.join(self.tmp, f"app{self._launches}.log")
        self.apps.append(app)
        return app

    def xdotool(self, *args, timeout=STEP_TIMEOUT):
        env = self.base_env()
        try:
            out = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                                 timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"xdotool {' '.join(args)} did not finish in {timeout:.0f} s")
        return out

    def windows(self, title_regex, pid=None):
        """Visible windows whose title matches title_regex (anchored), optionally of one pid:
        X window ids, or on a Wayland compositor the View of each."""
        if self.compositor:
            # A Wayland compositor's top-level views, by their title: View objects.
            return [v for v in self.scene() if v.role == "xdg_toplevel" and
                    (pid is None or v.pid == pid) and re.fullmatch(title_regex, v.title or "")]
        args = ["search", "--all", "--onlyvisible"]
        if pid is not None:
            args += ["--pid", str(pid)]
        args += ["--name", f"^{title_regex}$"]
        out = self.xdotool(*args)
        return [int(w) for w in out.stdout.split()]

    def wait_window(self, title_regex, pid=None, timeout=STEP_TIMEOUT):
        return wait_for(f"a visible window titled /{title_regex}/",
                        lambda: (self.windows(title_regex, pid) or [None])[0], timeout)

    def wait_no_window(self, title_regex, pid=None, timeout=STEP_TIMEOUT):
        wait_for(f"no visible window titled /{title_regex}/",
                 lambda: not self.windows(title_regex, pid), timeout)

    def window_title(self, wid):
        if self.compositor:
            views = [v for v in self.scene() if v.role == "xdg_toplevel" and v.pid == wid.pid]
            return views[0].title if views else None
        return self.xdotool("getwindowname", str(wid)).stdout.rstrip("\n")

    def key(self, *keys):
        for k in keys:
            r = self.xdotool("key", "--delay", "30", k)
            if r.returncode != 0:
                raise HarnessError(f"xdotool key {k} failed: {r.stderr}")
        time.sleep(0.05)

    def type_text(self, text):
        r = self.xdotool("type", "--delay", "30", text)
        if r.returncode != 0:
            raise HarnessError(f"xdotool type failed: {r.stderr}")

    def focus(self, wid):
        if self.compositor:
            # The compositor gives its keyboard to the window clicked last; the X server
            # must give its own to the nested compositor. The click goes to the bottom
            # right corner of the window's content, where the form has nothing.
            if self.compositor != "nested":
                return
            # On a busy machine a first click may come before the compositor takes input:
            # it is given again until the program says (on the accessibility bus) that its
            # window is the active one.
            for attempt in range(3):
                r = self.xdotool("windowfocus", "--sync", str(self.compositor_wid))
                if r.returncode != 0:
                    raise HarnessError(f"cannot focus the compositor's window: {r.stderr}")
                views = [v for v in self.scene() if v is wid or (
                    v.role == wid.role and v.pid == wid.pid and v.title == wid.title)]
                if not views:
                    raise HarnessError(f"{wid} is no longer in the compositor's scene")
                inner = views[0].opaque or views[0].box
                left, top = self.compositor_origin()
                self.click_at(left + inner[2] - 4, top + inner[3] - 4)
                try:
                    wait_for(f"{wid} to be the active window",
                             lambda: self._window_active(wid.pid, wid.title), timeout=3.0)
                    return
                except HarnessError:
                    if attempt == 2:
                        raise
                    self.pointer_into_compositor()
        r = self.xdotool("windowfocus", "--sync", str(wid))
        if r.returncode != 0:
            raise HarnessError(f"cannot focus window {wid}: {r.stderr}")

    def click_at(self, x, y):
        # "mousemove --sync" waits for a motion, which never comes when the pointer is
        # already there: move, then wait for the pointer to be at the place, then click.
        r = self.xdotool("mousemove", str(x), str(y))
        if r.returncode != 0:
            raise HarnessError(f"mousemove to {x},{y} failed: {r.stderr}")
        wait_for(f"the pointer at {x},{y}",
                 lambda: self.xdotool("getmouselocation").stdout.startswith(f"x:{x} y:{y} "))
        r = self.xdotool("click", "1")
        if r.returncode != 0:
            raise HarnessError(f"click at {x},{y} failed: {r.stderr}")

    def _window_active(self, pid, title):
        """Whether the program's top-level window of that title says it is the active one."""
        app = self.accessible_app(pid)
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.name == title:
                return window.getState().contains(self._a11y.STATE_ACTIVE)
        return False

    # -- clipboard

    def clipboard_env(self):
        env = self.base_env()
        env["QT_QPA_PLATFORM"] = "xcb"
        env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
        env["XDG_RUNTIME_DIR"] = os.path.join(self.tmp, "cliprun")
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        return env

    def hold_clipboard(self, text):
        """Starts a helper that owns the clipboard with text; returns its Popen."""
        proc = self._popen([self.clipboard_helper, "hold", text], self.clipboard_env(),
                           "clipboard.log", stdout=subprocess.PIPE)
        ready, _, _ = select.select([proc.stdout], [], [], STEP_TIMEOUT)
        if not ready or proc.stdout.readline().strip() != b"ready":
            raise HarnessError("the clipboard helper did not take the clipboard")
        return proc

    def clipboard_text(self):
        out = subprocess.run([self.clipboard_helper, "get"], env=self.clipboard_env(),
                             capture_output=True, text=True, timeout=STEP_TIMEOUT)
        return out.stdout.rstrip("\n")

    # -- accessibility

    def accessible_app(self, pid):
        pyatspi = self._a11y

        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == pid:
                    return app
            return None

        return wait_for(f"process {pid} on the accessibility bus", find, timeout=START_TIMEOUT)


class App:
    """One running copy of the program."""

    def __init__(self, session, home, config, accessible):
        self.session = session
        self.home = home
        self.config = config
        self.accessible = accessible
        self.proc = None
        self.wid = None
        self._root = None

    @property
    def settings_path(self):
        return os.path.join(self.config, SETTINGS_NAME)

    @property
    def pid(self):
        return self.proc.pid

    def view(self, title=None):
        """On a Wayland compositor: the program's top-level view in the compositor's scene
        (of that title, a regular expression, when given), None while it shows none."""
        for view in self.session.scene():
            if view.role == "xdg_toplevel" and view.pid == self.pid and (
                    title is None or re.fullmatch(title, view.title or "")):
                return view
        return None

    def log_text(self):
        """What the program has written on its standard output and error so far."""
        with open(self.proc.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_main_window(self, title=re.escape(MAIN_TITLE), timeout=START_TIMEOUT):
        def shown():
            if self.proc.poll() is not None:
                raise ProgramEnded(f"the program ended with code {self.proc.returncode} "
                                   "before showing its window")
            found = self.session.windows(title, self.pid)
            return found[0] if found else None

        self.wid = wait_for(f"the main window /{title}/ of process {self.pid}", shown, timeout)
        return self.wid

    def ready(self):
        """Waits for the main window and its form on the accessibility bus, then focuses it."""
        self.wait_main_window()
        if self.accessible:
            self.field(FREQUENCY)
        self.session.focus(self.wid)
        return self

    def title(self):
        return self.session.window_title(self.wid)

    def close_request(self):
        if self.session.compositor == "nested":
            self.click_close_button()
        elif self.session.compositor:
            raise HarnessError("a compositor without input cannot ask a window to close")
        else:
            self.session.x11.close_request([self.wid])

    def click_close_button(self):
        """Clicks the close button of the window's title bar, which Qt draws on Wayland at
        the right end of the bar."""
        view = wait_for("the program's window in the compositor's scene", self.view)
        # The bar lies above the window's content (the opaque part of its surface); the
        # button's middle is some 14 pixels in from the content's right edge.
        left, top = self.session.compositor_origin()
        y1 = view.box[1]
        inner = view.opaque or view.box
        self.session.click_at(left + inner[2] - 14, top + (y1 + inner[1]) // 2)

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"the program did not end within {timeout:.0f} s")
        finally:
            if self in self.session.apps and self.proc.poll() is not None:
                self.session.apps.remove(self)

    def kill(self):
        end_popen(self.proc)
        if self in self.session.apps:
            self.session.apps.remove(self)

    # -- accessible tree

    def root(self):
        if self._root is None:
            self._root = self.session.accessible_app(self.pid)
        return self._root

    def find_all(self, predicate, node=None):
        found, todo = [], [node if node is not None else self.root()]
        while todo:
            acc = todo.pop(0)
            if acc is None:
                continue
            try:
                if predicate(acc):
                    found.append(acc)
                todo.extend(acc.getChildAtIndex(i) for i in range(acc.childCount))
            except Exception:
                continue  # a window that went away while we walked
        return found

    def find(self, name, role=None, node=None, timeout=STEP_TIMEOUT):
        pyatspi = self.session._a11y

        def match(acc):
            if acc.name != name:
                return False
            if role is not None and acc.getRole() != role:
                return False
            return acc.getState().contains(pyatspi.STATE_SHOWING)

        what = f"a shown control named {name!r}"
        return wait_for(what, lambda: (self.find_all(match, node) or [None])[0], timeout)

    def field(self, name):
        """The edit field with this accessible name (one that has a text interface)."""
        pyatspi = self.session._a11y

        def match(acc):
            if acc.name != name or acc.getRole() == pyatspi.ROLE_LABEL:
                return False
            state = acc.getState()
            if not (state.contains(pyatspi.STATE_EDITABLE) and
                    state.contains(pyatspi.STATE_SHOWING)):
                return False
            acc.queryText()
            return True

        return wait_for(f"an edit field named {name!r}",
                        lambda: (self.find_all(match) or [None])[0])

    def text(self, name):
        return self.field(name).queryText().getText(0, -1)

    def wait_text(self, name, expected, timeout=STEP_TIMEOUT):
        seen = []

        def check():
            seen[:] = [self.text(name)]
            return seen[0] == expected

        try:
            wait_for(f"field {name!r} to read {expected!r}", check, timeout)
        except HarnessError:
            raise HarnessError(f"field {name!r} reads {seen[0] if seen else None!r}, "
                               f"expected {expected!r}")

    def has_state(self, acc, state):
        return acc.getState().contains(state)

    def focused(self, name):
        return self.has_state(self.field(name), self.session._a11y.STATE_FOCUSED)

    def click(self, acc):
        """A real mouse click in the middle of an accessible control."""
        pyatspi = self.session._a11y
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.width <= 0 or box.height <= 0:
            raise HarnessError(f"control {acc.name!r} has no extent on screen")
        x, y = box.x + box.width // 2, box.y + box.height // 2
        window = acc
        while window is not None and window.getRole() not in (
                pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT,
                pyatspi.ROLE_FILE_CHOOSER, pyatspi.ROLE_WINDOW):
            window = window.parent
        if window is not None and window.getRole() != pyatspi.ROLE_WINDOW:
            outer = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if not (outer.x <= x < outer.x + outer.width and
                    outer.y <= y < outer.y + outer.height):
                raise HarnessError(
                    f"control {acc.name!r} at {x},{y} lies outside its window "
                    f"{window.name!r} ({outer.x},{outer.y} {outer.width}x{outer.height})")
        if self.session.compositor:
            # On Wayland a program knows places only inside its own windows: the window's
            # place comes from the compositor's scene, where its content is the opaque part.
            if self.session.compositor != "nested" or window is None or \
                    window.getRole() == pyatspi.ROLE_WINDOW:
                raise HarnessError(f"control {acc.name!r} cannot be placed on this screen")
            views = self.session.windows(re.escape(window.name), self.pid)
            if not views:
                raise HarnessError(f"window {window.name!r} is not in the compositor's scene")
            inner = views[0].opaque or views[0].box
            left, top = self.session.compositor_origin()
            x, y = x + left + inner[0], y + top + inner[1]
        self.session.click_at(x, y)

    def set_field(self, name, text):
        """Clicks into a field, selects all of it and types text over it."""
        self.click(self.field(name))
        self.session.key("ctrl+a")
        self.session.type_text(text)


# ---------------------------------------------------------------------------------------
# The Wayland compositor's scene, as weston-debug prints it


class View:
    """One view of weston's scene graph. role "xdg_toplevel" for a program's window (title,
    app_id and pid then say whose), "background" for the output's background; box and
    opaque are (x1, y1, x2, y2) in the compositor's coordinates."""

    def __init__(self, role, pid, title=None, app_id=None):
        self.role = role
        self.pid = pid
        self.title = title
        self.app_id = app_id
        self.box = None
        self.opaque = None

    def __repr__(self):
        return (f"View({self.role}, pid {self.pid}, {self.title!r} of {self.app_id!r}, "
                f"{self.box})")


_VIEW = re.compile(
    r"^\s*View \d+ \(role ([^,]*), PID (\d+), surface ID \d+, (.*), 0x[0-9a-f]+\):$")
_TOPLEVEL = re.compile(r"^top-level window '(.*)' of (.*)$")
_BOX = re.compile(r"^\s*\[?(position|opaque): \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)")


def parse_scene(text):
    views = []
    for line in text.splitlines():
        found = _VIEW.match(line)
        if found:
            role, pid, desc = found.group(1), int(found.group(2)), found.group(3)
            top = _TOPLEVEL.match(desc)
            if top:
                views.append(View(role, pid, top.group(1), top.group(2)))
            else:
                views.append(View("background" if desc.startswith("background") else role,
                                  pid))
            continue
        box = _BOX.match(line)
        if box and views:
            rect = tuple(int(box.group(i)) for i in range(2, 6))
            if box.group(1) == "position" and views[-1].box is None:
                views[-1].box = rect
            elif box.group(1) == "opaque" and views[-1].opaque is None:
                views[-1].opaque = rect
    return views
