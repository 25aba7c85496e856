# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up time and peak memory of two programs, started in turn on one X display.

    measure.py [--pairs N] [--format table|tsv] PROGRAM BASELINE

Each run is timed from just before the program is executed to two moments seen from the X
server: its top-level window being mapped (shown) and that window's first drawing (the first
damage reported on it after the map, through the DAMAGE extension). The window is then sent
a window manager's close request, and the program's peak resident set comes from wait4().

The two programs alternate, and so does which of them goes first in a pair; the figures are
medians over the pairs, the ratio the median of the per-pair ratios. Two unmeasured runs of
each warm the caches first. DISPLAY must name the X server (startup.sh starts one).
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CREATE_NOTIFY, DESTROY_NOTIFY, MAP_NOTIFY, CLIENT_MESSAGE = 16, 17, 19, 33
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_NON_EMPTY = 3
RUN_TIMEOUT = 30.0


class XAnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p)]


class XCreateWindowEvent(ctypes.Structure):
    _fields_ = XAnyEvent._fields_ + [
        ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong), ("x", ctypes.c_int),
        ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("override_redirect", ctypes.c_int)]


class XMapEvent(ctypes.Structure):
    _fields_ = XAnyEvent._fields_ + [
        ("event", ctypes.c_ulong), ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class XDamageNotifyEvent(ctypes.Structure):
    _fields_ = XAnyEvent._fields_ + [("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = XAnyEvent._fields_ + [
        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xany", XAnyEvent), ("xcreate", XCreateWindowEvent),
                ("xmap", XMapEvent), ("xdamage", XDamageNotifyEvent),
                ("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class Display:
    """The few Xlib and XDamage calls the watcher needs."""

    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        xd = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XPending", "XConnectionNumber", "XFlush"):
            getattr(x, name).argtypes = [ctypes.c_void_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(XEvent)]
        x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                 ctypes.POINTER(ctypes.c_char_p)]
        xd.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
        xd.XDamageCreate.restype = ctypes.c_ulong
        xd.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.x, self.xd = x, xd
        self.dpy = x.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("measure.py: cannot open the X display named by DISPLAY")
        # Windows come and go while we watch: a request on one that has just gone must not
        # end the watcher (Xlib's default handler exits).
        self._ignore = ERROR_HANDLER(lambda dpy, err: 0)
        x.XSetErrorHandler(self._ignore)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not xd.XDamageQueryExtension(self.dpy, ctypes.byref(event_base),
                                        ctypes.byref(error_base)):
            sys.exit("measure.py: the X server has no DAMAGE extension")
        self.damage_notify = event_base.value
        self.root = x.XDefaultRootWindow(self.dpy)
        x.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        x.XFlush(self.dpy)
        self.fd = x.XConnectionNumber(self.dpy)
        self.protocols = x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        self.delete = x.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)

    def events(self, timeout):
        """Yields (monotonic ns, event) until timeout seconds have passed."""
        deadline = time.monotonic() + timeout
        while True:
            while self.x.XPending(self.dpy):
                ev = XEvent()
                self.x.XNextEvent(self.dpy, ctypes.byref(ev))
                yield time.monotonic_ns(), ev
            left = deadline - time.monotonic()
            if left <= 0:
                return
            select.select([self.fd], [], [], left)

    def watch_damage(self, window):
        self.xd.XDamageCreate(self.dpy, window, DAMAGE_REPORT_NON_EMPTY)
        self.x.XFlush(self.dpy)

    def window_name(self, window):
        name = ctypes.c_char_p()
        if self.x.XFetchName(self.dpy, window, ctypes.byref(name)) and name.value:
            return name.value.decode("utf-8", "replace")
        return ""

    def close_request(self, window):
        ev = XEvent()
        ev.xclient.type = CLIENT_MESSAGE
        ev.xclient.window = window
        ev.xclient.message_type = self.protocols
        ev.xclient.format = 32
        ev.xclient.data[0] = self.delete
        self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(ev))
        self.x.XFlush(self.dpy)


def run_once(display, program, env, verbose=False):
    """Starts program; returns (ms to map, ms to first drawing, peak RSS in KiB)."""
    created = set()
    t0 = time.monotonic_ns()
    proc = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = t_map = t_draw = None
    for now, ev in display.events(RUN_TIMEOUT):
        if ev.type == CREATE_NOTIFY and not ev.xcreate.override_redirect:
            # Watched from creation on, so no drawing after the map can slip past.
            created.add(ev.xcreate.window)
            display.watch_damage(ev.xcreate.window)
        elif ev.type == MAP_NOTIFY and mapped is None and ev.xmap.window in created:
            mapped, t_map = ev.xmap.window, now
        elif ev.type == display.damage_notify and ev.xdamage.drawable == mapped:
            t_draw = now
            break
    if t_draw is None:
        end(proc)
        sys.exit(f"measure.py: {program} showed no drawn window within {RUN_TIMEOUT:.0f} s")
    if verbose:
        print(f"  {os.path.basename(program)}: {display.window_name(mapped)!r} mapped "
              f"{(t_map - t0) / 1e6:.1f} ms, drawn {(t_draw - t0) / 1e6:.1f} ms", flush=True)
    display.close_request(mapped)
    status, rusage = wait(proc)
    if status != 0:
        sys.exit(f"measure.py: {program} ended with status {status} after a close request")
    return (t_map - t0) / 1e6, (t_draw - t0) / 1e6, rusage.ru_maxrss


def wait(proc):
    deadline = time.monotonic() + RUN_TIMEOUT
    while time.monotonic() < deadline:
        pid, status, rusage = os.wait4(proc.pid, os.WNOHANG)
        if pid == proc.pid:
            proc.returncode = os.waitstatus_to_exitcode(status)
            return proc.returncode, rusage
        time.sleep(0.005)
    end(proc)
    sys.exit(f"measure.py: {proc.args[0]} did not end within {RUN_TIMEOUT:.0f} s of its close")


def end(proc):
    if proc.poll() is None:
        proc.kill()  # by its pid
        proc.wait(timeout=RUN_TIMEOUT)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pairs", type=int, default=21)
    parser.add_argument("--format", choices=["table", "tsv"], default="table")
    parser.add_argument("--verbose", action="store_true", help="print every run")
    parser.add_argument("program")
    parser.add_argument("baseline")
    args = parser.parse_args()
    if args.pairs < 1:
        parser.error("--pairs must be at least 1")

    display = Display()
    home = tempfile.mkdtemp(prefix="pelk-startup-")
    try:
        return measure(args, display, home)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def measure(args, display, home):
    run_dir = os.path.join(home, "run")
    os.makedirs(run_dir, mode=0o700)
    # One quiet desktop for both: no session bus (so no accessibility bridge), an empty
    # configuration folder, the same caches.
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
           "DISPLAY": os.environ["DISPLAY"], "HOME": home,
           "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_CACHE_HOME": os.path.join(home, ".cache"), "XDG_RUNTIME_DIR": run_dir,
           "QT_QPA_PLATFORM": "xcb", "DBUS_SESSION_BUS_ADDRESS": "disabled:"}
    programs = [os.path.abspath(args.program), os.path.abspath(args.baseline)]
    for _ in range(2):
        for program in programs:
            run_once(display, program, env)

    runs = {p: [] for p in programs}
    for i in range(args.pairs):
        order = programs if i % 2 == 0 else programs[::-1]
        for program in order:
            runs[program].append(run_once(display, program, env, args.verbose))

    def column(program, index):
        return [r[index] for r in runs[program]]

    prog, base = programs
    rows = []
    for label, index in (("window shown (mapped)", 0), ("window drawn", 1)):
        a, b = column(prog, index), column(base, index)
        ratio = statistics.median(x / y for x, y in zip(a, b))
        rows.append((label, statistics.median(a), statistics.median(b), ratio))
    mb = 1024 / 1e6  # ru_maxrss is in KiB
    rss_a = max(column(prog, 2)) * mb
    rss_b = max(column(base, 2)) * mb
    rss_med_a = statistics.median(column(prog, 2)) * mb
    rss_med_b = statistics.median(column(base, 2)) * mb

    if args.format == "tsv":
        for label, a, b, ratio in rows:
            print(f"startup_ms\t{label}\t{a:.1f}\t{b:.1f}\t{ratio:.3f}")
        print(f"peak_rss_mb\tmax\t{rss_a:.1f}\t{rss_b:.1f}\t{rss_a - rss_b:.1f}")
        return 0

    name_a, name_b = os.path.basename(prog), os.path.basename(base)
    print(f"start-up, {args.pairs} pairs, medians (ms)   {name_a:>10} {name_b:>18}  ratio")
    for label, a, b, ratio in rows:
        print(f"  {label:<36} {a:10.1f} {b:18.1f}  {ratio:5.3f}")
    print(f"peak memory, max RSS (MB)             {rss_a:10.1f} {rss_b:18.1f}  "
          f"diff {rss_a - rss_b:+.1f}")
    print(f"  median over the runs                {rss_med_a:10.1f} {rss_med_b:18.1f}  "
          f"diff {rss_med_a - rss_med_b:+.1f}")
    drawn_ratio = rows[1][3]
    verdict_t = "met" if drawn_ratio <= 1.15 else "missed"
    verdict_m = "met" if rss_a - rss_b <= 10 else "missed"
    print(f"goals: time ratio <= 1.15 ({verdict_t}), memory within 10 MB ({verdict_m})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
