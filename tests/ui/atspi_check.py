"""The window as a screen reader hears it, over AT-SPI: run under an X server and a D-Bus
session. Usage: atspi_check.py ORVANE. Exit 0 when every check holds, 1 with the failures."""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def wait_for(find, seconds=20.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    return None


def orvane_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "orvane":
            return app
    return None


def by_name(root, name):
    """The control named `name` that is on screen (hidden ones stay in the tree)."""
    return pyatspi.findDescendant(
        root,
        lambda a: a is not None and a.name == name and a.getState().contains(pyatspi.STATE_SHOWING))


def value_of(acc):
    """What a screen reader reads as the control's value: its text, else its numeric value."""
    try:
        text = acc.queryText()
        return text.getText(0, -1)
    except NotImplementedError:
        pass
    try:
        return str(acc.queryValue().currentValue)
    except NotImplementedError:
        return None


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click", "Toggle"):
            action.doAction(i)
            break
    else:
        action.doAction(0)
    # Qt animates a pressed button for a tenth of a second and takes no other press meanwhile.
    time.sleep(0.4)


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([sys.argv[1]], env=env)
    try:
        app = wait_for(orvane_app, 60)
        check(app is not None, "orvane appears on the accessibility bus")
        if app is None:
            return
        # Names are read afresh each time, as a screen reader hears them after a change.
        app.set_cache_mask(Atspi.Cache.NONE)
        frame = wait_for(lambda: app.getChildAtIndex(0) if app.childCount else None)
        check(frame.getRole() == pyatspi.ROLE_FRAME, "the window is a frame, not %s" % frame.getRoleName())
        check(frame.name != "", "the window has a name")

        for name in ["爻一（上爻，第六爻）", "爻六（初爻）", "时卦（待入爻）", "农历日期", "起卦日期（公历）"]:
            acc = wait_for(lambda: by_name(frame, name))
            check(acc is not None, "%s is there" % name)
            if acc is not None:
                check(value_of(acc) is not None, "%s exposes a value" % name)
        lunar = by_name(frame, "农历日期")
        check("年" in (value_of(lunar) or ""), "the lunar box's value is its date: %r" % value_of(lunar))
        date = by_name(frame, "起卦日期（公历）")
        check(any(c.isdigit() for c in (value_of(date) or "")), "the date box's value: %r" % value_of(date))

        cast = by_name(frame, "开始摇卦")
        check(cast is not None, "the cast button is heard as 开始摇卦")
        if cast is not None:
            press(cast)
            press(cast)
            heard = wait_for(lambda: by_name(frame, "第二次"))
            check(heard is not None, "after two casts the button is heard as 第二次")
            first = by_name(frame, "爻六（初爻）")
            check(value_of(first) not in (None, ""), "the first line box says its line: %r" % value_of(first))
        manual = by_name(frame, "手工指定")
        press(manual)  # its action must switch the mode, as a click does
        check(manual.getState().contains(pyatspi.STATE_CHECKED), "手工指定 is checked")
        switch = wait_for(lambda: by_name(frame, "停用"))
        check(switch is not None, "the selector switch is heard as 停用")
        if switch is not None:
            press(switch)
            check(wait_for(lambda: by_name(frame, "启用")) is not None, "then as 启用")
    finally:
        proc.terminate()
        proc.wait(10)


if __name__ == "__main__":
    main()
    sys.exit(1 if failures else 0)
