#!/usr/bin/env python3
"""orvane-cli under the faults a pipeline meets: a coprocess that waits for each answer,
a 100 MB line, a memory limit, and read errors injected into stdin.

Usage: fault_test.py ORVANE_CLI SANITIZED
SANITIZED 1 skips the memory figures, which a sanitizer's shadow memory makes meaningless.
"""
import json
import os
import resource
import select
import shutil
import subprocess
import sys
import tempfile

GOOD = '{"lines":"411111","date":"2021-07-23","hour":10,"minute":30}\n'
FAILURES = []


def check(ok, what):
    if not ok:
        FAILURES.append(what)
        print("FAIL:", what)


def run(args, stdin_path, limit_kib=None):
    """Exit code, stdout, stderr and the child's own peak RSS in KiB."""
    def limit():
        if limit_kib is not None:
            resource.setrlimit(resource.RLIMIT_AS, (limit_kib * 1024, limit_kib * 1024))
    with open(stdin_path, "rb") as stdin:
        p = subprocess.Popen(args, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             preexec_fn=limit)
        out, err = p.communicate(timeout=120)
    # The rusage of this child alone: it is the only one reaped since the last call.
    usage = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    return p.returncode, out, err, usage


def coprocess(cli):
    """Each answer arrives while the request's writer waits, with no option. Answers held in a
    buffer never come before stdin ends, so the wait is long enough for a loaded machine."""
    p = subprocess.Popen([cli, "chart", "--batch"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    for i in range(3):
        p.stdin.write(GOOD.replace("{", '{"id":%d,' % i, 1).encode())
        p.stdin.flush()
        ready, _, _ = select.select([p.stdout], [], [], 10.0)
        check(bool(ready), f"coprocess: no answer to request {i} within 10 s")
        if not ready:
            break
        check(json.loads(p.stdout.readline())["id"] == i, "coprocess: the id comes back")
    p.stdin.close()
    check(p.wait(timeout=10) == 0, "coprocess: exit 0")


def big_lines(cli, work, sanitized):
    """A 100 MB line of '[' is answered with an error in bounded memory, and so is the
    calendar's; the lines after it are answered as usual."""
    path = os.path.join(work, "brackets")
    with open(path, "wb") as f:
        f.write(b"[" * 100_000_000 + b"\n" + GOOD.encode() * 10)
    code, out, err, rss = run([cli, "chart", "--batch"], path)
    lines = out.decode().splitlines()
    check(code == 2 and len(lines) == 11, f"100 MB line: exit {code}, {len(lines)} lines {err!r}")
    check("longer than" in json.loads(lines[0])["error"], "100 MB line: the error says why")
    if not sanitized:
        check(rss < 64 * 1024, f"100 MB line: peak RSS {rss} KiB")
    code, out, err, rss = run([cli, "calendar"], path)
    check(code == 2 and out.decode().count("\n") == 11, f"calendar, 100 MB line: exit {code}")
    if not sanitized:
        check(rss < 64 * 1024, f"calendar, 100 MB line: peak RSS {rss} KiB")


def memory_limit(cli, work):
    """Under any limit the run ends in one of two ways: every answer, or the answers made so
    far, whole, then one message and exit 1. Never an abort."""
    path = os.path.join(work, "megabyte")
    with open(path, "w", encoding="utf-8") as f:
        f.write(GOOD * 5 + '{"lines":"411111","matter":"' + "x" * 1_000_000 + '"}\n' + GOOD * 5)
    # Below the limit at which --version runs, the program never reaches main: the loader
    # gives up (127) or a shared library's own start-up aborts (GLib's, under geonames).
    # Just above it the C++ runtime may have found no room for its emergency exception pool, and
    # the first bad_alloc then ends in std::terminate before any handler: the runs start a step
    # higher.
    floor = 1000 + next(limit for limit in range(4000, 40000, 1000)
                        if run([cli, "--version"], "/dev/null", limit)[0] == 0)
    ran_out = False
    first_start = True  # the least limit that starts the program may hold no chart at all
    for limit in range(floor, 40000, 1000):
        code, out, err, _ = run([cli, "chart", "--batch"], path, limit)
        lines = out.decode().splitlines()
        whole = all(json.loads(line)["schema_version"] == 4 for line in lines)
        if code == 1:
            ran_out = True
            check(err == b"orvane-cli: out of memory\n" and whole and
                  (len(lines) >= 5 or first_start),
                  f"limit {limit} KiB: {len(lines)} answers, {err!r}")
        else:
            check(code == 0 and len(lines) == 11 and err == b"", f"limit {limit} KiB: exit {code}")
        first_start = False
    check(ran_out, "no memory limit made the run run out of memory")
    # One chart from the command line, with a long matter: whole, or the one message.
    args = [cli, "chart", "--lines", "411111", "--date", "2021-07-23", "--hour", "1",
            "--minute", "32", "--matter", "x" * 100_000]
    for limit in range(floor, 40000, 1000):
        code, out, err, _ = run(args, "/dev/null", limit)
        check((code == 0 and out.endswith(b"\r\n") and err == b"") or
              (code == 1 and out == b"" and err == b"orvane-cli: out of memory\n"),
              f"one chart under {limit} KiB: exit {code}, {err!r}")


def injected_read_errors(cli, work):
    """A read of stdin that fails (EIO, injected by strace) after the first block: the answers
    to the first block are written, then the message, exit 1."""
    if shutil.which("strace") is None:
        print("strace not found: read-error injection skipped")
        return
    # LeakSanitizer cannot run under ptrace; the leak check stays with the other tests.
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    path = os.path.join(work, "three")
    with open(path, "w", encoding="utf-8") as f:
        f.write(GOOD * 3)
    for args, answers in (([cli, "chart", "--batch"], 3), ([cli, "calendar"], 3)):
        if args[1] == "calendar":
            with open(path, "w", encoding="utf-8") as f:
                f.write("2021-07-23 10:30\n" * 3)
        # Count the reads up to the second one of fd 0, the read after the first block.
        trace = subprocess.run(["strace", "-e", "trace=read", *args], stdin=open(path, "rb"),
                               capture_output=True, check=False, env=env).stderr.decode()
        trace = trace.splitlines()
        reads = [line for line in trace if line.startswith("read(")]
        stdin_reads = [i for i, line in enumerate(reads) if line.startswith("read(0,")]
        if len(stdin_reads) < 2:
            check(False, f"{args[1]}: fewer than two reads of stdin traced")
            continue
        when = stdin_reads[1] + 1
        run_ = subprocess.run(["strace", "-o", "/dev/null", "-e",
                               f"inject=read:error=EIO:when={when}", *args],
                              stdin=open(path, "rb"), capture_output=True, check=False, env=env)
        lines = run_.stdout.decode().splitlines()
        check(run_.returncode == 1 and len(lines) == answers and
              run_.stderr == b"orvane-cli: read error: Input/output error\n",
              f"{args[1]}: injected EIO gave exit {run_.returncode}, {len(lines)} lines, "
              f"{run_.stderr!r}")


def main():
    cli, sanitized = sys.argv[1], sys.argv[2] == "1"
    with tempfile.TemporaryDirectory() as work:
        coprocess(cli)
        big_lines(cli, work, sanitized)
        if not sanitized:
            memory_limit(cli, work)
        injected_read_errors(cli, work)
    print(f"{len(FAILURES)} failures")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
