"""The 卦例 and 分析 windows as a screen reader hears them, over AT-SPI: run under an X server
and a D-Bus session. Usage: atspi_windows.py ORVANE ORVANE_CLI. Two entries are kept first with
the CLI in a journal of a temporary folder; the window opens it with Ctrl+J, an entry is chosen
and reopened, and the 分析 window (Ctrl+D) must read the readings of the chart on screen, as
`orvane-cli chart --readings` prints them. Exit 0 when every check holds, 1 with the failures."""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi

from atspi_support import (by_name, check, cli, failures, focused, keys, orvane_app, text_of,
                           wait_for, window, x_window_named, x_windows)

# The two entries: the CLI's options, and what the list shows of each.
ENTRIES = [
    (["--lines", "411111", "--date", "2021-07-23", "--hour", "10", "--minute", "30",
      "--matter", "今日求财如何"], ["2021-07-23", "今日求财如何", "天风姤→乾为天"]),
    (["--lines", "123412", "--date", "2022-02-04", "--hour", "23", "--minute", "5",
      "--matter", "问婚姻"], ["2022-02-04", "问婚姻", "水火既济→泽雷随"]),
]


def tab_to(root, x_window, name):
    """Presses Tab until the control named `name` has the focus, as a keyboard user does."""
    def where():
        now = focused(root)
        return None if now is None else (now.name, now.getRoleName(), now.getIndexInParent())

    for _ in range(30):
        before = where()
        if before is not None and before[0] == name:
            return True
        keys(x_window, "Tab")
        # One Tab at a time: pressing again before the focus is heard to move could pass it by.
        wait_for(lambda: where() != before, 5)
    return False


def readings_block(orvane_cli, options, env):
    """The readings block that `chart --readings` prints after the chart, with LF line ends."""
    out = cli(orvane_cli, ["chart"] + options + ["--readings"], env).replace("\r\n", "\n")
    start = out.index("分    析")
    return out[start:].rstrip("\n")


def row_texts(table, row):
    t = table.queryTable()
    return [t.getAccessibleAt(row, c).name for c in range(t.nColumns)]


def check_list(journal):
    table = wait_for(lambda: by_name(journal, "卦例列表", pyatspi.ROLE_TABLE))
    if not check(table is not None, "the list is heard as a table named 卦例列表"):
        return None
    t = table.queryTable()
    check(t.nRows == 2 and t.nColumns == 4, "the list has 2 rows of 4: %d, %d" % (t.nRows, t.nColumns))
    headers = [t.getColumnHeader(c).name for c in range(t.nColumns)]
    check(headers == ["日期", "占事", "卦", "应验"], "the columns are named: %r" % headers)
    # Newest first; every cell says what it holds, the outcome in words.
    for row, (_, shown) in enumerate(reversed(ENTRIES)):
        heard = row_texts(table, row) if row < t.nRows else []
        check(heard == shown + ["待验"], "row %d is heard as %r: %r" % (row, shown, heard))
    return table


def check_search(journal, table):
    search = by_name(journal, "搜索")
    if not check(search is not None, "the search field is named 搜索"):
        return
    check(search.description != "", "the search field says what it searches")
    check(search.getState().contains(pyatspi.STATE_EDITABLE), "the search field is editable")
    search.queryEditableText().setTextContents("求财")
    found = wait_for(lambda: table.queryTable().nRows == 1)
    check(found is not None, "求财 leaves one row")
    check(row_texts(table, 0)[1] == "今日求财如何", "and it is 今日求财如何: %r" % row_texts(table, 0))
    search.queryEditableText().setTextContents("")
    check(wait_for(lambda: table.queryTable().nRows == 2) is not None, "cleared, both rows")


def choose_row(table, row):
    """Selects `row` as a screen reader does, through its first cell's action."""
    cell = table.queryTable().getAccessibleAt(row, 0)
    action = cell.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Toggle" in names, "a row's cell can be selected: %r" % names)
    if "Toggle" in names:
        action.doAction(names.index("Toggle"))
    time.sleep(0.5)


def check_entry(journal, table, orvane_cli, env):
    outcome = by_name(journal, "应验", pyatspi.ROLE_COMBO_BOX)
    check(outcome is not None, "the outcome control is a combo box named 应验")
    choose_row(table, 1)  # the older entry, 今日求财如何
    chart = by_name(journal, "卦", pyatspi.ROLE_TEXT)
    made = cli(orvane_cli, ["chart"] + ENTRIES[0][0], env).replace("\r\n", "\n").rstrip("\n")
    heard = wait_for(lambda: text_of(chart) if text_of(chart) else None) or ""
    check(heard.rstrip("\n") == made, "the chosen entry's chart is heard as made:\n%s" % heard)
    if outcome is not None:
        check(text_of(outcome) == "待验", "the outcome's value is heard: %r" % text_of(outcome))
    for name in ["笔记", "用神", "应期", "删除", "撤销删除", "导出为", "打印"]:
        check(by_name(journal, name) is not None, "%s is named" % name)


def check_panel(app, main_x, options, orvane_cli, env, what):
    keys(main_x, "ctrl+d")
    panel = wait_for(lambda: window(app, "分析"))
    if not check(panel is not None and panel.getRole() == pyatspi.ROLE_FRAME,
                 "the 分析 window is a frame (%s)" % what):
        return None
    area = by_name(panel, "分析框")
    if not check(area is not None, "the readings are in a box named 分析框"):
        return None
    check(area.description != "", "分析框 says what it holds")
    want = readings_block(orvane_cli, options, env)
    heard = wait_for(lambda: text_of(area) if text_of(area).startswith("分    析") else None)
    heard = heard or text_of(area)
    check(heard == want, "分析框 reads the readings of %s:\n%s\nwanted:\n%s" % (what, heard, want))
    # A screen reader reads it line by line: each row of the block on its own.
    text = area.queryText()
    start = 0
    for row in want.split("\n"):
        line = text.getTextAtOffset(start, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
        heard_row = line.rstrip("\n\u2028\u2029")
        check(heard_row == row, "row read alone: %r, wanted %r" % (heard_row, row))
        start += len(row) + 1
    return area


def run(orvane, orvane_cli, folder):
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_DATA_HOME=os.path.join(folder, "data"),
               ORVANE_JOURNAL=os.path.join(folder, "journal.sqlite3"),
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    for options, _ in ENTRIES:
        cli(orvane_cli, ["journal", "add"] + options, env)
    proc = subprocess.Popen([orvane], env=env)
    try:
        app = wait_for(orvane_app, 60)
        if not check(app is not None, "orvane appears on the accessibility bus"):
            return
        app.set_cache_mask(Atspi.Cache.NONE)
        main = wait_for(lambda: window(app, "六爻 Orvane"))
        main_x = wait_for(lambda: x_windows()[0] if len(x_windows()) == 1 else None)
        if not check(main is not None and main_x is not None, "the main window is there"):
            return

        keys(main_x, "ctrl+j")
        journal = wait_for(lambda: window(app, "卦例"))
        if not check(journal is not None, "Ctrl+J opens a window heard as 卦例"):
            return
        check(journal.getRole() == pyatspi.ROLE_FRAME, "卦例 is a frame: %s" % journal.getRoleName())
        table = check_list(journal)
        if table is None:
            return
        check_search(journal, table)
        check_entry(journal, table, orvane_cli, env)

        # Reopened from the list (Return), the chart is the main window's; 分析 follows it.
        journal_x = x_window_named("卦例")
        check(tab_to(journal, journal_x, "卦例列表"), "Tab reaches the list")
        keys(journal_x, "Return")
        check_panel(app, main_x, ENTRIES[0][0], orvane_cli, env, ENTRIES[0][1][1])
        choose_row(table, 0)
        tab_to(journal, journal_x, "卦例列表")
        keys(journal_x, "Return")
        area = by_name(window(app, "分析"), "分析框")
        want = readings_block(orvane_cli, ENTRIES[1][0], env)
        check(wait_for(lambda: text_of(area) == want) is not None,
              "分析 follows the next chart reopened: %r" % text_of(area)[:80])
    finally:
        proc.terminate()
        proc.wait(10)


def main():
    with tempfile.TemporaryDirectory(prefix="orvane-atspi-") as folder:
        run(sys.argv[1], sys.argv[2], folder)


if __name__ == "__main__":
    main()
    sys.exit(1 if failures else 0)
