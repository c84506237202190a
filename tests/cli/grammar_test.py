#!/usr/bin/env python3
"""One grammar for every orvane-cli command and journal sub-command, through the program.

Usage: grammar_test.py ORVANE_CLI
Each command takes -h/--help, -V/--version, unique prefixes and "--"; refuses a repeated option
and names its own help; a failed write is exit 1; help fits 80 columns; the exit codes are the
documented ones (0 done, 1 read/write/memory, 2 bad arguments or input, 3 nothing found).
"""
import os
import subprocess
import sys
import tempfile

FAILURES = []


def check(ok, what):
    if not ok:
        FAILURES.append(what)
        print("FAIL:", what)


def run(args, stdin=b"", stdout=None, env=None):  # pylint: disable=too-many-arguments
    p = subprocess.run([CLI] + args, input=stdin, capture_output=stdout is None, stdout=stdout,
                       stderr=subprocess.PIPE if stdout is not None else None, env=env,
                       timeout=120, check=False)
    return p.returncode, (p.stdout or b"").decode("utf-8", "replace"), p.stderr.decode()


def width(line):
    """Columns by the GBK rule: ASCII one, any other character two."""
    return sum(1 if ord(c) < 128 else 2 for c in line)


# Each command and sub-command: the help an error names, a repeated option and a prefix that
# names one option (with what it needs to run).
COMMANDS = [
    (["chart"], ["--lines", "111111", "--hour", "1", "--hour", "2"],
     ["--li", "111111", "--dat", "2021-07-23", "--ho", "10"]),
    (["calendar"], ["--json", "--json"], ["--js"]),
    (["terms"], ["--json", "--json", "2021"], ["--js", "2021"]),
    (["places"], ["--limit", "2", "--limit", "3", "London"], ["--lim", "2", "London"]),
    (["journal", "list"], ["--limit", "2", "--limit", "3"], ["--lim", "5", "--ch"]),
    (["journal", "add"], ["--lines", "111111", "--note", "a", "--note", "b"],
     ["--li", "111111", "--da", "2021-07-23", "--ho", "10", "--no", "x"]),
    (["journal", "show"], ["ID", "--json", "--json"], ["ID", "--js"]),
    (["journal", "stats"], ["--json", "--json"], ["--js"]),
    (["journal", "export"], ["--format", "csv", "--format", "jsonl"], ["--form", "csv"]),
    (["journal", "verify"], ["ID", "--outcome", "yes", "--outcome", "no"], ["ID", "--out", "yes"]),
]


def grammar(work, env):
    code, out, _ = run(["journal", "add", "--lines", "411111", "--date", "2021-07-23",
                        "--hour", "10"], env=env)
    entry = out.strip()
    check(code == 0 and len(entry) == 36, f"journal add: {code} {out!r}")
    with open("/dev/full", "wb") as full:
        for command, repeated, prefixed in COMMANDS:
            name = " ".join(command)
            fill = lambda args: [entry if a == "ID" else a for a in args]  # noqa: E731
            for flag in ["-V", "--version", "--vers"]:
                code, out, err = run(command + [flag], env=env)
                check(code == 0 and out.startswith("orvane-cli "), f"{name} {flag}: {code} {err}")
            for flag in ["-h", "--help", "--hel"]:
                code, out, err = run(command + [flag], env=env)
                check(code == 0 and "Usage: orvane-cli" in out, f"{name} {flag}: {code} {err}")
                wide = [line for line in out.splitlines() if width(line) > 80]
                check(not wide, f"{name} --help is wider than 80 columns: {wide[:1]}")
            code, _, err = run(command + fill(repeated), env=env)
            check(code == 2 and "given twice" in err and f"(see 'orvane-cli {name} --help')" in err,
                  f"{name} repeated: {code} {err!r}")
            stdin = b"2021-07-23 10:30\n" if name == "calendar" else b""
            code, out, err = run(command + fill(prefixed), stdin=stdin, env=env)
            check(code == 0 and out, f"{name} {prefixed}: {code} {err!r}")
            code, _, err = run(command + fill(prefixed), stdin=stdin, stdout=full, env=env)
            check(code == 1 and "write error" in err, f"{name} >/dev/full: {code} {err!r}")
            code, _, err = run(command + ["--no-such-option"], env=env)
            check(code == 2 and f"(see 'orvane-cli {name} --help')" in err,
                  f"{name} --no-such-option: {code} {err!r}")
    for flag in ["-V", "--version", "--vers"]:
        code, out, _ = run([flag])
        check(code == 0 and out.startswith("orvane-cli "), f"orvane-cli {flag}: {code}")
    code, out, _ = run(["--he"])
    check(code == 0 and all(c in out for c in ["chart", "calendar", "terms", "journal", "places"]),
          f"orvane-cli --he: {code}")
    subs = ["add", "list", "show", "note", "verify", "use-god", "timing", "tag", "delete",
            "undelete", "purge", "export", "import", "backup", "stats", "check"]
    for args in [[], ["journal"]] + [["journal", sub] for sub in subs]:
        code, out, _ = run(args + ["--help"])
        wide = [line for line in out.splitlines() if width(line) > 80]
        check(code == 0 and not wide, f"{args} --help: {code}, wider than 80: {wide[:1]}")
    code, _, err = run(["--bogus"])
    check(code == 2 and "(see 'orvane-cli --help')" in err, f"orvane-cli --bogus: {code} {err!r}")
    # "--" ends the options: after it an option's name is an operand.
    code, _, err = run(["places", "--", "--json"])
    check(code == 3, f"places -- --json: {code} {err!r}")
    code, _, err = run(["journal", "note", entry, "--", "--not an option"], env=env)
    check(code == 0, f"journal note -- TEXT: {code} {err!r}")


def exit_codes(work, env):
    code, _, err = run(["places", "Nowhereville"])
    check(code == 3 and "no city matches 'Nowhereville'" in err, f"places no match: {code}")
    code, _, err = run(["journal", "show", "abcdef12"], env=env)
    check(code == 3 and "no entry abcdef12" in err, f"journal show unknown: {code} {err!r}")
    code, _, err = run(["journal", "show", "xyz"], env=env)
    check(code == 2, f"journal show bad ID: {code} {err!r}")
    code, out, err = run(["chart", "--date", "1850-01-01", "--lunar-date", "2000-01-01",
                          "--readings", "--lines", "111111"])
    check(code == 2 and out == "" and "no readings" in err, f"readings outside: {code} {err!r}")
    # Saved, then the chart cannot be written: the message says it was saved.
    with open("/dev/full", "wb") as full:
        code, _, err = run(["chart", "--lines", "111111", "--hour", "1", "--save"], stdout=full,
                           env=env)
    saved = [line for line in err.splitlines() if line.startswith("saved: ")]
    check(code == 1 and len(saved) == 1 and f"saved as {saved[0][7:]}, but" in err,
          f"--save >/dev/full: {code} {err!r}")
    code, _, err = run(["chart", "--lines", "111111", "--zone", "Mars/" + "x" * 120_000])
    check(code == 2 and len(err.encode()) < 400 and "…'" in err, f"long --zone: {len(err)}")
    # A library's message naming a file names it cut too.
    long_path = os.path.join(work, "x" * 5000)
    for args in [["journal", "--journal", long_path, "list"], ["journal", "import", long_path],
                 ["chart", "--lines", "111111", "--save", "--journal", long_path]]:
        code, _, err = run(args, env=env)
        check(code == 1 and len(err.encode()) < 600 and "…" in err,
              f"{args[:2]} with a long path: {code}, {len(err)} bytes")


def scripts(work, env):
    base = ["chart", "--lines", "111111", "--date", "2021-07-23", "--json"]
    for hour, minute, ok in [("7", "05", True), ("23", "59", True), ("25", "0", False),
                             ("7.9", "0", False), ("abc", "0", False), ("１２", "0", False),
                             ("7", "60", False), ("", "0", False), ("+7", "0", False)]:
        code, _, err = run(base + ["--strict", "--hour", hour, "--minute", minute])
        check((code == 0) == ok and (ok or "under --strict" in err),
              f"--strict --hour {hour!r} --minute {minute!r}: {code} {err!r}")
    code, _, _ = run(base + ["--hour", "25", "--minute", "abc"])
    check(code == 0, "without --strict the window's reading stays")
    code, out, _ = run(base + ["--hour", "10"])
    check(code == 0 and '"moment":"2021-07-23 10:00"' in out, f"--hour alone: minute 0 {out[:300]}")
    code, out, err = run(["calendar"], stdin=b"2021-07-23 10:30\n\n  \nbad\n2021-02-30 10:00\n")
    lines = out.splitlines()
    check(code == 2 and len(lines) == 3 and lines[1].startswith("error: line 4: expected")
          and lines[2] == "error: line 5: no such date", f"calendar errors: {code} {lines}")
    export = run(["journal", "export"], env=env)[1].encode()
    other = dict(env, ORVANE_JOURNAL=os.path.join(work, "other.sqlite3"))
    code, out, err = run(["journal", "import", "-"], stdin=export, env=other)
    check(code == 0 and out.startswith("imported: "), f"journal import -: {code} {err!r}")
    code, _, err = run(["journal", "import", "-"], stdin=b"{}\n", env=other)
    check(code == 2 and "stdin line 1" in err, f"journal import - bad: {code} {err!r}")


def main():
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, ORVANE_JOURNAL=os.path.join(work, "j.sqlite3"))
        grammar(work, env)
        exit_codes(work, env)
        scripts(work, env)
    print(f"{len(FAILURES)} failures")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    CLI = sys.argv[1]
    sys.exit(main())
