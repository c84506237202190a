"""Whether the window keeps answering while it works on a long 占事: run under an X server and a
D-Bus session. Usage: atspi_ping.py ORVANE WM_PING. While a 1 MB matter is pasted through the
clipboard (and refused), the longest matter the box takes is pasted, charted, and copied with
菜单 → 复制为图片, wm_ping pings the window as a window manager does, every 50 ms; every ping
must be answered, none left for as long as a held event loop leaves it. The answers' times are
printed per phase: bench/ping.sh holds them against a bare window's. Exit 0 when every check
holds, 1 with the failures, 77 when xclip is missing."""

import shutil
import struct
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_support import (Window, by_name, check, click, environment, failures, focus, has_state,
                           keys, press, text_of, wait_for, window)
from atspi_dialogs import Focus

# A window whose event loop is held, as when a picture of a 1 MB matter froze it for 13 s. How
# quickly it answers is a measurement on a quiet machine, not a check on a shared one.
FREEZE_MS = 2000
MEGABYTE = 1 << 20
MATTER_LIMIT = 20000  # the most characters 占事 takes
MATTER = "今日求财如何，"


def to_clipboard(text):
    # xclip stays behind to serve the selection until another program takes it.
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def clipboard_targets():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"],
                          capture_output=True, text=True, timeout=10).stdout.split()


def png_size():
    png = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "image/png"],
                         capture_output=True, timeout=20).stdout
    if len(png) < 24 or png[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", png[16:24])


class Pinger:
    def __init__(self, wm_ping, x_window):
        self.proc = subprocess.Popen([wm_ping, x_window], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)

    def phase(self, name):
        self.proc.stdin.write(name + "\n")
        self.proc.stdin.flush()

    def report(self):
        self.proc.stdin.close()
        out = self.proc.stdout.read()
        self.proc.wait(10)
        phases = {}
        for line in out.splitlines():
            name, _, sent, _, answered, _, worst = line.split()
            phases[name] = (int(sent), int(answered), float(worst))
        return phases


def copy_picture(w, events):
    """菜单 → 复制为图片: the menu opened with a click, the entry reached with Down as the focus
    events say, and taken with Return."""
    events.clear()
    click(by_name(w.main, "菜单"))
    for _ in range(8):
        before = len(events.heard)
        keys(None, "Down")
        events.pump(10, until=lambda: len(events.heard) > before)
        if events.heard and events.heard[-1][1] == "复制为图片":
            keys(None, "Return")
            return True
    keys(None, "Escape")
    return check(False, "Down in 菜单 reaches 复制为图片: %r" % events.heard)


def put_lines(w):
    """Six lines from coin faces through 起卦方式, so that the window can chart."""
    keys(w.x, "ctrl+g")
    dialog = wait_for(lambda: window(w.app, "起卦方式"))
    if not check(dialog is not None, "Ctrl+G opens 起卦方式"):
        return
    by_name(dialog, "起卦数据").queryEditableText().setTextContents("123012")
    put = by_name(dialog, "填入爻位")
    wait_for(lambda: has_state(put, pyatspi.STATE_ENABLED))
    press(put)
    check(wait_for(lambda: window(w.app, "起卦方式") is None) is not None, "the lines are put")


def run(orvane, wm_ping, folder):
    events = Focus()
    w = Window(orvane, environment(folder))
    pinger = None
    try:
        if not check(w.ready(), "the window is on the accessibility bus and the display"):
            return
        pinger = Pinger(wm_ping, w.x)
        time.sleep(0.5)
        put_lines(w)
        matter = by_name(w.main, "占事")
        focus(matter)
        keys(w.x, "ctrl+a", "BackSpace")
        to_clipboard(MATTER * (MEGABYTE // len(MATTER.encode()) + 1))  # a little over 1 MiB
        before = text_of(matter)
        pinger.phase("paste-1MB")
        keys(w.x, "ctrl+v")
        time.sleep(1)
        check(text_of(matter) == before, "a 1 MB paste is refused, the box as it was")

        longest = (MATTER * (MATTER_LIMIT // len(MATTER) + 1))[:MATTER_LIMIT]
        to_clipboard(longest)
        pinger.phase("paste-longest")
        keys(w.x, "ctrl+a", "ctrl+v")
        check(wait_for(lambda: text_of(matter) == longest) is not None,
              "the longest matter is taken: %d characters" % len(text_of(matter)))

        pinger.phase("chart")
        keys(w.x, "ctrl+Return")
        box = by_name(w.main, "输出框（卦盘）")
        check(wait_for(lambda: MATTER in text_of(box)) is not None, "the chart holds the matter")

        pinger.phase("copy")
        if copy_picture(w, events):
            copied = wait_for(lambda: "image/png" in clipboard_targets())
            check(copied is not None, "复制为图片 puts a PNG on the clipboard")
            size = png_size() if copied else None
            print("picture: %r px" % (size,))
            # The matter line is cut, so the picture stays about the chart's height.
            check(size is not None and size[1] < 3 * box.queryComponent().getSize()[1],
                  "the picture is about the chart's height: %r" % (size,))
        pinger.phase("after")
        time.sleep(0.5)
    finally:
        phases = pinger.report() if pinger is not None else {}
        w.close()
    for name, (sent, answered, worst) in phases.items():
        print("%s: %d pings, %d answered, worst %.1f ms" % (name, sent, answered, worst))
        check(answered == sent and worst <= FREEZE_MS,
              "%s: every ping answered within %d ms (%d of %d, worst %.1f ms)" %
              (name, FREEZE_MS, answered, sent, worst))
    check("copy" in phases and phases["copy"][0] > 0, "the window was pinged during the copy")


def main():
    if shutil.which("xclip") is None:
        print("skipped: no xclip")
        sys.exit(77)
    with tempfile.TemporaryDirectory(prefix="orvane-ping-") as folder:
        run(sys.argv[1], sys.argv[2], folder)


if __name__ == "__main__":
    main()
    sys.exit(1 if failures else 0)
