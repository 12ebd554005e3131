#!/usr/bin/env python3
"""scripts/missions counts an air-to-air flight as having met the other side and fired nothing only
when an aircraft of the other side came within sight of it (no pilot of the demo data sees another
aircraft by eye beyond 0.6 times the largest MaxVisibleDistance, 5400 m, and a flight that is not
sweeping the air flies with its radar off), it fired neither a missile nor its guns, and it was not
shot down there before it could fire. Each row is a flight as simhost's flight summary and event
log give it."""
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import missions  # noqa: E402

failures = []

sight = missions.sight_range(os.path.join(ROOT, "data"))
if abs(sight - 5400.0) > 0.5:
    failures.append("sight from the demo data: %.1f m, not 5400 m" % sight)


def summary(name, members, released_air, closest, closest_at):
    return ("flight summary: %s, CAP, friendly, members %s; carries each Skylance:airx1 Emberfang:airx1; released %d air, "
            "0 ground, 0 other; lost 0 (0 without a cause); objective closest -1 m at 0.0 s; opposing aircraft closest "
            "%d m at %.1f s" % (name, ",".join(str(m) for m in members), released_air, closest, closest_at))


def event(at, kind, actor, second):
    return "event %.2f s: %s by SW-9 Stormwing#%d on %s, weapon 0, count 5, at x=0 y=0" % (at, kind, actor, second)


# (what, members, air stores released, closest, its time, events, the list the flight belongs in)
ROWS = [
    ("passed 7 km off, out of sight", [6], 0, 7000, 600.0, [], "unseen_air"),
    ("in sight, fired nothing", [6, 11], 0, 2000, 600.0, [], "idle_air"),
    ("in sight, fired a missile", [6], 1, 2000, 600.0, [], None),
    ("in sight, fired its guns alone", [6], 0, 300, 600.0, [event(601.0, "ROUNDS_FIRED", 6, "-")], "guns_air"),
    ("its one aircraft shot down as they met", [6], 0, 1714, 717.6,
     [event(717.56, "OBJECT_DESTROYED", 99, "SW-9 Stormwing#6")], "downed_air"),
    ("both shot down within 10 s of the meeting", [6, 11], 0, 900, 700.0,
     [event(690.0, "OBJECT_DESTROYED", 99, "SW-9 Stormwing#11"), event(709.0, "OBJECT_DESTROYED", 99, "SW-9 Stormwing#6")],
     "downed_air"),
    ("one of two shot down, the other idle in sight after", [6, 11], 0, 17, 624.2,
     [event(545.73, "OBJECT_DESTROYED", 99, "SW-9 Stormwing#11")], "idle_air"),
    ("shot down a minute after it had the other side in sight", [6], 0, 2000, 600.0,
     [event(660.0, "OBJECT_DESTROYED", 99, "SW-9 Stormwing#6")], "idle_air"),
]

for what, members, air, closest, at, events, expected in ROWS:
    text = "\n".join([summary("LANTERN", members, air, closest, at)] + events) + "\n"
    row = missions.read_run(text)
    s = missions.summarise({"type": "CAP"}, row, sight)
    found = [key for key in ("idle_air", "unseen_air", "guns_air", "downed_air") if "LANTERN" in s[key]]
    if found != ([expected] if expected else []):
        failures.append("%s: counted in %s, not %s" % (what, found or "none", expected or "none"))

for failure in failures:
    print("FAIL:", failure)
print("%d rows, %d failures" % (len(ROWS), len(failures)))
sys.exit(1 if failures else 0)
