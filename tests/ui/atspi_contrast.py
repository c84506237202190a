"""地点与时区 and 起卦方式 as they are drawn on screen, under the default colours and under
qt6ct's dark palette: every text, placeholders, a disabled button and the error line included,
must read at 4.5:1 or more against its ground. Run under an X server and a D-Bus session.
Usage: atspi_contrast.py ORVANE X_CAPTURE [FOLDER]. The dialogs are captured with x_capture;
each control's pixels (found by its place over AT-SPI) give its ground, the commonest colour,
and its text, the colour farthest from it. With FOLDER the captures are kept there as PPM files.
Exit 0 when every text reads, 1 with the failures, 77 when qt6ct is missing."""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_support import (Window, all_showing, by_name, check, environment, failures, focus,
                           keys, press, text_of, type_text, wait_for, window, x_window_named)
from atspi_dialogs import Focus

MIN_CONTRAST = 4.5
QT6CT_DARK = "/usr/share/qt6ct/colors/darker.conf"


def capture(x_capture, x_window, path):
    """The window's pixels as rows of (r, g, b), kept at `path` as a PPM file."""
    subprocess.run([x_capture, x_window, path], check=True)
    with open(path, "rb") as f:
        raw = f.read()
    magic, width, height, _, pixels = raw.split(maxsplit=4)
    width, height = int(width), int(height)
    assert magic == b"P6" and len(pixels) == 3 * width * height, "not a PPM of x_capture's"
    return [[tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3]) for x in range(width)]
            for y in range(height)]


def luminance(rgb):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def drawn_contrast(rows, box):
    """The colour farthest from the commonest one (the ground) within `box`, against it."""
    x0, y0, x1, y1 = box
    counts = {}
    for row in rows[max(0, y0):min(len(rows), y1)]:
        for pixel in row[max(0, x0):min(len(row), x1)]:
            counts[pixel] = counts.get(pixel, 0) + 1
    if not counts:
        return 0.0
    ground = max(counts, key=counts.get)
    return max(contrast(pixel, ground) for pixel in counts)


def text_area(acc, origin):
    """Where the control's text stands, in the dialog's pixels: inside its frame, right of a
    check mark, left of a drop-down arrow, on the title line of a group."""
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x0, y0, x1, y1 = e.x - origin[0], e.y - origin[1], e.x - origin[0] + e.width, \
        e.y - origin[1] + e.height
    role = acc.getRole()
    if role in (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON):
        x0 += 22
    elif role == pyatspi.ROLE_COMBO_BOX:
        x0, y0, x1, y1 = x0 + 3, y0 + 3, x1 - 20, y1 - 3
    elif role == pyatspi.ROLE_PANEL:
        y1 = y0 + 18
    elif role in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT):
        x0, y0, x1, y1 = x0 + 4, y0 + 4, x1 - 4, y1 - 4
    return x0, y0, x1, y1


TEXT_ROLES = (pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX,
              pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT)


def check_dialog(dialog, dialog_x, what, tools):
    time.sleep(0.5)  # painted
    rows = capture(tools.x_capture, dialog_x, os.path.join(tools.folder, what + ".ppm"))
    e = dialog.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    controls = [a for role in TEXT_ROLES for a in all_showing(dialog, role)]
    controls += [a for a in all_showing(dialog, pyatspi.ROLE_PANEL) if a.name]
    for acc in controls:
        if acc.getRole() == pyatspi.ROLE_TEXT and acc.parent.getRole() == \
                pyatspi.ROLE_COMBO_BOX:
            continue  # measured as the combo box
        ratio = drawn_contrast(rows, text_area(acc, (e.x, e.y)))
        enabled = acc.getState().contains(pyatspi.STATE_ENABLED)
        label = "%s: %s %r%s" % (what, acc.getRoleName(), acc.name, "" if enabled else " (disabled)")
        print("%s %.2f" % (label, ratio))
        check(ratio >= MIN_CONTRAST, "%s reads at %.2f:1" % (label, ratio))


def check_scheme(orvane, env, scheme, tools):
    events = Focus()
    w = Window(orvane, env)
    try:
        if not check(w.ready(), "%s: the window is on the accessibility bus" % scheme):
            return
        keys(w.x, "ctrl+l")
        dialog = wait_for(lambda: window(w.app, "地点与时区"))
        dialog_x = x_window_named("地点与时区")
        check_dialog(dialog, dialog_x, scheme + "-place-hints", tools)  # the placeholders
        focus(by_name(dialog, "城市"))
        type_text(dialog_x, "Chengdu")
        events.clear()
        keys(dialog_x, "Down")
        # Return only once the list is heard to hold the city, or it would take the dialog.
        events.pump(15, until=events.items)
        keys(dialog_x, "Return")
        longitude = wait_for(lambda: by_name(dialog, "经度"))
        if not check(longitude is not None and wait_for(lambda: text_of(longitude)),
                     "%s: the chosen city gives a longitude" % scheme):
            return
        longitude.queryEditableText().setTextContents("200")
        press(by_name(dialog, "确定"))  # refused: the error line shows why
        check_dialog(dialog, dialog_x, scheme + "-place-error", tools)
        press(by_name(dialog, "取消"))

        keys(w.x, "ctrl+g")
        dialog = wait_for(lambda: window(w.app, "起卦方式"))
        dialog_x = x_window_named("起卦方式")
        check_dialog(dialog, dialog_x, scheme + "-casting-empty", tools)  # 填入爻位 disabled
        by_name(dialog, "起卦数据").queryEditableText().setTextContents("123012")
        check_dialog(dialog, dialog_x, scheme + "-casting-result", tools)
        press(by_name(dialog, "关闭"))
    finally:
        w.close()


class Tools:
    """The capture program, and the folder the captures go to."""

    def __init__(self, x_capture, folder):
        self.x_capture = x_capture
        self.folder = folder


def run(orvane, tools):
    with tempfile.TemporaryDirectory(prefix="orvane-contrast-") as folder:
        check_scheme(orvane, environment(os.path.join(folder, "light")), "light", tools)
        dark = os.path.join(folder, "dark")
        os.makedirs(os.path.join(dark, "config", "qt6ct"))
        with open(os.path.join(dark, "config", "qt6ct", "qt6ct.conf"), "w") as f:
            f.write("[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n" %
                    QT6CT_DARK)
        env = environment(dark)
        env["QT_QPA_PLATFORMTHEME"] = "qt6ct"
        check_scheme(orvane, env, "qt6ct-dark", tools)


def main():
    if not os.path.exists(QT6CT_DARK):
        print("skipped: no qt6ct")
        sys.exit(77)
    if len(sys.argv) > 3:
        run(sys.argv[1], Tools(sys.argv[2], sys.argv[3]))
        return
    with tempfile.TemporaryDirectory(prefix="orvane-captures-") as folder:
        run(sys.argv[1], Tools(sys.argv[2], folder))


if __name__ == "__main__":
    main()
    sys.exit(1 if failures else 0)
