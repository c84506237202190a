"""The 分析 window's choices as a screen reader's user makes them, over AT-SPI: run under an X
server and a D-Bus session. Usage: atspi_analysis.py ORVANE X_CAPTURE. A chart is made, 分析 is
opened (Ctrl+D), 妻财 is chosen in the 用神 box with the arrow keys; the box must then show the
用神 section and mark the 用神's row, every fact of 分析依据 must be heard with its rule and
source as its description, the mark must read at 4.5:1 as drawn under the default colours and
qt6ct's dark palette (when qt6ct is there), and Esc must close the window. Exit 0 when every
check holds, 1 with the failures."""

import os
import sys
import tempfile
import time

import pyatspi

from atspi_contrast import MIN_CONTRAST, QT6CT_DARK, capture, drawn_contrast
from atspi_support import (Window, by_name, check, environment, failures, focus, keys, press,
                           text_of, wait_for, window, x_window_named)


def char_box(area, panel, at, count):
    """The pixels of `count` characters of the box's text from offset `at`, in the panel's."""
    text = area.queryText()
    first = text.getCharacterExtents(at, pyatspi.DESKTOP_COORDS)
    last = text.getCharacterExtents(at + count - 1, pyatspi.DESKTOP_COORDS)
    e = panel.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (first[0] - e.x, first[1] - e.y, last[0] + last[2] - e.x, last[1] + last[3] - e.y)


def check_facts(panel, scheme):
    facts = by_name(panel, "分析依据", pyatspi.ROLE_LIST)
    if not check(facts is not None, "%s: the facts are in a list named 分析依据" % scheme):
        return
    items = [facts.getChildAtIndex(i) for i in range(facts.childCount)]
    items = [i for i in items if i is not None and i.name]
    check(len(items) > 10, "%s: 分析依据 holds the facts (%d heard)" % (scheme, len(items)))
    for item in items[:40]:  # the part-two facts come first
        check(item.description.startswith("规则 p"),
              "%s: the fact %r is heard with its rule: %r" % (scheme, item.name, item.description))
    sources = [i.description for i in items if i.description.startswith("规则 p2-2.1-原神")]
    check(any("生用神者为元神" in d for d in sources),
          "%s: the 原神 fact names its source: %r" % (scheme, sources))


def check_scheme(orvane, x_capture, env, scheme, folder):
    w = Window(orvane, env)
    try:
        if not check(w.ready(), "%s: the window is on the accessibility bus" % scheme):
            return
        # 手工指定, then 少阳 or 老阳 in each line box: 乾为天 with its first and fifth lines moving.
        press(by_name(w.main, "手工指定"))
        for name, downs in (("爻一（上爻，第六爻）", 1), ("爻二（五爻）", 3), ("爻三（四爻）", 1),
                            ("爻四（三爻）", 1), ("爻五（二爻）", 1), ("爻六（初爻）", 3)):
            focus(by_name(w.main, name))
            keys(w.x, *(["Down"] * downs))
        press(by_name(w.main, "确定（排盘）"))
        keys(w.x, "ctrl+d")
        panel = wait_for(lambda: window(w.app, "分析"))
        panel_x = wait_for(lambda: x_window_named("分析"))
        if not check(panel is not None and panel_x is not None, "%s: 分析 opens" % scheme):
            return
        area = by_name(panel, "分析框")
        box = by_name(panel, "用神", pyatspi.ROLE_COMBO_BOX)
        if not check(box is not None, "%s: a combo box named 用神" % scheme):
            return
        check(wait_for(lambda: "用    神:" not in (text_of(area) or "")) is not None,
              "%s: no 用神 section before one is chosen" % scheme)
        focus(box)
        keys(panel_x, "Down", "Down", "Down", "Down")  # 不选 父母 兄弟 子孙 妻财
        shown = wait_for(lambda: text_of(area) if "用    神:" in (text_of(area) or "") else None, 5)
        if not check(shown is not None, "%s: choosing 妻财 shows the 用神 section" % scheme):
            return
        check_facts(panel, scheme)

        time.sleep(0.5)  # painted
        rows = capture(x_capture, panel_x, os.path.join(folder, scheme + "-analysis.ppm"))
        marked = [row for row in shown.split("\n") if row.endswith("用神")]
        if check(marked, "%s: the 用神's row is marked at its end" % scheme):
            # The mark is the row's last two characters.
            at = shown.find(marked[0]) + len(marked[0]) - 2
            ratio = drawn_contrast(rows, char_box(area, panel, at, 2))
            print("%s: the 用神 mark %.2f" % (scheme, ratio))
            check(ratio >= MIN_CONTRAST, "%s: the 用神 mark reads at %.2f:1" % (scheme, ratio))

        keys(panel_x, "Escape")
        check(wait_for(lambda: window(w.app, "分析") is None) is not None,
              "%s: Esc closes 分析" % scheme)
    finally:
        w.close()


def main():
    orvane, x_capture = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="orvane-analysis-") as folder:
        check_scheme(orvane, x_capture, environment(os.path.join(folder, "light")), "light",
                     folder)
        if os.path.exists(QT6CT_DARK):
            dark = os.path.join(folder, "dark")
            os.makedirs(os.path.join(dark, "config", "qt6ct"))
            with open(os.path.join(dark, "config", "qt6ct", "qt6ct.conf"), "w") as f:
                f.write("[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n"
                        % QT6CT_DARK)
            env = environment(dark)
            env["QT_QPA_PLATFORMTHEME"] = "qt6ct"
            check_scheme(orvane, x_capture, env, "qt6ct-dark", folder)


if __name__ == "__main__":
    main()
    sys.exit(1 if failures else 0)
