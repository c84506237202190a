"""地点与时区 (Ctrl+L) and 起卦方式 (Ctrl+G) as a screen reader hears them and a keyboard user
works them, over AT-SPI: run under an X server and a D-Bus session.
Usage: atspi_dialogs.py ORVANE ORVANE_CLI. The city is chosen from the completion list with the
keys, 真太阳时 checked and accepted; the lines come from the casting dialog's 填入爻位; each chart
the window then makes must read as `orvane-cli chart` prints it for the same moment, place and
lines. Settings live in a temporary folder. Exit 0 when every check holds, 1 with the failures."""

import os
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

from atspi_support import (Window, all_showing, by_name, check, cli_chart, environment, failures,
                           focus, has_state, keys, press, text_of, type_text, wait_for, window,
                           x_window_named)

# A moment whose hour pillar solar time in 成都 changes: 11:30 on the clock is about 10:19 there.
DATE, HOUR, MINUTE = "2021-07-23", 11, 30
MOMENT = ["--date", DATE, "--hour", str(HOUR), "--minute", str(MINUTE)]
PLACE = ["--place", "成都", "--solar-time"]
# This computer's zone, as the window finds it.
SYSTEM_ZONE = "Asia/Tokyo"


class Focus:
    """What the focus events say, as a screen reader hears a list it cannot walk (Qt gives its
    popups no place in the tree)."""

    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")

    def on_focus(self, event):
        if event.detail1 != 1:
            return
        try:
            self.heard.append((event.source.getRoleName(), event.source.name))
        except Exception:  # an item gone before it was read (the list is remade as one types)
            pass

    def pump(self, seconds=0.5, until=None):
        """Takes events for `seconds`, or until `until()` holds: on a loaded machine the bus
        can bring an event seconds after the key."""
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            if until is not None and until():
                return
            time.sleep(0.02)

    def items(self):
        """The names of the list items heard to take the focus, in order."""
        return [name for role, name in self.heard if role == "list item"]

    def clear(self):
        self.pump(0.2)
        self.heard = []


def set_moment(w):
    """Sets the date and hour as a screen reader edits them, the minute with its arrow keys."""
    date = by_name(w.main, "起卦日期（公历）")
    date.queryEditableText().setTextContents(DATE)
    by_name(w.main, "小时").queryEditableText().setTextContents(str(HOUR))
    minute = by_name(w.main, "分钟")
    focus(minute)
    now = int(text_of(minute))
    if now != MINUTE:
        keys(w.x, *(["Up"] * (MINUTE - now) if now < MINUTE else ["Down"] * (now - MINUTE)))
    wait_for(lambda: text_of(minute) == str(MINUTE))
    heard = [text_of(date), text_of(by_name(w.main, "小时")), text_of(minute)]
    return check(heard == [DATE, str(HOUR), str(MINUTE)], "the moment is set: %r" % heard)


def open_dialog(w, shortcut, name):
    keys(w.x, shortcut)
    dialog = wait_for(lambda: window(w.app, name))
    if check(dialog is not None and dialog.getRole() == pyatspi.ROLE_DIALOG,
             "%s opens a dialog heard as %s" % (shortcut, name)):
        return dialog, x_window_named(name)
    return None, None


def closed(w, name):
    return wait_for(lambda: window(w.app, name) is None) is not None


def heard_as(dialog, name, role, value=None, what=""):
    """The control named `name` with role `role`, and its value when `value` is given."""
    acc = by_name(dialog, name, role)
    if not check(acc is not None, "%s is heard as a %s named %s" % (what or name,
                                                                  pyatspi.Role(role), name)):
        return None
    if value is not None:
        # A key reaches the window by X and the question by D-Bus: wait for the one to catch up.
        wait_for(lambda: text_of(acc) == value)
        check(text_of(acc) == value, "%s's value is heard as %r: %r" % (name, value, text_of(acc)))
    return acc


def check_place_controls(dialog):
    for name in ("城市", "经度"):
        box = heard_as(dialog, name, pyatspi.ROLE_TEXT, "")
        if box is not None:
            check(has_state(box, pyatspi.STATE_EDITABLE) and box.description != "",
                  "%s is editable and says what it takes: %r" % (name, box.description))
    heard_as(dialog, "时区", pyatspi.ROLE_COMBO_BOX, "北京时间 (UTC+8)")
    solar = heard_as(dialog, "真太阳时", pyatspi.ROLE_CHECK_BOX)
    if solar is not None:
        check(not has_state(solar, pyatspi.STATE_CHECKED), "真太阳时 is heard unchecked")
    for name in ("本机时区", "确定", "取消"):
        heard_as(dialog, name, pyatspi.ROLE_PUSH_BUTTON)
    unnamed = [a.getRoleName() for a in all_showing(dialog, pyatspi.ROLE_TEXT) +
               all_showing(dialog, pyatspi.ROLE_PUSH_BUTTON) if a.name == ""]
    check(not unnamed, "no control of 地点与时区 is unnamed: %r" % unnamed)


def check_system_zone(w):
    """本机时区 puts this computer's zone in one press; 取消 keeps nothing of it."""
    dialog, _ = open_dialog(w, "ctrl+l", "地点与时区")
    if dialog is None:
        return
    check_place_controls(dialog)
    press(by_name(dialog, "本机时区"))
    heard_as(dialog, "时区", pyatspi.ROLE_COMBO_BOX, SYSTEM_ZONE, "after 本机时区, 时区")
    press(by_name(dialog, "取消"))
    check(closed(w, "地点与时区"), "取消 closes the dialog")
    dialog, _ = open_dialog(w, "ctrl+l", "地点与时区")
    if dialog is not None:
        heard_as(dialog, "时区", pyatspi.ROLE_COMBO_BOX, "北京时间 (UTC+8)", "after 取消, 时区")
        press(by_name(dialog, "取消"))
        closed(w, "地点与时区")


def choose_city(w, events):
    """Types an English name, hears the list offer the city, and takes it with Down and Return."""
    dialog, dialog_x = open_dialog(w, "ctrl+l", "地点与时区")
    if dialog is None:
        return False
    focus(by_name(dialog, "城市"))
    type_text(dialog_x, "Chengdu")
    events.clear()
    keys(dialog_x, "Down")
    events.pump(15, until=events.items)
    offered = events.items()
    check(offered[:1] == ["成都 · 四川省 · 中国 (Chengdu)"],
          "Down in the list says the city with its province and country: %r" % events.heard)
    keys(dialog_x, "Return")
    heard_as(dialog, "城市", pyatspi.ROLE_TEXT, "成都", "the chosen city")
    heard_as(dialog, "经度", pyatspi.ROLE_TEXT, "104.07", "its longitude")
    heard_as(dialog, "时区", pyatspi.ROLE_COMBO_BOX, "Asia/Shanghai", "its zone")
    solar = by_name(dialog, "真太阳时")
    press(solar)
    check(wait_for(lambda: has_state(solar, pyatspi.STATE_CHECKED)) is not None,
          "真太阳时 is heard checked once pressed")
    press(by_name(dialog, "确定"))
    if not check(closed(w, "地点与时区"), "确定 closes the dialog"):
        return False
    menu = by_name(w.main, "菜单")
    return check(menu is not None and menu.description.endswith("Asia/Shanghai · 成都 · 真太阳时"),
                 "菜单 says the place in use: %r" % (menu and menu.description))


def check_casting_controls(dialog):
    odds = all_showing(dialog, pyatspi.ROLE_RADIO_BUTTON)
    check(len(odds) == 2 and has_state(odds[0], pyatspi.STATE_CHECKED) and "1/4" in odds[0].name
          and "三枚铜钱" in odds[1].name,
          "the odds are two radio buttons, the 1/4 draw checked: %r" % [a.name for a in odds])
    heard_as(dialog, "起卦方式", pyatspi.ROLE_COMBO_BOX, "铜钱字背")
    data = heard_as(dialog, "起卦数据", pyatspi.ROLE_TEXT, "")
    if data is not None:
        check("背" in data.description, "起卦数据 says what it takes: %r" % data.description)
    result = heard_as(dialog, "起卦结果", pyatspi.ROLE_LABEL)
    if result is not None:
        check("背" in result.description, "起卦结果 is heard with the rule: %r" % result.description)
    put = heard_as(dialog, "填入爻位", pyatspi.ROLE_PUSH_BUTTON)
    if put is not None:
        check(not has_state(put, pyatspi.STATE_ENABLED), "填入爻位 is heard unavailable")
    heard_as(dialog, "关闭", pyatspi.ROLE_PUSH_BUTTON)


def check_odds(w):
    """The three-coin odds chosen as a screen reader does are the ones in use when it opens again."""
    dialog, _ = open_dialog(w, "ctrl+g", "起卦方式")
    if dialog is None:
        return
    check_casting_controls(dialog)
    coins = all_showing(dialog, pyatspi.ROLE_RADIO_BUTTON)[1]
    press(coins)
    press(by_name(dialog, "关闭"))
    check(closed(w, "起卦方式"), "关闭 closes the dialog")
    dialog, _ = open_dialog(w, "ctrl+g", "起卦方式")
    if dialog is not None:
        coins = all_showing(dialog, pyatspi.ROLE_RADIO_BUTTON)[1]
        check(has_state(coins, pyatspi.STATE_CHECKED), "the three-coin odds are still chosen")
        press(by_name(dialog, "关闭"))
        closed(w, "起卦方式")


def line_values(w):
    """The six line boxes' values, bottom first."""
    names = ["爻六（初爻）", "爻五", "爻四", "爻三", "爻二", "爻一（上爻，第六爻）"]
    values = []
    for name in names:
        box = pyatspi.findDescendant(
            w.main, lambda a, n=name: a is not None and a.name.startswith(n) and
            a.getRole() == pyatspi.ROLE_COMBO_BOX)
        values.append(text_of(box).split(" ")[0] if box is not None else None)
    return values


def cast(w, way_keys, data, orvane_cli, env, lines):
    """Casts with the way chosen by `way_keys` in the way box and `data` typed, puts the lines,
    makes the chart with Ctrl+Return and checks it against the CLI's for --lines `lines`."""
    dialog, dialog_x = open_dialog(w, "ctrl+g", "起卦方式")
    if dialog is None:
        return None
    way = by_name(dialog, "起卦方式", pyatspi.ROLE_COMBO_BOX)
    focus(way)
    keys(dialog_x, "Home", *way_keys)
    entry = by_name(dialog, "起卦数据")
    if data is not None:
        entry.queryEditableText().setTextContents(data)
    result = by_name(dialog, "起卦结果")
    put = by_name(dialog, "填入爻位")
    if not check(wait_for(lambda: has_state(put, pyatspi.STATE_ENABLED)) is not None,
                 "%s: 填入爻位 is available (%r)" % (lines, result.description)):
        press(by_name(dialog, "关闭"))
        return None
    check("上卦" in result.description and "下卦" in result.description,
          "%s: the result is heard: %r" % (lines, result.description))
    heard_way = text_of(way)
    press(put)
    check(closed(w, "起卦方式"), "%s: 填入爻位 closes the dialog" % lines)
    check(has_state(by_name(w.main, "手工指定"), pyatspi.STATE_CHECKED),
          "%s: the lines are put in 手工指定" % lines)
    values = line_values(w)
    keys(w.x, "ctrl+Return")
    box = by_name(w.main, "输出框（卦盘）")
    want = cli_chart(orvane_cli, ["--lines", lines] + MOMENT + PLACE, env)
    heard = wait_for(lambda: text_of(box).rstrip("\n") == want)
    check(heard is not None, "%s (%s): the chart is heard as the CLI makes it:\n%s\nwanted:\n%s" %
          (lines, heard_way, text_of(box), want))
    return values


def run(orvane, orvane_cli, folder):
    env = environment(folder)
    env["TZ"] = SYSTEM_ZONE
    events = Focus()
    w = Window(orvane, env)
    try:
        if not check(w.ready(), "the window is on the accessibility bus and the display"):
            return
        if not set_moment(w):
            return
        check_system_zone(w)
        if not choose_city(w, events):
            return
        check_odds(w)
        # Faces: bottom first, one 背 少阳, two 少阴, three 老阳, none 老阴.
        values = cast(w, [], "123012", orvane_cli, env, "faces:123012")
        check(values == ["少阳", "少阴", "老阳", "老阴", "少阳", "少阴"],
              "the line boxes are heard with the faces' lines: %r" % values)
        # The time way reads the lunar line of the chart, which solar time in 成都 moves.
        cast(w, ["Down"], None, orvane_cli, env, "time")
        cast(w, ["Down", "Down"], "3,5,2", orvane_cli, env, "numbers:3,5,2")
    finally:
        w.close()

    # The place is kept in the settings: the next start says it and charts with it.
    w = Window(orvane, env)
    try:
        if check(w.ready(), "the window starts again"):
            menu = by_name(w.main, "菜单")
            check(menu.description.endswith("成都 · 真太阳时"),
                  "the place is remembered: %r" % menu.description)
    finally:
        w.close()


def main():
    with tempfile.TemporaryDirectory(prefix="orvane-atspi-") as folder:
        run(sys.argv[1], sys.argv[2], folder)


if __name__ == "__main__":
    main()
    sys.exit(1 if failures else 0)
