"""Wall times that zones skip or repeat, read by orvane-cli against Python's zoneinfo.

Usage: zone_fold_test.py ORVANE_CLI

For the changes of offset of many zones from 1970 to 2040 (found here by zoneinfo alone), the
minutes just inside and outside each gap and overlap are cast with --fold earlier and later as
one --batch. Each answer's utc and offset must be zoneinfo's for fold=0 and fold=1, its wall
the one given, its wall_kind what zoneinfo's two readings imply, and wall - offset = utc.
"""
import datetime as dt
import json
import subprocess
import sys
from zoneinfo import ZoneInfo

UTC = dt.timezone.utc
ZONES = [
    "America/New_York", "America/Los_Angeles", "America/St_Johns", "America/Havana",
    "America/Sao_Paulo", "America/Santiago", "America/Nuuk", "Europe/London", "Europe/Dublin",
    "Europe/Berlin", "Europe/Moscow", "Europe/Lisbon", "Africa/Cairo", "Asia/Tehran",
    "Asia/Jerusalem", "Asia/Amman", "Asia/Shanghai", "Australia/Sydney", "Australia/Lord_Howe",
    "Pacific/Auckland", "Pacific/Chatham", "Pacific/Apia", "Antarctica/Troll",
]
FIRST = dt.datetime(1970, 1, 2, tzinfo=UTC)
LAST = dt.datetime(2040, 12, 30, tzinfo=UTC)


def offset_at(zone, instant):
    return instant.astimezone(zone).utcoffset()


def changes(zone):
    """The instants (UTC) at which the zone's offset changes, to the second."""
    step = dt.timedelta(days=1)
    at = FIRST
    before = offset_at(zone, at)
    while at < LAST:
        nxt = at + step
        after = offset_at(zone, nxt)
        if after != before:
            lo, hi = at, nxt  # offset(lo) == before, offset(hi) != before
            while hi - lo > dt.timedelta(seconds=1):
                mid = lo + (hi - lo) / 2
                mid = mid.replace(microsecond=0)
                if offset_at(zone, mid) == before:
                    lo = mid
                else:
                    hi = mid
            yield hi, before, offset_at(zone, hi)
        at, before = nxt, after


def walls(change, before, after):
    """Whole minutes just inside and outside the wall times the change skips or repeats."""
    start = (change + before).replace(tzinfo=None)  # the clock as the change came
    end = (change + after).replace(tzinfo=None)  # the clock from the change on
    low, high = min(start, end), max(start, end)
    minute = dt.timedelta(minutes=1)
    out = {low - minute, low, low + minute, high - minute, high}
    out.add(low + ((high - low) / 2))
    return sorted(t.replace(second=0, microsecond=0) for t in out)


def expected(zone, wall, fold):
    local = wall.replace(tzinfo=zone, fold=fold)
    offset = local.utcoffset()
    utc = (wall - offset).replace(tzinfo=UTC)
    zero = wall.replace(tzinfo=zone, fold=0).utcoffset()
    one = wall.replace(tzinfo=zone, fold=1).utcoffset()
    if zero == one:
        kind = "unique"
    else:  # in a gap neither reading shows the wall time again
        shown = (wall - zero).replace(tzinfo=UTC).astimezone(zone).replace(tzinfo=None)
        kind = "repeated" if shown == wall else "skipped"
    return utc.strftime("%Y-%m-%dT%H:%M:%SZ"), int(offset.total_seconds()), kind


def main():
    cli = sys.argv[1]
    requests, wanted = [], []
    for name in ZONES:
        zone = ZoneInfo(name)
        for change, before, after in changes(zone):
            for wall in walls(change, before, after):
                for fold, word in ((0, "earlier"), (1, "later")):
                    requests.append(json.dumps({
                        "lines": "111111", "date": wall.strftime("%Y-%m-%d"),
                        "hour": wall.hour, "minute": wall.minute, "zone": name, "fold": word,
                        "text": False, "analysis": False}))
                    wanted.append((name, wall, word, expected(zone, wall, fold)))
    out = subprocess.run([cli, "chart", "--batch"], input="\n".join(requests) + "\n",
                         capture_output=True, text=True, check=False)
    answers = out.stdout.splitlines()
    if out.returncode != 0 or len(answers) != len(requests):
        print(f"batch failed ({out.returncode}): {len(answers)} of {len(requests)} answers")
        print(out.stderr[:2000])
        return 1
    failures = 0
    kinds = {"unique": 0, "skipped": 0, "repeated": 0}
    for (name, wall, word, (utc, offset, kind)), answer in zip(wanted, answers):
        t = json.loads(answer).get("time") or {}
        kinds[kind] += 1
        wall_text = wall.strftime("%Y-%m-%d %H:%M:%S")
        agree = (dt.datetime.fromisoformat(t.get("wall", "1970-01-01 00:00:00")) -
                 dt.timedelta(seconds=t.get("offset_seconds", 0))).strftime("%Y-%m-%dT%H:%M:%SZ")
        got = (t.get("utc"), t.get("offset_seconds"), t.get("wall_kind"), t.get("wall"), agree)
        if got != (utc, offset, kind, wall_text, utc):
            failures += 1
            if failures <= 20:
                print(f"{name} {wall_text} --fold {word}: got {got}, zoneinfo {utc} {offset} {kind}")
    print(f"{len(wanted)} readings in {len(ZONES)} zones ({kinds}), {failures} mismatches")
    if kinds["skipped"] < 500 or kinds["repeated"] < 500:
        print("too few gaps or overlaps found: the zone data is not what this test expects")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
