#!/usr/bin/env python3
"""orvane-cli journal export against docs/journal.schema.json.

Usage: export_schema_test.py ORVANE_CLI SCHEMA
Fills a journal in a temporary folder (given, drawn and piped requests; notes, tags, a verified
outcome, a deletion) and validates every exported line with python3-jsonschema.
"""
import json
import os
import subprocess
import sys
import tempfile

import jsonschema


def main() -> int:
    cli, schema_path = sys.argv[1], sys.argv[2]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    with tempfile.TemporaryDirectory() as folder:
        base = [cli, "journal", "--journal", os.path.join(folder, "j.sqlite3")]

        def run(*args, stdin=""):
            return subprocess.run(base + list(args), input=stdin, capture_output=True,
                                  text=True, check=True).stdout

        first = run("add", "--lines", "411111", "--date", "2021-07-23", "--hour", "10",
                    "--minute", "30", "--matter", "今日求财如何", "--tag", "财",
                    "--timing", "申日", "--timing-date", "2021-08-01").strip()
        run("add", stdin='{"lines":"coins","seed":9,"date":"2022-02-02","hour":1,"minute":2}')
        second = run("add", "--lines", "random", "--seed", "3", "--date", "2023-03-03",
                     "--hour", "4", "--minute", "5").strip()
        run("verify", first, "--outcome", "partly", "--date", "2021-08-02", "--text", "半")
        run("use-god", first, "妻财")
        run("delete", second)
        lines = run("export").splitlines()
    if len(lines) != 3:
        print(f"expected 3 exported entries, got {len(lines)}")
        return 1
    bad = 0
    for line in lines:
        for error in validator.iter_errors(json.loads(line)):
            print(f"{error.json_path}: {error.message}")
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
