#!/usr/bin/env python3
"""The analysis objects of every line combination against docs/analysis.schema.json.

Usage: analysis_schema_test.py ANALYSIS_DUMP SCHEMA
Runs the dump program and validates each line with python3-jsonschema; then checks that the
void, clash and change kinds the schema allows all occur, so that the run covers them.
"""
import json
import subprocess
import sys

import jsonschema


def main() -> int:
    dump, schema_path = sys.argv[1], sys.argv[2]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)

    run = subprocess.run([dump], capture_output=True, check=True)
    objects = [json.loads(line) for line in run.stdout.decode("utf-8").splitlines()]
    if len(objects) != 4096:
        print(f"{len(objects)} objects, not 4096")
        return 1
    failures = 0
    seen = set()
    for i, obj in enumerate(objects):
        errors = sorted(validator.iter_errors(obj), key=lambda e: list(e.path))
        for e in errors[:3]:
            print(f"object {i}: {'/'.join(map(str, e.path))}: {e.message}")
        failures += bool(errors)
        for line in obj["lines"]:
            for part in [line, line.get("hidden") or {}]:
                seen.add(("void", part.get("void")))
                seen.add(("clash", part.get("day_clash")))
            if line["change"]:
                seen.add(("void", line["change"]["void"]))
                seen.update(("change", f) for f in line["change"]["flags"])
        seen.update(("label", label) for label in obj["hexagram"])
    defs = schema["$defs"]
    wanted = {("void", v) for v in defs["void_class"]["enum"] + ["假空"]}
    wanted |= {("clash", v) for v in defs["day_clash"]["enum"]}
    change = defs["analysis_line"]["properties"]["change"]["oneOf"][1]
    wanted |= {("change", f) for f in change["properties"]["flags"]["items"]["enum"]
               if f != "化比"}  # no 纳甲 pair is 化比
    wanted |= {("label", v) for v in defs["analysis"]["properties"]["hexagram"]["items"]["enum"]}
    missing = sorted(wanted - seen, key=str)
    if missing:
        print(f"never seen: {missing}")
        return 1
    print(f"{len(objects)} analysis objects checked, {failures} invalid")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
