#!/usr/bin/env python3
"""Every generated mission type flown headless over a set of set-ups, one row per flight.

Each case writes a single-mission set-up (aircraft type, mission type, year or none, activity
levels) into a copy of data/, flies it with simhost undrawn (--no-drawing, fixed clock, event log)
for a number of frames under a time limit, and reads what the flight printed: the stores each
flight carried and released, kills and losses by side, losses without a cause, targets destroyed
and the mission's result. It fails on

  - a run that does not end in time, or ends with another exit code than 0;
  - a flight that flies a fighting role without a store for it (air-to-air for SWEEP, CAP,
    INTERCEPT, ESCORT and RECON, air-to-ground for the ground-attack types and FAC);
  - an aircraft lost without a cause (destroyed by nobody: flown into the ground);
  - a ground-attack flight (STRIKE, CAS, SEAD, ARMED_RECON, ANTI_SHIP) that carries air-to-ground
    stores, came within reach of its objective on its run in (from its initial point on) and
    released none of them.

Flagged in the row's faults column without failing the case (whether a pilot claims a contact
is a chance his lookout draws; a loss in a defended area is the war's):

  - "met, fired nothing": air-to-air flights that carry missiles, had an aircraft of the other side
    within sight (0.6 times the largest MaxVisibleDistance of the data's aircraft, 5400 m in the
    demo: no pilot sees farther by eye, and a flight that is not sweeping the air has its radar
    off) and fired nothing, neither a missile nor its guns, without being shot down there within
    10 s of its closest approach (counted in the column "aa idle"; the summary counts the others
    apart);
  - "player's side lost N": an ARMED_RECON whose player's side lost aircraft;
  - "started on one point": two aircraft that start within 30 m of each other, or the leads of two
    opposing flights that start in the air within 5 km (the check "overlap" fails on it);
  - "fratricide": an aircraft destroyed by an aircraft of its own side (a wingman's missile
    taking its leader); it is no kill for that side and is counted in the column "fratricide".

Columns: the player's type, the mission type, the set-up's year ("default": none, the year the mode
draws) and its air and air-defence activity levels, the date flown, the stores each aircraft of
the player's flight carries, the stores of every aircraft together, then by side (P the player's,
O the other): air-to-air missiles and air-to-ground stores released by aircraft, missiles launched
from the ground, aircraft shot down by aircraft (kills) and aircraft lost, the losses without a
cause, aircraft destroyed by their own side, targets destroyed, the mission's result (the number
simhost prints: 2 succeeded, 1 partly, 0 failed), and the air-to-air flights that met the other
side within sight with missiles and fired nothing. A case's set-up flies at 10 or 11 in clear weather
unless it names an hour choice and a weather (night: 7, inclement: 5).

  scripts/missions                         the full sweep (every type, each demo fighter as the
                                           player's, several years of its service, all levels)
  scripts/missions --sample 6 --seed 7     a seeded sample of the full sweep
  scripts/missions --only STRIKE --years default
  scripts/missions --checks timeout,unarmed  which faults fail the run (default: all five; "released"
                                           also fails a run whose player's ground-attack flight
                                           released none of its ground stores)
  scripts/missions --case Stormwing:STRIKE:1966:1:1:7:5   one case, at night in inclement weather

ENGINE_BUILD_DIR picks the build folder (default build-default/, the optimised preset).
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")

TYPES = ["SWEEP", "CAP", "INTERCEPT", "ESCORT", "STRIKE", "CAS", "SEAD", "ARMED_RECON", "ANTI_SHIP", "RECON"]
GROUND_ROLES = {"STRIKE", "CAS", "SEAD", "ARMED_RECON", "ANTI_SHIP"}
AIR_ROLES = {"SWEEP", "CAP", "INTERCEPT", "ESCORT"}
# A ground-attack flight has its target in reach once one of its aircraft came this near its
# objective waypoint on its run in, still carrying a store beside its guided air-to-air missiles
# (simhost measures it so; bombs go over the target, rockets from a few kilometres).
OBJECTIVE_REACH_M = 4000.0
# An air-to-air flight met the other side once an aircraft of it came within sight: a pilot sees
# another aircraft by eye within 0.6 times that type's MaxVisibleDistance (its visual range), and a
# flight that is not sweeping the air flies its route with its radar off, so that its pilots find
# their enemies by eye alone. The farthest any demo aircraft is seen (read from the data; this when
# no type gives one).
OPPONENT_SIGHT_M = 0.6 * 8000.0
# A flight all of whose aircraft were shot down within this many seconds of its closest approach
# was shot down at the meeting, before it could fire (a head-on radar missile against a flight
# whose heat seekers see only a tail).
SHOT_DOWN_AT_THE_MEETING_S = 10.0
CHECKS = ("timeout", "unarmed", "uncaused", "idle", "overlap")
# Two aircraft starting nearer than this stand on one point; two opposing flights starting
# nearer than this start in the fight.
ONE_POINT_M = 30.0
OPPOSING_START_M = 5000.0
# Asked for by name only: the player's ground-attack flight released none of its ground stores
# (for set-ups known to bring it to its target within the frames flown).
OPTIONAL_CHECKS = ("released",)
ROLE_MARK = {t: "air" for t in AIR_ROLES | {"RECON"}}
ROLE_MARK.update({t: "ground" for t in GROUND_ROLES | {"FAC"}})


def _service_years(data):
    """The demo fighters (those that fly SWEEP) with their years of service, from their data."""
    types = {}
    folder = os.path.join(data, "Aircraft")
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name, name + "Data.ini")
        if not os.path.isfile(path):
            continue
        keys = {}
        section = None
        with open(path, encoding="latin-1") as f:
            for line in f:
                line = line.split(";")[0].strip()
                if line.startswith("["):
                    section = line.strip("[]")
                elif "=" in line and section == "MissionData":
                    k, v = line.split("=", 1)
                    keys[k.strip().lower()] = v.strip()
        roles = keys.get("primaryroles", "") + "," + keys.get("secondaryroles", "")
        if "SWEEP" not in roles.upper():
            continue
        try:
            types[name] = (int(keys["servicestartyear"]), int(keys["serviceendyear"]), keys.get("nationname", "?"))
        except (KeyError, ValueError):
            continue
    return types


# The hour choice and weather of the sweep's day cases, and of its night and bad-weather ones.
DAY = (3, 1)
NIGHT = 7
OVERCAST, INCLEMENT = 4, 5


def full_cases(data):
    """The full sweep: each fighter as the player's, in the year a set-up without a date gets and in
    four years across its service, every mission type, the activity levels turning 1, 2, 3, by day
    in clear weather; then each fighter in the middle of its service at night in inclement weather,
    and in the default year under an overcast at any hour, both at activity 1."""
    cases = []
    n = 0
    for aircraft, (first, last, nation) in _service_years(data).items():
        span = last - first
        years = [None, first, first + span // 3, first + 2 * span // 3, last]
        for year in years:
            for mission in TYPES:
                level = 1 + n % 3
                defence = 1 + (n // 3) % 3
                n += 1
                cases.append({"aircraft": aircraft, "nation": nation, "type": mission, "year": year,
                              "air": level, "defence": defence, "time": DAY[0], "weather": DAY[1]})
    for aircraft, (first, last, nation) in _service_years(data).items():
        for year, time_choice, weather in ((first + (last - first) // 2, NIGHT, INCLEMENT), (None, 8, OVERCAST)):
            for mission in TYPES:
                cases.append({"aircraft": aircraft, "nation": nation, "type": mission, "year": year,
                              "air": 1, "defence": 1, "time": time_choice, "weather": weather})
    return cases


def sight_range(data):
    """The farthest off a pilot sees an aircraft of the data's types: 0.6 times the largest
    MaxVisibleDistance of their DetectSystem sections (8000 where a type gives none)."""
    farthest = 0.0
    folder = os.path.join(data, "Aircraft")
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        path = os.path.join(folder, name, name + "Data.ini")
        if not os.path.isfile(path):
            continue
        section, distance = None, 8000.0
        with open(path, encoding="latin-1") as f:
            for line in f:
                line = line.split(";")[0].strip()
                if line.startswith("["):
                    section = line.strip("[]")
                elif "=" in line and section == "DetectSystem":
                    k, v = line.split("=", 1)
                    if k.strip().lower() == "maxvisibledistance":
                        try:
                            distance = float(v)
                        except ValueError:
                            pass
        farthest = max(farthest, 0.6 * distance)
    return farthest or OPPONENT_SIGHT_M


def setup_text(case):
    lines = ["AircraftType=%s" % case["aircraft"], "MissionMap=Kestrel", "MissionType=%s" % case["type"],
             "StartTimeChoice=%d" % case.get("time", DAY[0]), "WeatherChoice=%d" % case.get("weather", DAY[1]),
             "EnemyAirActivity=%d" % case["air"], "EnemyAirDefenseActivity=%d" % case["defence"]]
    if case["year"] is not None:
        lines.append("StartDate=%d" % case["year"])
    return "\n".join(lines) + "\n"


FLIGHT = re.compile(r"^flight summary: (\S+), (\S+), (\w+)( \(the player's\))?, members (\S+); carries each (.*?); "
                    r"released (\d+) air, (\d+) ground, (\d+) other; lost (\d+) \((\d+) without a cause\); "
                    r"objective closest (-?\d+) m at ([\d.]+) s; opposing aircraft closest (-?\d+) m at ([\d.]+) s$")
EVENT = re.compile(r"^event ([\d.]+) s: (\w+) by (.*?) on (.*?), weapon (-?\d+), count (\d+),")
MISSION = re.compile(r"^mission \w+: (\S+) for (\S+) over \S+, (\d{4})-(\d\d)-(\d\d)")
RESULT = re.compile(r"^mission result (-?\d+)(?: \([^)]*\))?, score (-?\d+)")
START = re.compile(r"^flight start: (\S+), (\w+)(, (?:on the ground|in the air))?((?: #-?\d+ \S+)*)")
# A flight standing on its field at the start is not in the fight (simhost says where each
# starts; in output without the words, a start this low is taken for a field's: the demo's fields
# lie below it, an air start's route height above).
GROUND_START_BELOW_M = 200.0
GROUND = re.compile(r"^fire from the ground: .*?, (\d+) missiles launched")


def _id_of(name):
    m = re.search(r"#(-?\d+)$", name)
    return int(m.group(1)) if m else None


def read_run(text):
    """What one flight printed, summed: a dict of the row's numbers and its faults."""
    row = {"date": "-", "flights": [], "result": None, "sam": 0, "targets": 0, "events": [], "starts": []}
    for line in text.splitlines():
        m = MISSION.match(line)
        if m:
            row["date"] = "%s-%s-%s" % (m.group(3), m.group(4), m.group(5))
            row["generated"] = m.group(1)
        m = FLIGHT.match(line)
        if m:
            carried = []
            for item in m.group(6).split():
                if ":" not in item:
                    continue
                store, rest = item.split(":", 1)
                role, count = rest.rsplit("x", 1)
                for i, (known, r, c) in enumerate(carried):
                    if known == store:
                        carried[i] = (known, r, c + int(count))
                        break
                else:
                    carried.append((store, role, int(count)))
            row["flights"].append({
                "name": m.group(1), "type": m.group(2), "side": m.group(3), "player": bool(m.group(4)),
                "members": [int(x) for x in m.group(5).split(",")] if m.group(5) != "-" else [],
                "carried": carried, "air": int(m.group(7)), "ground": int(m.group(8)),
                "lost": int(m.group(10)), "uncaused": int(m.group(11)),
                "objective": float(m.group(12)), "opponent": float(m.group(14)),
                "opponent_at": float(m.group(15))})
        m = START.match(line)
        if m:
            for ident, place in re.findall(r"#(-?\d+) (\S+)", m.group(4)):
                at = tuple(float(v) for v in place.split(","))
                ground = m.group(3) == ", on the ground" if m.group(3) else at[2] < GROUND_START_BELOW_M
                row["starts"].append((m.group(1), m.group(2), int(ident), at, ground))
        m = RESULT.match(line)
        if m:
            row["result"] = int(m.group(1))
        m = GROUND.match(line)
        if m:
            row["sam"] = int(m.group(1))
        m = EVENT.match(line)
        if m:
            row["events"].append((m.group(2), _id_of(m.group(3)), m.group(4), float(m.group(1))))
            if m.group(2) == "TARGET_DESTROYED":
                row["targets"] += 1
    return row


def summarise(case, row, sight=OPPONENT_SIGHT_M):
    """The table's numbers and the case's faults; sight is how far off a pilot sees an aircraft."""
    side_of = {}
    for f in row["flights"]:
        for member in f["members"]:
            side_of[member] = f["side"]
    s = {"carried": 0, "player_carried": "-", "aam": [0, 0], "ag": [0, 0], "kills": [0, 0], "losses": [0, 0],
         "uncaused": 0, "idle_ground": [], "idle_air": [], "unarmed": [], "player_silent": False,
         "fratricide": 0, "one_point": [], "opposing_start": [], "unseen_air": [], "guns_air": [],
         "downed_air": []}
    # Columns by side are the player's side first, the other side second.
    own = next((f["side"] for f in row["flights"] if f["player"]), "friendly")
    index = {own: 0, ("enemy" if own == "friendly" else "friendly"): 1}
    for f in row["flights"]:
        k = index.get(f["side"])
        each = sum(c for _, role, c in f["carried"] if role in ("air", "ground"))
        s["carried"] += each * len(f["members"])
        if f["player"]:
            s["player_carried"] = " ".join("%s%d" % (store, c) for store, role, c in f["carried"] if role != "other") or "none"
        if k is not None:
            s["aam"][k] += f["air"]
            s["ag"][k] += f["ground"]
            s["losses"][k] += f["lost"]
        s["uncaused"] += f["uncaused"]
        if f["type"] in ROLE_MARK and not any(role == ROLE_MARK[f["type"]] for _, role, _ in f["carried"]):
            s["unarmed"].append(f["name"])
        ground_stores = any(role == "ground" for _, role, _ in f["carried"])
        air_stores = any(role == "air" for _, role, _ in f["carried"])
        if f["player"] and f["type"] in GROUND_ROLES and ground_stores and f["ground"] == 0:
            s["player_silent"] = True
        if f["type"] in GROUND_ROLES and ground_stores and f["ground"] == 0 and \
                0 <= f["objective"] <= OBJECTIVE_REACH_M:
            s["idle_ground"].append(f["name"])
        if f["type"] in AIR_ROLES and air_stores and f["air"] == 0 and f["opponent"] >= 0:
            # Fired nothing: no missile and no round of its guns. Met: the other side came within
            # sight, and the flight was not shot down there before it could fire.
            members = set(f["members"])
            rounds = any(kind == "ROUNDS_FIRED" and actor in members for kind, actor, _, _ in row["events"])
            losses = [at for kind, _, second, at in row["events"] if kind == "OBJECT_DESTROYED" and _id_of(second) in members]
            if f["opponent"] > sight:
                s["unseen_air"].append(f["name"])
            elif rounds:
                s["guns_air"].append(f["name"])
            elif members and len(losses) >= len(members) and max(losses) <= f["opponent_at"] + SHOT_DOWN_AT_THE_MEETING_S:
                s["downed_air"].append(f["name"])
            else:
                s["idle_air"].append(f["name"])
    for kind, actor, second, _ in row["events"]:
        if kind != "OBJECT_DESTROYED":
            continue
        victim = _id_of(second)
        if victim in side_of and actor in side_of:
            # A kill of one's own side (a wingman's missile taking its leader) is no kill for it.
            if side_of[actor] == side_of[victim]:
                s["fratricide"] += 1
            else:
                s["kills"][index.get(side_of[actor], 1)] += 1
    starts = row["starts"]
    # A flight's place is its lead's (its first member): the members spread some hundreds of metres.
    leads = set()
    seen = set()
    for flight, _, ident, _, _ in starts:
        if flight not in seen:
            seen.add(flight)
            leads.add(ident)
    for i, (flight_a, side_a, id_a, at_a, ground_a) in enumerate(starts):
        for flight_b, side_b, id_b, at_b, ground_b in starts[i + 1:]:
            distance = sum((p - q) ** 2 for p, q in zip(at_a, at_b)) ** 0.5
            if distance < ONE_POINT_M:
                s["one_point"].append("#%d,#%d %.0f m" % (id_a, id_b, distance))
            if flight_a != flight_b and {side_a, side_b} == {"friendly", "enemy"} and distance < OPPOSING_START_M \
                    and id_a in leads and id_b in leads and not ground_a and not ground_b:
                pair = "%s-%s" % (flight_a, flight_b)
                if not any(p.startswith(pair + " ") for p in s["opposing_start"]):
                    s["opposing_start"].append("%s %.0f m" % (pair, distance))
    return s


def _kept_name(case):
    hour_weather = "" if (case.get("time", DAY[0]), case.get("weather", DAY[1])) == DAY else \
        "-%d-%d" % (case["time"], case["weather"])
    return "%s-%s-%s%s.txt" % (case["aircraft"], case["type"], case["year"] or "default", hour_weather)


def run_case(case, build, frames, limit, workdir, calendar):
    name = "Sweep%s%s%s%d%d" % (case["aircraft"], case["type"].title().replace("_", ""), case["year"] or "Default",
                               case.get("time", DAY[0]), case.get("weather", DAY[1]))
    path = os.path.join(workdir, "missions", name + ".setup")
    with open(path, "w") as f:
        f.write(setup_text(case))
    cmd = [os.path.join(build, "bin", "simhost"), "--data", workdir, "--no-drawing", "--mode", "Solosortie",
           "--setup", "missions/%s.setup" % name, "--flight", "Flight", "Flight.ini", "--frames", str(frames),
           "--fixed-clock", "--event-log"]
    env = dict(os.environ)
    env.pop("CALENDAR_TIME", None)
    if calendar is not None:
        env["CALENDAR_TIME"] = str(calendar)
    started = time.time()
    try:
        done = subprocess.run(cmd, cwd=workdir, env=env, capture_output=True, text=True, errors="replace",
                              timeout=limit)
        code, out, err = done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired as e:
        code, out, err = None, (e.stdout or b"").decode("utf-8", "replace") if isinstance(e.stdout, bytes) else (e.stdout or ""), ""
    return code, out, err, time.time() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--frames", type=int, default=30000, help="frames each flight runs (default 30000, 500 s)")
    parser.add_argument("--time-limit", type=float, default=900.0, help="seconds a run may take (default 900)")
    parser.add_argument("--sample", type=int, default=0, help="fly only this many cases, drawn with --seed")
    parser.add_argument("--seed", type=int, default=None, help="the sample's seed (default: today's date)")
    parser.add_argument("--only", default="", help="comma-separated mission types, aircraft types or years")
    parser.add_argument("--years", default="", help="comma-separated years to keep ('default' for no date)")
    parser.add_argument("--case", action="append", default=[],
                        help="one case AIRCRAFT:TYPE:YEAR|default:AIR:DEFENCE[:HOUR:WEATHER] (the set-up's "
                             "StartTimeChoice and WeatherChoice, default 3:1; repeatable; replaces the sweep)")
    parser.add_argument("--checks", default=",".join(CHECKS),
                        help="faults that fail the run: " + ", ".join(CHECKS + OPTIONAL_CHECKS))
    parser.add_argument("--jobs", type=int, default=max(1, min(4, (os.cpu_count() or 2) // 2)))
    parser.add_argument("--calendar", type=int, default=None,
                        help="CALENDAR_TIME of every run (the clock the generator is seeded from; default unset)")
    parser.add_argument("--build", default=os.environ.get("ENGINE_BUILD_DIR", os.path.join(ROOT, "build-default")),
                        help="the build folder whose bin/simhost flies (default $ENGINE_BUILD_DIR or build-default/)")
    parser.add_argument("--data", default=DATA, help="the data folder to copy and fly (default data/)")
    parser.add_argument("--replay", default="", help="read each case's output kept by an earlier --keep instead of flying")
    parser.add_argument("--keep", default="", help="keep each run's output in this folder")
    args = parser.parse_args()
    checks = {c.strip() for c in args.checks.split(",") if c.strip()}
    unknown = checks - set(CHECKS + OPTIONAL_CHECKS)
    if unknown:
        parser.error("unknown checks: %s" % ", ".join(sorted(unknown)))

    build = args.build
    sight = sight_range(args.data)
    if not os.path.isfile(os.path.join(build, "bin", "simhost")) and not args.replay:
        print("missions: no simhost in %s (build first, or set ENGINE_BUILD_DIR)" % build, file=sys.stderr)
        return 2

    if args.case:
        services = _service_years(args.data)
        cases = []
        for text in args.case:
            parts = text.split(":")
            if len(parts) not in (5, 7) or parts[1].upper() not in TYPES:
                parser.error("--case takes AIRCRAFT:TYPE:YEAR|default:AIR:DEFENCE[:HOUR:WEATHER], not %s" % text)
            year = None if parts[2].lower() == "default" else int(parts[2])
            time_choice, weather = (int(parts[5]), int(parts[6])) if len(parts) == 7 else DAY
            cases.append({"aircraft": parts[0], "nation": services.get(parts[0], (0, 0, "?"))[2],
                          "type": parts[1].upper(), "year": year, "air": int(parts[3]), "defence": int(parts[4]),
                          "time": time_choice, "weather": weather})
    else:
        cases = full_cases(args.data)
    if args.only:
        keep = {w.strip().upper() for w in args.only.split(",")}
        cases = [c for c in cases if c["type"] in keep or c["aircraft"].upper() in keep or str(c["year"]) in keep]
    if args.years:
        keep = {w.strip().lower() for w in args.years.split(",")}
        cases = [c for c in cases if (str(c["year"]) if c["year"] is not None else "default") in keep]
    if args.sample and args.sample < len(cases):
        seed = args.seed if args.seed is not None else int(time.strftime("%Y%m%d"))
        cases = sorted(random.Random(seed).sample(cases, args.sample), key=cases.index)
        print("missions: a sample of %d cases, seed %d" % (len(cases), seed))

    temp = tempfile.mkdtemp(prefix="missions-")
    workers = []
    lock = threading.Lock()
    free = []
    for i in range(args.jobs):
        folder = os.path.join(temp, "data%d" % i)
        shutil.copytree(args.data, folder)
        free.append(folder)

    def fly(case):
        if args.replay:
            with open(os.path.join(args.replay, _kept_name(case)), errors="replace") as f:
                out, err = f.read().split("\n--- stderr\n", 1)
            return 0, out, err, 0.0
        with lock:
            folder = free.pop()
        try:
            return run_case(case, build, args.frames, args.time_limit, folder, args.calendar)
        finally:
            with lock:
                free.append(folder)

    header = ("aircraft", "type", "year", "A/D", "hour/wx", "date", "player carries", "stores", "AAM P/O", "A/G P/O",
              "SAM", "kills P/O", "losses P/O", "uncaused", "fratricide", "targets", "result", "aa idle", "faults")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    failures = 0
    totals = {"runs": 0, "aam": 0, "sam": 0, "ag": 0, "uncaused": 0, "idle": 0, "timeouts": 0, "unarmed": 0,
              "one_point": 0, "opposing_start": 0, "idle_air": 0, "unseen_air": 0, "guns_air": 0, "downed_air": 0,
              "recon_losses": 0, "fratricide": 0,
              "results": {}}
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(fly, case) for case in cases]
            for case, future in zip(cases, futures):
                code, out, err, seconds = future.result()
                row = read_run(out)
                s = summarise(case, row, sight)
                faults = []
                if code is None:
                    faults.append("no end in %.0f s" % args.time_limit)
                    totals["timeouts"] += 1
                elif code != 0:
                    faults.append("exit %d: %s" % (code, (err.strip().splitlines() or ["?"])[-1][:120]))
                    totals["timeouts"] += 1
                elif not row["flights"]:
                    # Nothing to judge: simhost printed no flight (or lines this reader no longer knows).
                    faults.append("no flight summary in the output")
                    code = -1
                    totals["timeouts"] += 1
                if s["unarmed"]:
                    faults.append("unarmed for its role: " + " ".join(s["unarmed"]))
                if s["uncaused"]:
                    faults.append("%d lost without a cause" % s["uncaused"])
                if s["idle_ground"]:
                    faults.append("no release in reach: " + " ".join(s["idle_ground"]))
                if "released" in checks and s["player_silent"]:
                    faults.append("the player's flight released nothing")
                if s["one_point"] or s["opposing_start"]:
                    faults.append("started on one point: " + " ".join(s["one_point"] + s["opposing_start"]))
                if s["idle_air"]:
                    faults.append("met, fired nothing: " + " ".join(s["idle_air"]))
                if case["type"] == "ARMED_RECON" and s["losses"][0]:
                    faults.append("player's side lost %d" % s["losses"][0])
                if s["fratricide"]:
                    faults.append("fratricide %d" % s["fratricide"])
                failed = (("timeout" in checks and (code is None or code != 0)) or
                          ("unarmed" in checks and s["unarmed"]) or
                          ("uncaused" in checks and s["uncaused"]) or ("idle" in checks and s["idle_ground"]) or
                          ("released" in checks and s["player_silent"]) or
                          ("overlap" in checks and (s["one_point"] or s["opposing_start"])))
                failures += bool(failed)
                totals["runs"] += 1
                totals["aam"] += sum(s["aam"])
                totals["ag"] += sum(s["ag"])
                totals["sam"] += row["sam"]
                totals["uncaused"] += s["uncaused"]
                totals["idle"] += len(s["idle_ground"])
                totals["unarmed"] += len(s["unarmed"])
                totals["one_point"] += bool(s["one_point"] or s["opposing_start"])
                totals["idle_air"] += len(s["idle_air"])
                for key in ("unseen_air", "guns_air", "downed_air"):
                    totals[key] += len(s[key])
                totals["recon_losses"] += case["type"] == "ARMED_RECON" and s["losses"][0] > 0
                totals["fratricide"] += s["fratricide"]
                result = "-" if row["result"] is None else str(row["result"])
                totals["results"][result] = totals["results"].get(result, 0) + 1
                cells = (case["aircraft"], case["type"], str(case["year"] or "default"),
                         "%d/%d" % (case["air"], case["defence"]), "%d/%d" % (case.get("time", DAY[0]),
                                                                             case.get("weather", DAY[1])),
                         row["date"], s["player_carried"], str(s["carried"]),
                         "%d/%d" % tuple(s["aam"]), "%d/%d" % tuple(s["ag"]), str(row["sam"]),
                         "%d/%d" % tuple(s["kills"]), "%d/%d" % tuple(s["losses"]), str(s["uncaused"]),
                         str(s["fratricide"]), str(row["targets"]), result,
                         str(len(s["idle_air"])), ("FAIL: " if failed else "") + ("; ".join(faults) or "-"))
                print("| " + " | ".join(cells) + " |", flush=True)
                if args.keep:
                    os.makedirs(args.keep, exist_ok=True)
                    with open(os.path.join(args.keep, _kept_name(case)), "w") as f:
                        f.write(out + "\n--- stderr\n" + err)
    finally:
        shutil.rmtree(temp, ignore_errors=True)
    print("missions: %d runs; %d flights unarmed for their role; %d air-to-air missiles, %d air-to-ground stores "
          "released, %d missiles from the ground; %d aircraft lost without a cause; %d ground-attack flights never "
          "released in reach; %d runs with flights started on one point; %d runs without a normal end; %d failed"
          % (totals["runs"], totals["unarmed"], totals["aam"], totals["ag"], totals["sam"], totals["uncaused"],
             totals["idle"], totals["one_point"], totals["timeouts"], failures))
    print("missions: results %s; %d air-to-air flights met the other side within sight and fired nothing (%d more "
          "never came within %.0f m of it, %d fired their guns alone, %d were shot down at the meeting); %d ARMED_RECON "
          "runs where the player's side lost aircraft; %d aircraft destroyed by their own side"
          % (", ".join("%s: %d" % (k, v) for k, v in sorted(totals["results"].items())), totals["idle_air"],
             totals["unseen_air"], sight, totals["guns_air"], totals["downed_air"], totals["recon_losses"],
             totals["fratricide"]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
