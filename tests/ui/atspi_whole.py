"""The window kept whole, as a user meets it under a window manager: run under an X server and a
D-Bus session. Usage: atspi_whole.py ORVANE ORVANE_CLI. The entries of 菜单 and of the chart
box's menu are heard over AT-SPI while open, and after either is opened and closed Ctrl+L and
Ctrl+G still open their dialogs;
a chart with a zone line keeps each row on one line of pixels; the cast button tells the
three-coin odds once they are chosen; the journal window opens within the screen at scale
factors 1 and 2, and where it was left. Exit 0 when every check holds, 1 with the failures,
77 (skipped) without a window manager to run."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_support import (Window, by_name, check, cli, click, environment, failures, keys,
                           text_of, wait_for, x_window_named)

ORVANE, ORVANE_CLI = sys.argv[1], sys.argv[2]


def geometry(x_window):
    """The window's frame on the screen: its client area as xwininfo gives it (xdotool counts
    a reparenting manager's frame in twice), widened by the frame the manager states."""
    info = subprocess.run(["xwininfo", "-id", x_window], capture_output=True, text=True,
                          check=True).stdout
    fields = {}
    for line in info.splitlines():
        if ":" in line:
            key, value = line.split(":", 1)
            fields[key.strip()] = value.strip()
    x, y = int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])
    width, height = int(fields["Width"]), int(fields["Height"])
    extents = subprocess.run(["xprop", "-id", x_window, "_NET_FRAME_EXTENTS"],
                             capture_output=True, text=True).stdout
    left = right = top = bottom = 0
    if "=" in extents:
        left, right, top, bottom = (int(v) for v in extents.split("=", 1)[1].split(","))
    return x - left, y - top, width + left + right, height + top + bottom


def screen_size():
    out = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                         check=True).stdout.split()
    return int(out[0]), int(out[1])


def menu_entries(app):
    items = pyatspi.findAllDescendants(
        app, lambda a: a is not None and a.getRole() in (pyatspi.ROLE_MENU_ITEM,
                                                         pyatspi.ROLE_CHECK_MENU_ITEM)
        and a.getState().contains(pyatspi.STATE_SHOWING))
    return [a.name for a in items]


def close_dialog(name):
    w = x_window_named(name)
    if w is not None:
        keys(w, "Escape")
        wait_for(lambda: x_window_named(name) is None, 10)


def check_menu_and_keys(w):
    button = by_name(w.main, "菜单")
    if not check(button is not None, "菜单 is heard"):
        return
    click(button)
    heard = wait_for(lambda: menu_entries(w.app) or None)
    for entry in ["保存到卦例", "保存并加注…", "导出…", "打印…", "关于/帮助", "地点与时区"]:
        check(heard is not None and any(h.startswith(entry) for h in heard),
              "an open 菜单 is heard to hold %s: %r" % (entry, heard))
    keys(None, "Escape")
    wait_for(lambda: not menu_entries(w.app), 10)
    for combo, name in [("ctrl+l", "地点与时区"), ("ctrl+g", "起卦方式")]:
        keys(w.x, combo)
        check(wait_for(lambda: x_window_named(name), 10) is not None,
              "%s opens %s after 菜单 was opened and closed" % (combo, name))
        close_dialog(name)
    # The chart box's menu, opened with the mouse's right button: heard, and the keys after it.
    box = by_name(w.main, "输出框（卦盘）")
    if not check(box is not None, "the output box is heard"):
        return
    e = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(e.x + e.width // 2),
                    str(e.y + e.height // 2), "click", "3"], check=True)
    heard = wait_for(lambda: menu_entries(w.app) or None)
    for entry in ["复制整个卦盘", "分析…", "保存到卦例", "导出…"]:
        check(heard is not None and entry in heard,
              "the chart box's open menu is heard to hold %s: %r" % (entry, heard))
    keys(None, "Escape")
    wait_for(lambda: not menu_entries(w.app), 10)
    keys(w.x, "ctrl+l")
    check(wait_for(lambda: x_window_named("地点与时区"), 10) is not None,
          "Ctrl+L opens 地点与时区 after the chart box's menu was opened and closed")
    close_dialog("地点与时区")


def check_rows_unwrapped(w):
    """Each row of the chart starts and ends on the same line of pixels."""
    cast = by_name(w.main, "开始摇卦")
    if not check(cast is not None, "the cast button is heard"):
        return
    for _ in range(6):
        click(cast)
    box = by_name(w.main, "输出框（卦盘）")

    def charted():
        keys(w.x, "ctrl+Return")
        shown = text_of(box) if box is not None else None
        return shown if shown and "时区" in shown else None

    text = wait_for(charted)
    if not check(text, "the chart shows its zone line"):
        return
    t = box.queryText()
    offset = 0
    wrapped = []
    for row in text.split("\n"):
        if row.strip():
            first = t.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            last = t.getCharacterExtents(offset + len(row) - 1, pyatspi.DESKTOP_COORDS)
            if first[1] != last[1]:
                wrapped.append(row)
        offset += len(row) + 1
    check(not wrapped, "no chart row is wrapped: %r" % wrapped[:3])


def check_journal_window(w, scale):
    keys(w.x, "ctrl+j")
    journal = wait_for(lambda: x_window_named("卦例"))
    if not check(journal is not None, "Ctrl+J opens the journal window at scale %s" % scale):
        return None
    time.sleep(0.5)  # the window manager's frame
    x, y, width, height = geometry(journal)
    sw, sh = screen_size()
    check(x >= 0 and y >= 0 and x + width <= sw and y + height <= sh,
          "the journal window (%d,%d %dx%d) is within the %dx%d screen at scale %s"
          % (x, y, width, height, sw, sh, scale))
    status = wait_for(lambda: by_name(w.app, "状态"))
    if check(status is not None, "the status line is heard"):
        e = status.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check(e.y + e.height <= sh or not status.getState().contains(pyatspi.STATE_VISIBLE),
              "the status line is on the screen or scrolled to at scale %s" % scale)
    return journal, (x, y, width, height)


def run(scale, folder):
    env = environment(folder)
    env["QT_SCALE_FACTOR"] = str(scale)
    w = Window(ORVANE, env)
    try:
        if not check(w.ready(), "the window is on the bus at scale %s" % scale):
            return
        if scale == 1:
            check_menu_and_keys(w)
            cast = by_name(w.main, "开始摇卦")
            check(cast is not None and "三枚铜钱的概率：" in cast.description,
                  "the cast button tells the three-coin odds chosen")
            check_rows_unwrapped(w)
        shown = check_journal_window(w, scale)
        if shown is None:
            return
        journal, place = shown
        if scale == 1:
            # Moved, closed and opened again: where it was left.
            subprocess.run(["xdotool", "windowmove", journal, "30", "40"], check=True)
            time.sleep(0.5)
            moved = geometry(journal)
            keys(journal, "Escape")
            check(wait_for(lambda: x_window_named("卦例") is None, 10) is not None,
                  "Esc closes the journal window")
            again = check_journal_window(w, scale)
            if again is not None:
                check(abs(again[1][0] - moved[0]) <= 2 and abs(again[1][1] - moved[1]) <= 2,
                      "the journal window opens where it was left: %r, then %r"
                      % (moved, again[1]))
    finally:
        w.close()


def main():
    if shutil.which("openbox") is None:
        print("skipped: no openbox")
        return 77
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        with tempfile.TemporaryDirectory() as folder:
            env = environment(folder)
            for i in range(12):
                cli(ORVANE_CLI, ["chart", "--lines", "12341" + str(i % 4 + 1),
                                 "--matter", "问事%d" % i, "--save"], env)
            config = os.path.join(folder, "config", "orvane")
            os.makedirs(config, exist_ok=True)
            with open(os.path.join(config, "orvane.conf"), "w", encoding="utf-8") as f:
                f.write("[casting]\nodds=three-coins\n[place]\nzone=Europe/London\n")
            run(1, folder)
            # A scale of 2 on the same screen, with the size and place kept at scale 1.
            run(2, folder)
    finally:
        wm.terminate()
        wm.wait()
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


sys.exit(main())
