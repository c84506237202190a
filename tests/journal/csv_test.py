#!/usr/bin/env python3
"""orvane-cli journal export --format csv read back by Python's csv module.

Usage: csv_test.py ORVANE_CLI
Tags holding the separators, quotes and a formula-like start come back as they were from the
tags cell's JSON list; cells a spreadsheet would run as formulas are led by a '; --bom starts
the file with a UTF-8 BOM and nothing else changes.
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile


def main() -> int:
    cli = sys.argv[1]
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append(f"{what}: got {got!r}, want {want!r}")

    with tempfile.TemporaryDirectory() as folder:
        base = [cli, "journal", "--journal", os.path.join(folder, "j.sqlite3")]

        def run(*args):
            return subprocess.run(base + list(args), capture_output=True, check=True).stdout

        tags = ["a;b", "c", 'x,"y"', "=cmd", "甲 乙"]
        add = ["add", "--lines", "411111", "--date", "2021-07-23", "--hour", "10", "--minute",
               "30", "--matter", "=1+2", "--note", "@SUM(A1)\n-2"]
        for tag in tags:
            add += ["--tag", tag]
        entry_id = run(*add).decode().strip()
        run("verify", entry_id, "--outcome", "yes", "--text", "+1")

        plain = run("export", "--format", "csv")
        with_bom = run("export", "--format", "csv", "--bom")
        expect("the BOM", with_bom, b"\xef\xbb\xbf" + plain)
        rows = list(csv.DictReader(io.StringIO(with_bom.decode("utf-8-sig"), newline="")))
        expect("rows", len(rows), 1)
        row = rows[0]
        expect("id", row["id"], entry_id)
        expect("tags", sorted(json.loads(row["tags"])), sorted(tags))
        expect("matter", row["matter"], "'=1+2")
        expect("notes", row["notes"], "'@SUM(A1)\n-2")
        expect("outcome notes", row["outcome_notes"], "'+1")
        expect("outcome", row["outcome"], "yes")
        expect("lines", row["lines"], "411111")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
