#!/usr/bin/env python3
"""Every JSON output of orvane-cli against its schema, as a script reads them from a folder.

Usage: json_schemas_test.py ORVANE_CLI SCHEMA_FOLDER
SCHEMA_FOLDER is the folder the schemas are installed to (docs/ in the source holds the same
files); the schemas refer to one another by their $id, so they are read as one registry.
"""
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

try:  # jsonschema 4.18 on resolves references through a registry
    import referencing
except ImportError:
    referencing = None

EXPECTED = {"chart", "analysis", "calendar", "terms", "places", "journal", "journal-list",
            "journal-show", "journal-stats", "journal-check"}
FAILURES = []


def check(ok, what):
    if not ok:
        FAILURES.append(what)
        print("FAIL:", what)


def validators(folder):
    schemas = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".schema.json"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                schemas[name[: -len(".schema.json")]] = json.load(f)
    check(set(schemas) == EXPECTED, f"schemas in {folder}: {sorted(schemas)}")
    out = {}
    for name, schema in schemas.items():
        cls = jsonschema.validators.validator_for(schema)
        cls.check_schema(schema)
        if referencing is not None:
            registry = referencing.Registry().with_resources(
                (s["$id"], referencing.Resource.from_contents(s)) for s in schemas.values())
            out[name] = cls(schema, registry=registry)
        else:
            store = {s["$id"]: s for s in schemas.values()}
            resolver = jsonschema.RefResolver(schema["$id"], schema, store=store)
            out[name] = cls(schema, resolver=resolver)
    return out


def validate(validator, name, obj, what, versioned=True):
    errors = list(validator[name].iter_errors(obj))
    check(not errors, f"{what} against {name}: {errors[0].message if errors else ''}"[:300])
    top = (obj if isinstance(obj, list) else [obj]) if versioned else []
    check(all(isinstance(o, dict) and "schema_version" in o for o in top),
          f"{what}: no schema_version")


def lines(args, stdin="", env=None, code=0):
    p = subprocess.run(args, input=stdin, capture_output=True, text=True, env=env, timeout=120,
                       check=False)
    check(p.returncode == code, f"{args[1:4]}: exit {p.returncode}, {p.stderr[:200]!r}")
    return [json.loads(line) for line in p.stdout.splitlines()]


def commands(cli, v):
    chart = [cli, "chart", "--lines", "411112", "--date", "2021-07-23", "--hour", "10", "--json"]
    for extra in [[], ["--zone", "America/New_York"], ["--place", "成都", "--solar-time"]]:
        for obj in lines(chart + extra):
            validate(v, "chart", obj, f"chart {extra}")
            validate(v, "analysis", obj["analysis"], "chart's analysis", versioned=False)
    moments = "2021-07-23 10:30\n\n1900-01-01 00:00\nbad\n2021-02-30 10:00\n"
    for obj in lines([cli, "calendar", "--json"], moments, code=2):
        validate(v, "calendar", obj, f"calendar {obj}")
    for obj in lines([cli, "terms", "--json", "2021"]):
        validate(v, "terms", obj, "terms")
    places = lines([cli, "places", "--json", "--limit", "5", "Lon"])
    check(len(places) == 5, "places Lon: five cities")
    for obj in places:
        validate(v, "places", obj, "places")


def journal(cli, v, folder):
    env = dict(os.environ, ORVANE_JOURNAL=os.path.join(folder, "j.sqlite3"))
    j = [cli, "journal"]
    ids = []
    for extra in [["--lines", "411111"], ["--lines", "coins", "--seed", "7", "--tag", "财"],
                  ["--lines", "time", "--zone", "Europe/London", "--note", "n"]]:
        p = subprocess.run(j + ["add", "--date", "2021-07-23", "--hour", "10"] + extra,
                           capture_output=True, text=True, env=env, check=False)
        check(p.returncode == 0, f"journal add {extra}: {p.stderr!r}")
        ids.append(p.stdout.strip())
    subprocess.run(j + ["verify", ids[0], "--outcome", "yes", "--date", "2021-08-01"], env=env,
                   capture_output=True, check=False)
    subprocess.run(j + ["use-god", ids[1], "妻财"], env=env, capture_output=True, check=False)
    for obj in lines(j + ["export"], env=env):
        validate(v, "journal", obj, "journal export")
    (listed,) = lines(j + ["list", "--json"], env=env)
    check(len(listed) == 3, "journal list: three entries")
    validate(v, "journal-list", listed, "journal list")
    validate(v, "journal-show", lines(j + ["show", ids[2], "--json"], env=env)[0], "journal show")
    validate(v, "journal-stats", lines(j + ["stats", "--json"], env=env)[0], "journal stats")
    validate(v, "journal-check", lines(j + ["check", "--json"], env=env)[0], "journal check")
    # New fields may appear within a version; a list item's chart_json may not.
    grown = dict(listed[0], a_later_field=1)
    check(v["journal-list"].is_valid([grown]), "a new field is refused")
    shown = lines(j + ["show", ids[0], "--json"], env=env)[0]
    check(not v["journal-list"].is_valid([shown]), "a list item with chart_json is accepted")


def main():
    cli, folder = sys.argv[1], sys.argv[2]
    v = validators(folder)
    commands(cli, v)
    with tempfile.TemporaryDirectory() as work:
        journal(cli, v, work)
    print(f"{len(FAILURES)} failures")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
