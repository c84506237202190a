"""The window and the CLI on one journal, as a user mixes them: run under an X server and a
D-Bus session. Usage: atspi_journal_share.py ORVANE ORVANE_CLI. The window makes a chart, opens
卦例 (Ctrl+J) and saves (Ctrl+S); the CLI lists the journal and adds an entry; the window saves
again and is closed. Every entry must be in the file, and while the window ran its write-ahead
log must never have been removed under it. Exit 0 when every check holds, 1 with the failures."""

import os
import sys
import tempfile

import pyatspi

from atspi_support import Window, by_name, check, cli, environment, failures, keys, text_of, \
    press, wait_for, window


def entries(orvane_cli, env):
    return [line for line in cli(orvane_cli, ["journal", "list"], env).splitlines() if line]


def deleted_side_files(pid):
    """The journal's side files the window holds open although they were removed."""
    found = []
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
        except OSError:
            continue
        if "journal.sqlite3" in target and target.endswith("(deleted)"):
            found.append(target)
    return found


def scenario(w, orvane_cli, env):
    # Six casts of the coins, then 确定: a chart to keep.
    for _ in range(6):
        cast = wait_for(lambda: by_name(w.main, "开始摇卦") or by_name(w.main, "第二次") or
                        pyatspi.findDescendant(w.main, lambda a: a is not None and
                                               a.getRole() == pyatspi.ROLE_PUSH_BUTTON and
                                               a.name.startswith("第")))
        if cast is not None:
            press(cast)
    keys(w.x, "ctrl+Return")
    box = by_name(w.main, "输出框（卦盘）")
    check(wait_for(lambda: box is not None and text_of(box).strip() != "") is not None,
          "Ctrl+Return makes a chart")
    keys(w.x, "ctrl+j")
    check(wait_for(lambda: window(w.app, "卦例")) is not None, "Ctrl+J opens 卦例")
    keys(w.x, "ctrl+s")
    check(wait_for(lambda: len(entries(orvane_cli, env)) == 1) is not None,
          "the first Ctrl+S keeps an entry the CLI lists")
    cli(orvane_cli, ["journal", "add", "--lines", "411111", "--date", "2021-07-23", "--hour",
                     "10", "--minute", "30", "--matter", "CLI-C"], env)
    check(deleted_side_files(w.proc.pid) == [],
          "the window's -wal and -shm are still in place after the CLI ran: %r"
          % deleted_side_files(w.proc.pid))
    keys(w.x, "ctrl+s")
    check(wait_for(lambda: len(entries(orvane_cli, env)) == 3) is not None,
          "the second Ctrl+S keeps a third entry")


def main():
    orvane, orvane_cli = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        env = environment(folder)
        w = Window(orvane, env)
        try:
            if check(w.ready(), "the window is on the bus and on screen"):
                scenario(w, orvane_cli, env)
        finally:
            w.close()
        kept = entries(orvane_cli, env)
        check(len(kept) == 3, "after the window closed, all three entries are kept: %r" % kept)
        check(any(line.endswith("CLI-C") for line in kept), "the CLI's entry is kept: %r" % kept)
        check(cli(orvane_cli, ["journal", "check"], env) == "ok\n", "the journal checks ok")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
