"""What the AT-SPI checks of the window's dialogs share: finding the window on the bus, reading
controls as a screen reader does, and typing and clicking into them as a user does."""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi

failures = []

MAIN_NAME = "六爻 Orvane"


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)
    return ok


def wait_for(find, seconds=20.0):
    """What `find()` gives once it is neither None nor False, or None after `seconds`: on a
    loaded machine the bus can bring what a key or a press changed seconds later."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found is not None and found is not False:
            return found
        time.sleep(0.1)
    return None


def orvane_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "orvane" and app.childCount > 0:
            return app
    return None


def window(app, name):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and w.name == name and showing(w):
            return w
    return None


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def by_name(root, name, role=None):
    """The control named `name` that is on screen (hidden ones stay in the tree)."""
    return pyatspi.findDescendant(
        root, lambda a: a is not None and a.name == name and
        (role is None or a.getRole() == role) and showing(a))


def all_showing(root, role):
    return pyatspi.findAllDescendants(
        root, lambda a: a is not None and a.getRole() == role and showing(a))


def text_of(acc):
    """What a screen reader reads as the control's value: its text, with line ends as LF."""
    try:
        text = acc.queryText().getText(0, -1)
    except NotImplementedError:
        return None
    return text.replace("\u2029", "\n").replace("\u2028", "\n")


def has_state(acc, state):
    return acc.getState().contains(state)


def press(acc):
    """Does the control's own action, as a screen reader's user does."""
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for name in ("Press", "press", "click", "Toggle"):
        if name in names:
            action.doAction(names.index(name))
            break
    else:
        action.doAction(0)
    # Qt animates a pressed button for a tenth of a second and takes no other press meanwhile.
    time.sleep(0.4)


def x_windows():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "orvane"],
                         capture_output=True, text=True).stdout
    return out.split()


def x_window_named(name):
    for w in x_windows():
        title = subprocess.run(["xdotool", "getwindowname", w], capture_output=True,
                               text=True).stdout.strip()
        if title == name:
            return w
    return None


def keys(x_window, *sequence):
    """Types `sequence` (xdotool key names) into the X window named by its id, or where the
    keyboard is (an open menu) for None."""
    focus_first = ["windowfocus", "--sync", x_window] if x_window is not None else []
    subprocess.run(["xdotool"] + focus_first + ["key", "--delay", "60"] + list(sequence),
                   check=True)
    time.sleep(0.4)


def click(acc):
    """Clicks the middle of the control with the mouse's first button."""
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(e.x + e.width // 2),
                    str(e.y + e.height // 2), "click", "1"], check=True)
    time.sleep(0.4)


def type_text(x_window, text):
    """Types ASCII `text` into the X window named by its id, a key at a time."""
    subprocess.run(["xdotool", "windowfocus", "--sync", x_window, "type", "--delay", "60", text],
                   check=True)
    time.sleep(0.4)


def focused(root):
    return pyatspi.findDescendant(
        root, lambda a: a is not None and has_state(a, pyatspi.STATE_FOCUSED))


def focus(acc):
    acc.queryComponent().grabFocus()
    time.sleep(0.3)


def environment(folder):
    """The window's environment: settings and data in `folder`, accessibility on."""
    return dict(os.environ, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                XDG_DATA_HOME=os.path.join(folder, "data"),
                XDG_CACHE_HOME=os.path.join(folder, "cache"),
                ORVANE_JOURNAL=os.path.join(folder, "journal.sqlite3"),
                QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")


class Window:
    """The window started in `env`, found on the bus and as an X window."""

    def __init__(self, orvane, env, args=()):
        self.proc = subprocess.Popen([orvane] + list(args), env=env)
        self.app = wait_for(orvane_app, 60)
        self.main = None
        self.x = None
        if self.app is None:
            return
        # Names and values are read afresh each time, as a screen reader hears them after a change.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.main = wait_for(lambda: window(self.app, MAIN_NAME))
        self.x = wait_for(lambda: x_windows()[0] if len(x_windows()) == 1 else None)
        if self.x is not None:
            # Active, as a user's window is, so that focus given over AT-SPI takes at once.
            subprocess.run(["xdotool", "windowfocus", "--sync", self.x], check=True)
            time.sleep(0.3)

    def ready(self):
        return self.app is not None and self.main is not None and self.x is not None

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def cli(orvane_cli, args, env):
    return subprocess.run([orvane_cli] + args, env=env, capture_output=True, text=True,
                          check=True).stdout


def cli_chart(orvane_cli, args, env):
    """`orvane-cli chart ARGS` with LF line ends and no final one, as the output box reads."""
    return cli(orvane_cli, ["chart"] + args, env).replace("\r\n", "\n").rstrip("\n")
