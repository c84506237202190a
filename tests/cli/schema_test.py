#!/usr/bin/env python3
"""orvane-cli's JSON against docs/chart.schema.json, read as a script would read it.

Usage: schema_test.py ORVANE_CLI SCHEMA CALENDAR_SCHEMA
Runs `chart --batch` over every line combination and a spread of requests (drawn lines, dates
outside the calendar with a lunar date, odd hour texts, bad lines) and `chart --json`, and
validates each object with python3-jsonschema; then `calendar --json` and `terms --json`
against their schema.
"""
import json
import subprocess
import sys

import jsonschema


def main() -> int:
    cli, schema_path = sys.argv[1], sys.argv[2]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)

    requests = []
    for n in range(0, 4096, 3):  # a third of the line combinations, every layout among them
        lines = "".join("1234"[(n >> (2 * k)) & 3] for k in range(6))
        requests.append({"lines": lines, "date": f"2021-07-{10 + n % 12:02d}",
                         "hour": n % 24, "minute": "30"})
    for seed in range(50):
        requests.append({"lines": "coins" if seed % 2 else "random", "seed": seed,
                         "date": "2050-06-01", "lunar-date": "2048-12-31", "hour": "7.9"})
    requests.append({"lines": "111111", "date": "1901-02-18", "lunar-date": "1901-02-19",
                     "matter": "", "gender": "", "birth-year": ""})
    requests.append({"lines": "random"})  # the moment now, the seed from the clock
    # The ways of casting: each kind of input, a leap month, and the largest numbers.
    for text in ["faces:012312", "faces:000000", "time", "numbers:3,5", "numbers:0,0,0",
                 "numbers:999999999999999,999999999999999,999999999999999"]:
        requests.append({"lines": text, "date": "2020-05-23", "hour": "23"})
    # Zones and places: summer time, a skipped and a repeated wall time, solar time by city and
    # by longitude, a 节 and 23:00 nearby.
    for extra in [{"zone": "America/New_York", "date": "2038-07-01"},
                  {"zone": "America/New_York", "date": "2021-03-14", "hour": "2"},
                  {"zone": "America/New_York", "date": "2021-11-07", "hour": "1"},
                  {"place": "成都", "solar-time": True, "hour": "22", "minute": "59"},
                  {"longitude": "74W", "solar-time": True, "date": "2021-08-07", "hour": "9"},
                  {"zone": "Asia/Shanghai", "date": "1988-07-01"}]:
        requests.append({"lines": "411111", "minute": "50", **extra})
    bad = ['{"lines": "9"}', "not json", '{"lines": "111111", "date": "2050-01-01"}']
    text = "\n".join([json.dumps(r, ensure_ascii=False) for r in requests] + bad) + "\n"

    run = subprocess.run([cli, "chart", "--batch"], input=text.encode("utf-8"),
                         capture_output=True, check=False)
    if run.returncode != 2:
        print(f"--batch with bad lines exited {run.returncode}: {run.stderr!r}")
        return 1
    objects = [json.loads(line) for line in run.stdout.decode("utf-8").splitlines()]
    if len(objects) != len(requests) + len(bad):
        print(f"{len(objects)} output lines for {len(requests) + len(bad)} input lines")
        return 1
    single = subprocess.run([cli, "chart", "--lines", "411111", "--date", "2021-07-23",
                             "--hour", "10", "--minute", "30", "--json", "--matter", "求财"],
                            capture_output=True, check=True)
    objects.append(json.loads(single.stdout.decode("utf-8")))

    failures = 0
    for i, obj in enumerate(objects):
        errors = sorted(validator.iter_errors(obj), key=lambda e: list(e.path))
        for e in errors[:3]:
            print(f"object {i + 1}: {'/'.join(map(str, e.path))}: {e.message}")
        failures += bool(errors)
    kinds = ["batch_error" if "error" in o else o["layout"] for o in objects]
    for kind in ["static", "static-hidden", "moving", "moving-hidden", "batch_error"]:
        if kind not in kinds:
            print(f"no object of kind {kind} was checked")
            failures += 1
    # The schema must refuse what the program must never write.
    broken = json.loads(json.dumps(objects[0]))
    broken["lines"][0]["state"] = 5
    if validator.is_valid(broken):
        print("the schema accepts a line state 5")
        failures += 1
    # Piped into head, as a shell user would: the first chart arrives whole and the run ends
    # (by SIGPIPE, the usual end of a writer whose reader has gone) instead of writing on.
    cli_run = subprocess.Popen([cli, "chart", "--batch"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    head = subprocess.Popen(["head", "-n", "1"], stdin=cli_run.stdout, stdout=subprocess.PIPE)
    cli_run.stdout.close()
    try:
        cli_run.stdin.write(text.encode("utf-8"))
        cli_run.stdin.close()
    except BrokenPipeError:
        pass  # the program ended before it read all of its input
    first = json.loads(head.communicate(timeout=60)[0].decode("utf-8"))
    if cli_run.wait(timeout=60) not in (0, 2, -13) or not validator.is_valid(first):
        print(f"--batch | head -n 1: exit {cli_run.returncode}, first line {first!r:.200}")
        failures += 1
    failures += check_calendar(cli, sys.argv[3])
    print(f"{len(objects)} objects checked, {failures} invalid")
    return 1 if failures else 0


def check_calendar(cli, schema_path):
    """calendar --json over good and bad lines inside and outside the calendar, and terms
    --json of a year, against the calendar schema; the number of failures."""
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.validators.validator_for(schema)(schema)
    moments = "2021-07-23 10:30\n1900-01-01 00:00\n2021-7-3 1:05:09\nbad\n2021-02-30 10:00\n"
    run = subprocess.run([cli, "calendar", "--json"], input=moments.encode(), capture_output=True,
                         check=False)
    terms = subprocess.run([cli, "terms", "--json", "2021"], capture_output=True, check=True)
    lines = (run.stdout + terms.stdout).decode("utf-8").splitlines()
    failures = 0 if len(lines) == 5 + 24 and run.returncode == 2 else 1
    for line in lines:
        errors = list(validator.iter_errors(json.loads(line)))
        if errors:
            print(f"{line[:80]}: {errors[0].message}")
            failures += 1
    return failures


if __name__ == "__main__":
    sys.exit(main())
