#!/usr/bin/env python3
"""Every number of every INI and mission file of data/, damaged one key at a time, and the other
damage that found faults the numbers alone did not.

For each key whose value holds a number, each damaged value replaces every number of the value
(a date also gets a year of 99999999). Beside those (--kinds picks among them):
  section  every number of one section at once at its bounds (sizes and counts made of several
           values read, each within its own bound: a width plus an offset, lines times a font);
  script   each number of a mission script or control script line;
  field    each binary field of the pilot file and of a campaign save written by a clean turn, at
           0, -1 and the two ends of its width;
  file     every list and text file as a device, a folder, empty, large (300 MB unless
           --large-bytes says) and random bytes;
  product  every two sizes of a file at once at their bounds (each key of the two names
           everywhere in the file: a height times a pen's width, a width times a height), whose
           product no single value's bound holds;
  image    each header field of every bitmap and Targa image at 0, -1 and the two ends of its
           width (a bitmap's depth also at 7 and 33, its compression at 1 to 3), and each image cut
           after its file header and after its headers.
Each case copies the demo data, damages the one key, runs
the sanitized simhost headless (recording backend, fixed clock, a few frames) in the run that reads
the file, under a time limit, and checks: exit 0, 1 or 2 in time, no sanitizer report, a reason
naming the file when the exit is not 0, and no file changed except those the system may rewrite.

  scripts/sweep                      every case
  scripts/sweep --sample 40          a seeded sample (the seed is the date unless given)
  scripts/sweep --seed 20261216 --sample 40 --only 'Flight.ini:Flight:DeltaT:1e30'
"""
import argparse
import collections
import concurrent.futures
import datetime
import hashlib
import json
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

VALUES = ["0", "-1", "2147483647", "2147483648", "1e30", "-1e30", "nan", "inf"]
DATE_YEAR = "99999999"
# Every number of a section at once at the int range's end: a ranged reader keeps its bound, so
# each value is at the most its reader takes.
SECTION_VALUES = ["2147483647"]
# A binary field at 0, -1 and the two ends of its width.
FIELD_VALUES = {4: [0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000], 2: [0, 0xFFFF, 0x7FFF, 0x8000], 1: [0, 0xFF, 0x7F, 0x80]}
FILE_DAMAGES = ["device", "folder", "empty", "large", "random"]
KINDS = ["number", "section", "script", "field", "file", "product", "image"]
# The keys whose values are sizes (a pair of them at their bounds makes a product no single bound
# holds): by their names.
SIZE_KEY = re.compile(r"width|height|size|count|num|max|length|lines|rows|columns|side|resolution|thickness|spacing|"
                      r"radius|offset|margin|extent|scale|dimension|depth|range", re.I)
PRODUCT_VALUES = ["2147483647"]
IMAGE_FILE = re.compile(r"\.(bmp|tga)$", re.I)
# The header fields of the images (offset, width, name): a bitmap's file and information headers,
# and a Targa's header.
BITMAP_FIELDS = [(2, 4, "fileSize"), (10, 4, "pixelOffset"), (14, 4, "headerSize"), (18, 4, "width"),
                 (22, 4, "height"), (26, 2, "planes"), (28, 2, "bitCount"), (30, 4, "compression"),
                 (34, 4, "imageSize"), (46, 4, "coloursUsed")]
BITMAP_EXTRA_VALUES = {"bitCount": [7, 33], "compression": [1, 2, 3]}
# The ends of a bitmap's file header (14 bytes) and of its headers (54); a Targa's header is 18.
BITMAP_CUTS = [14, 54]
TARGA_FIELDS = [(0, 1, "idLength"), (1, 1, "colourMapType"), (2, 1, "imageType"), (3, 2, "colourMapStart"),
                (5, 2, "colourMapLength"), (7, 1, "colourMapDepth"), (12, 2, "width"), (14, 2, "height"),
                (16, 1, "pixelDepth"), (17, 1, "descriptor")]
TARGA_CUTS = [18]
TEXT_FILE = re.compile(r"\.(ini|msn|msr|setup|lst|str|txt|ctl)$", re.I)
SCRIPT_FILE = re.compile(r"\.(msr|ctl)$", re.I)
SCRIPT_NUMBER = re.compile(r"^[-+]?\d+(\.\d*)?$")
SANITIZER_REPORTS = ("AddressSanitizer", "LeakSanitizer", "runtime error:")
FRAMES = 6

COMMON = "--verbose --fixed-clock --flight Flight Flight.ini --frames %d" % FRAMES
RUNS = {
    "flight": COMMON + " --terrain Kestrel --controls Flight/Demo.ctl",
    "mission": "--mode Solosortie --mission Demo --controls Flight/Mission.ctl " + COMMON,
    "menus": "--mode Solosortie --mission Demo --menus 'Menus\\Screens' --input 'Menus\\SortieInput.txt' " + COMMON,
    "instant": "--mode Quickfray " + COMMON,
    "campaign": "--mode Campaign --campaign 'Kestrel Bay War' --service Northland --unit 'Northwind Wing' " + COMMON,
    # The start-up menus read every screens file they name (the player's and the campaign's too).
    "startup": "--menus 'Menus\\Startup' --input 'Menus\\DemoInput.txt' --verbose --fixed-clock",
    # The campaign's screens as a player reaches them from the start-up menus, photographed (so
    # their pictures and fields are drawn into pixels; the pictures go beside the copy).
    "campaign menus": "--mode Campaign --menus 'Menus\\Startup' --input 'Menus\\CampaignInput.txt' "
                      "--screenshots '{shots}' " + COMMON,
    # The type's own avionics file is read under any gameplay option Avionics but the simple one's 0.
    "avionics": "--mode Solosortie --mission Demo --controls Flight/Mission.ctl " + COMMON,
    # A generated mission reads its set-up file.
    "setup": "--mode Solosortie --setup '{file}' " + COMMON,
    # The next turn of a campaign from its save (the save is written by a clean turn first).
    "load": "--mode Campaign --load-campaign Simhost " + COMMON,
}

# The save a clean campaign turn writes, whose fields the "load" run reads.
SAVE = "pilots/Simhost.SAV"

# A menu code reads its own file when its screen opens: these runs click the main menu's button of
# the screen, come back and quit (the scripts are written into each worker's copy of the data).
SCREENS = {"optionsmenu.ini": (410, 355), "sortiemenu.ini": (410, 220), "quickfraymenu.ini": (410, 265),
           "networkmenu.ini": (410, 400)}


def _screen_script_name(screen):
    return "Sweep%s.txt" % screen.split(".")[0]


for _name in SCREENS:
    RUNS["screen " + _name] = ("--menus 'Menus\\Startup' --input 'Menus\\%s' --verbose --fixed-clock"
                                % _screen_script_name(_name))


# Options a run sets in its copy's options file before it starts (put back after each case).
RUN_OPTIONS = {"avionics": ("[GameplayOptions]", "Avionics=1")}


def _screen_script(position):
    return "5 MOUSE %d %d\n10 CLICK\n20 MOUSE 30 450\n25 CLICK\n35 MOUSE 190 310\n40 CLICK\n" % position

# The file patterns (paths relative to data/, lower case) of the runs that read them; the rest is
# read by the single mission, which flies the demo flight with everything a mission adds.
RUN_OF_FILE = [
    (r"^(optionsmenu|sortiemenu|quickfraymenu|networkmenu)\.ini$", "screen"),
    (r"^pilots/simhost\.sav$", "load"),
    # A campaign turn draws its pilots' names, ranks and callsigns from the lists.
    (r"^missiondata/\w+\.lst$|^pilots/\w+\.plt$", "campaign"),
    (r"^menus/demoinput\.txt$", "startup"),
    (r"^menus/sortieinput\.txt$", "menus"),
    # The main menu's pictures are the start-up menus'; the map's icons are the mission screens'.
    (r"^menus/mapicons/", "menus"),
    (r"^menus/[^/]+\.bmp$", "startup"),
    (r"^flight/mission\.ctl$", "mission"),
    (r"^menus/campaign\.ini$", "campaign menus"),
    (r"^menus/(startup|player)\.ini$", "startup"),
    (r"^missions/[^/]+\.setup$", "setup"),
    (r"^campaigns/|^campaign\w*menu\.ini$", "campaign"),
    (r"^missiondata/quickfray\.ini$|^quickfray\w*menu\.ini$|^terrain/[^/]+/\w*nations\.ini$", "instant"),
    (r"^menus/|menu\.ini$", "menus"),
    (r"^flight/simpleavionics\.ini$", "mission"),
    (r"^aircraft/[^/]+/\w+avionics\.ini$", "avionics"),
    (r"^flight/|^options\.ini$|^environment/|^particles/|^hostobjects/", "flight"),
]


def run_of(relative):
    lowered = relative.replace(os.sep, "/").lower()
    run = next((name for pattern, name in RUN_OF_FILE if re.search(pattern, lowered)), "mission")
    return "screen " + os.path.basename(lowered) if run == "screen" else run


def run_key(case):
    """The run of a case as it is flown: its name, and the file it names when its arguments do."""
    relative = case["file"].replace(os.sep, "/")
    return case["run"], relative if "{file}" in RUNS[case["run"]] else ""


def run_arguments(key, work):
    """The run's arguments; its pictures, if it takes any, go to a folder of the work folder."""
    return RUNS[key[0]].replace("{file}", key[1]).replace("{shots}", os.path.join(work, "shots"))

# Files the system may rewrite under the data root (the README's list), with their .BAK copies.
REWRITABLE = [
    r"^options\.(ini|bak)$",
    r"^aircraft/([^/]+)/\1\.(ini|bak)$",
    r"^aircraft/[^/]+/[^/]+/textureset\.(ini|bak)$",
    r"^pilots/pilots\.(ini|bak)$",
    r"^pilots/[^/]+\.(plt|sav|bak|hst|ini)$",
    r"^pilots/[^/]+\.sav\.lock$",  # a campaign run's lock on its save, left empty
    r"\.tmp$",
]

NUMBER = re.compile(r"^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?\s*$")
DATE_KEY = re.compile(r"date", re.I)


def data_files():
    for folder, folders, files in os.walk(DATA):
        folders.sort()
        for name in sorted(files):
            if re.search(r"\.(ini|msn|msr|setup)$", name, re.I):
                yield os.path.relpath(os.path.join(folder, name), DATA)


def numeric_keys(relative):
    """(line index, section, key) of every key line whose value holds a number."""
    with open(os.path.join(DATA, relative), encoding="latin-1", newline="") as file:
        return list(numeric_keys_of(file.read().split("\n")))


def numeric_keys_of(lines):
    section = ""
    for index, line in enumerate(lines):
        text = line.strip()
        if text.startswith("["):
            section = text[1:].rstrip("]")
            continue
        if not text or text[0] in ";#" or "=" not in text:
            continue
        key, value = text.split("=", 1)
        if any(NUMBER.match(part) for part in re.split(r"[,:/]", value)):
            yield index, section, key.strip()


def damaged_line(line, value):
    key, old = line.split("=", 1)
    parts = re.split(r"([,:/])", old.strip())
    return key + "=" + "".join(value if NUMBER.match(part) else part for part in parts)


def cases(whole_files=False, kinds=("number",), save=None):
    for relative in data_files():
        run = run_of(relative)
        if whole_files:
            if any(True for _ in numeric_keys(relative)):
                for value in VALUES:
                    yield {"file": relative, "line": None, "section": "*", "key": "*", "value": value, "run": run}
            continue
        if "number" in kinds:
            for index, section, key in numeric_keys(relative):
                values = list(VALUES)
                if DATE_KEY.search(key):
                    values.append("date-year")
                for value in values:
                    yield {"file": relative, "line": index, "section": section, "key": key, "value": value, "run": run}
        if "section" in kinds and not SCRIPT_FILE.search(relative):
            sections = collections.OrderedDict()
            for index, section, key in numeric_keys(relative):
                sections.setdefault(section, []).append(index)
            for section, lines in sections.items():
                if len(lines) > 1:
                    for value in SECTION_VALUES:
                        yield {"kind": "section", "file": relative, "lines": lines, "section": section, "key": "*",
                               "value": value, "run": run}
    if whole_files:
        return
    for relative in all_files(SCRIPT_FILE) if "script" in kinds else []:
        for index, numbers in script_numbers(relative):
            for token in numbers:
                for value in VALUES:
                    yield {"kind": "script", "file": relative, "line": index, "token": token,
                           "section": "line %d" % (index + 1), "key": "word %d" % (token + 1), "value": value,
                           "run": run_of(relative)}
    if "field" in kinds:
        for relative in all_files(re.compile(r"\.plt$", re.I)):
            for offset, width, name in PILOT_FIELDS:
                for value in FIELD_VALUES[width]:
                    yield field_case(relative, offset, width, name, value)
        for offset in save_fields(save) if save else []:
            for value in FIELD_VALUES[4]:
                yield field_case(SAVE, offset, 4, "word", value)
    for relative in all_files(TEXT_FILE) if "file" in kinds else []:
        for damage in FILE_DAMAGES:
            yield {"kind": "file", "file": relative, "section": "*", "key": "file", "value": damage,
                   "run": run_of(relative)}
    for relative in data_files() if "product" in kinds else []:
        if SCRIPT_FILE.search(relative):
            continue
        names = sorted({key for _, _, key in numeric_keys(relative) if SIZE_KEY.search(key)}, key=str.lower)
        for first in range(len(names)):
            for second in range(first + 1, len(names)):
                for value in PRODUCT_VALUES:
                    yield {"kind": "product", "file": relative, "keys": [names[first], names[second]],
                           "section": "*", "key": names[first] + "*" + names[second], "value": value,
                           "run": run_of(relative)}
    for relative in all_files(IMAGE_FILE) if "image" in kinds else []:
        bitmap = relative.lower().endswith(".bmp")
        for offset, width, name in BITMAP_FIELDS if bitmap else TARGA_FIELDS:
            for value in FIELD_VALUES[width] + (BITMAP_EXTRA_VALUES.get(name, []) if bitmap else []):
                yield image_case(relative, offset, width, name, value)
        for cut in BITMAP_CUTS if bitmap else TARGA_CUTS:
            yield {"kind": "image", "file": relative, "cut": cut, "section": "*", "key": "cut",
                   "value": "%d bytes" % cut, "run": run_of(relative)}


def all_files(pattern):
    for folder, folders, files in os.walk(DATA):
        folders.sort()
        for name in sorted(files):
            if pattern.search(name):
                yield os.path.relpath(os.path.join(folder, name), DATA)


def script_numbers(relative):
    """(line index, [token index]) of each script line with numbers; comments left alone."""
    with open(os.path.join(DATA, relative), encoding="latin-1", newline="") as file:
        lines = file.read().split("\n")
    for index, line in enumerate(lines):
        text = line.strip()
        if not text or text.startswith(";") or text.startswith("//"):
            continue
        numbers = [i for i, token in enumerate(re.split(r"[ \t,]+", text)) if SCRIPT_NUMBER.match(token)]
        if numbers:
            yield index, numbers


def damaged_script_line(line, token, value):
    parts = re.split(r"([ \t,]+)", line.strip())
    words = parts[0::2]
    words[token] = value
    parts[0::2] = words
    return "".join(parts)


def _pilot_fields():
    """The numeric fields of the pilot file (offset, width, name): its head, both statistics
    records, and the first and last of its nation entries."""
    fields = [(2, 2, "rank"), (4, 4, "totalScore")]
    statistics = ["missions", "successfulMissions", "campaignsStarted", "campaignsWon", "flightHours",
                  "flightMinutes", "flightSeconds", "airKills", "groundKills", "notReturned", "targetKills",
                  "friendlyKills"]
    for base, record in ((332, "singlePlayer"), (424, "network")):
        fields.append((base, 4, record + ".score"))
        fields += [(base + 4 + 2 * i, 2, record + "." + name) for i, name in enumerate(statistics)]
    for entry in (0, 63):
        base = 516 + 76 * entry
        fields += [(base + 64, 4, "nations[%d].score" % entry), (base + 68, 2, "nations[%d].missions" % entry),
                   (base + 70, 2, "nations[%d].successfulMissions" % entry),
                   (base + 72, 4, "nations[%d].medalBits" % entry)]
    return fields


PILOT_FIELDS = _pilot_fields()


def _text_word(word):
    """Four bytes of a name: printable characters (two at least) and terminators only."""
    return sum(1 for b in word if 0x20 <= b < 0x7F) >= 2 and all(b == 0 or 0x20 <= b < 0x7F for b in word)


def save_fields(save):
    """Every 32-bit word of the save but its texts: the words of names, and the zero padding after
    them (a run of four zero words or more)."""
    words = [save[i:i + 4] == b"\0\0\0\0" for i in range(0, len(save) - 3, 4)]
    kept, index = [], 0
    while index < len(words):
        end = index + 1
        if words[index]:
            while end < len(words) and words[end]:
                end += 1
            if end - index >= 4:
                index = end
                continue
        kept += [4 * i for i in range(index, end) if not _text_word(save[4 * i:4 * i + 4])]
        index = end
    return kept


def image_case(relative, offset, width, name, value):
    case = field_case(relative, offset, width, name, value)
    case["kind"] = "image"
    return case


def field_case(relative, offset, width, name, value):
    return {"kind": "field", "file": relative, "offset": offset, "width": width, "section": "@%d" % offset,
            "key": name, "value": "0x%X" % value, "number": value, "run": run_of(relative)}


def case_name(case):
    return "%s:%s:%s:%s" % (case["file"], case["section"], case["key"], case["value"])


def _entry(path):
    """What a file of the copy is: a link's mark, or its size, change time, inode and (lazily) hash."""
    if os.path.islink(path):
        return ("link",)
    info = os.stat(path)
    return (info.st_size, info.st_mtime_ns, info.st_ino)


def _hash(path):
    if os.path.islink(path):
        return "link"
    with open(path, "rb") as file:
        return hashlib.sha1(file.read()).hexdigest()


def _mark(path):
    """What the damaged file is after the damage: a link, a folder, a large file by its size and
    time (never read whole), or its bytes' hash."""
    if os.path.islink(path):
        return "link"
    if os.path.isdir(path):
        return "folder"
    info = os.stat(path)
    if info.st_size > (16 << 20):
        return "large %d %d" % (info.st_size, info.st_mtime_ns)
    return _hash(path)


def _walk(root):
    for folder, folders, files in os.walk(root):
        for name in files + [f for f in folders if os.path.islink(os.path.join(folder, f))]:
            path = os.path.join(folder, name)
            yield os.path.relpath(path, root).replace(os.sep, "/"), path


def _set_run_options(root, run):
    if run in RUN_OPTIONS:
        section, line = RUN_OPTIONS[run]
        path = os.path.join(root, "Options.ini")
        with open(path, encoding="latin-1", newline="") as file:
            text = file.read()
        with open(path, "w", encoding="latin-1", newline="") as file:
            file.write(text.replace(section + "\n", section + "\n" + line + "\n", 1))


class Workspace:
    """One copy of data/ per worker, made once and put back after each case: only the damaged file
    and whatever a run wrote are copied again, so a case costs the run and a walk of the copy's
    entries, not a copy and two hashes of every file."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="sweep-")
        self.root = os.path.join(self.work, "data")
        shutil.copytree(DATA, self.root, symlinks=True)
        for name, position in SCREENS.items():
            with open(os.path.join(self.root, "Menus", _screen_script_name(name)), "w") as script:
                script.write(_screen_script(position))
        self.entries = {relative: _entry(path) for relative, path in _walk(self.root)}

    def changed(self, damaged):
        """Paths whose content differs from the copy before the run (the damaged file as damaged)."""
        seen = set()
        out = []
        for relative, path in _walk(self.root):
            seen.add(relative)
            if relative == damaged[0]:
                if _mark(path) != damaged[1]:
                    out.append(relative)
            elif self.entries.get(relative) != _entry(path):
                original = os.path.join(DATA, relative)
                if relative not in self.entries or _hash(path) != _hash(original):
                    out.append(relative)
        # A file damaged into a folder is still that folder, not a file removed.
        if damaged[0] and damaged[1] == "folder" and _mark(os.path.join(self.root, damaged[0])) == "folder":
            seen.add(damaged[0])
        out += [relative for relative in self.entries if relative not in seen]
        return sorted(set(out))

    def restore(self, paths):
        for relative in paths:
            target = os.path.join(self.root, relative)
            original = os.path.join(DATA, relative)
            if os.path.lexists(target) and not os.path.isdir(target) or os.path.islink(target):
                os.unlink(target)
            elif os.path.isdir(target):
                shutil.rmtree(target)
            if os.path.lexists(original):
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.copy2(original, target, follow_symlinks=False)
                self.entries[relative] = _entry(target)
            else:
                self.entries.pop(relative, None)

    def remove(self):
        shutil.rmtree(self.work, ignore_errors=True)


_workspaces = threading.local()
_all_workspaces = []


def _workspace():
    if not hasattr(_workspaces, "it"):
        _workspaces.it = Workspace()
        _all_workspaces.append(_workspaces.it)
    return _workspaces.it


def _damage_lines(case, path):
    with open(path, encoding="latin-1", newline="") as file:
        lines = file.read().split("\n")
    kind = case.get("kind", "number")
    if kind == "section":
        for index in case["lines"]:
            lines[index] = damaged_line(lines[index], case["value"])
    elif kind == "product":
        for index, _, key in list(numeric_keys_of(lines)):
            if key in case["keys"]:
                lines[index] = damaged_line(lines[index], case["value"])
    elif kind == "script":
        lines[case["line"]] = damaged_script_line(lines[case["line"]], case["token"], case["value"])
    elif case["line"] is None:
        for index, _, _ in list(numeric_keys_of(lines)):
            lines[index] = damaged_line(lines[index], case["value"])
    elif case["value"] == "date-year":
        line = lines[case["line"]]
        key, old = line.split("=", 1)
        parts = old.strip().split("/")
        parts[-1] = DATE_YEAR
        lines[case["line"]] = key + "=" + "/".join(parts)
    else:
        lines[case["line"]] = damaged_line(lines[case["line"]], case["value"])
    with open(path, "w", encoding="latin-1", newline="") as file:
        file.write("\n".join(lines))


def _damage_file(case, path, large_bytes):
    damage = case["value"]
    if damage in ("device", "folder") or os.path.isdir(path):
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        elif os.path.lexists(path):
            os.unlink(path)
    if damage == "device":
        os.symlink("/dev/zero", path)
    elif damage == "folder":
        os.mkdir(path)
    elif damage == "empty":
        open(path, "w").close()
    elif damage == "large":
        # Sparse: what a reader makes of the size, not what it costs to write the bytes.
        with open(path, "w") as file:
            file.truncate(large_bytes)
    elif damage == "random":
        generator = random.Random(case_name(case))
        with open(path, "wb") as file:
            file.write(bytes(generator.getrandbits(8) for _ in range(4096)))


def _damage_field(case, path, save):
    if case["file"] == SAVE:
        content = bytearray(save)
    else:
        with open(os.path.join(DATA, case["file"]), "rb") as file:
            content = bytearray(file.read())
    offset, width = case["offset"], case["width"]
    content[offset:offset + width] = case["number"].to_bytes(width, "little")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(content)


def _damage_image(case, path):
    with open(os.path.join(DATA, case["file"]), "rb") as file:
        content = bytearray(file.read())
    if "cut" in case:
        content = content[:case["cut"]]
    else:
        offset, width = case["offset"], case["width"]
        content[offset:offset + width] = case["number"].to_bytes(width, "little")
    with open(path, "wb") as file:
        file.write(content)


def run_case(case, simhost, limit, large_bytes=300 << 20, save=None):
    space = _workspace()
    root = space.root
    relative = case["file"].replace(os.sep, "/")
    path = os.path.join(root, case["file"])
    kind = case.get("kind", "number")
    if kind == "file":
        _damage_file(case, path, large_bytes)
    elif kind == "field":
        _damage_field(case, path, save)
    elif kind == "image":
        _damage_image(case, path)
    else:
        _damage_lines(case, path)
    damaged = (relative, _mark(path))
    _set_run_options(root, case["run"])
    environment = dict(os.environ, D3D8_BACKEND="record")
    command = "timeout -k 5 %d '%s' --data '%s' %s 2>&1" % (limit, simhost, root,
                                                          run_arguments(run_key(case), space.work))
    started = time.monotonic()
    process = subprocess.run(command, shell=True, env=environment, stdout=subprocess.PIPE)
    seconds = time.monotonic() - started
    output = process.stdout.decode("latin-1")
    changed = space.changed(damaged)
    space.restore(sorted(set(changed) | {relative}))
    faults = []
    if process.returncode not in (0, 1, 2):
        faults.append("hang" if process.returncode in (124, 137) else "exit %d" % process.returncode)
    if any(report in output for report in SANITIZER_REPORTS):
        faults.append("sanitizer")
    # A menu file's damaged position or size moves an item of the debriefing from under the run's
    # scripted clicks: after the flight the menus then end as the clicks lead them (result 1), which
    # is no fault of the reader, and not taken for a refusal without a reason.
    after = output[output.find("simhost: the flight ended"):] if "simhost: the flight ended" in output else ""
    missed = case["run"] == "menus" and process.returncode == 1 and "menus ended: 1" in after
    # The same holds for a run of the menus alone whose script ran out (simhost says so).
    missed = missed or process.returncode == 1 and "simhost: the menus' input ran out" in output
    if process.returncode in (1, 2) and not missed:
        name = os.path.basename(case["file"]).lower()
        stem = os.path.splitext(name)[0]
        if name not in output.lower() and (stem + ".") not in output.lower():
            faults.append("no reason")
    unlisted = [p for p in changed if not any(re.search(r, p.lower()) for r in REWRITABLE)]
    if unlisted:
        faults.append("unlisted rewrite: " + ", ".join(unlisted))
    return case, process.returncode, seconds, faults, output, changed


def clean_save(simhost, limit):
    """The save a clean turn of the demo campaign writes (None, said, when it writes none)."""
    space = Workspace()
    try:
        command = "timeout -k 5 %d '%s' --data '%s' %s >/dev/null 2>&1" % (
            limit, simhost, space.root, run_arguments(("campaign", ""), space.work))
        subprocess.run(command, shell=True, env=dict(os.environ, D3D8_BACKEND="record"))
        path = os.path.join(space.root, SAVE)
        if not os.path.exists(path):
            print("sweep: the campaign run wrote no save; its fields are left out")
            return None
        with open(path, "rb") as file:
            return file.read()
    finally:
        space.remove()


def files_read(simhost, runs):
    """The data files each run opens on the undamaged data (traced with strace): a case whose file
    its run never opens cannot fail, and would pass without having tested anything."""
    space = Workspace()
    try:
        opened = {}
        for run in sorted(runs):
            trace = os.path.join(space.work, "trace")
            _set_run_options(space.root, run[0])
            command = "strace -f -qq -y -e trace=openat,open -o '%s' '%s' --data '%s' %s >/dev/null 2>&1" % (
                trace, simhost, space.root, run_arguments(run, space.work))
            subprocess.run(command, shell=True, env=dict(os.environ, D3D8_BACKEND="record"))
            with open(trace, encoding="latin-1") as file:
                found = re.findall(r"= \d+<%s/([^>]*)>" % re.escape(space.root), file.read())
            opened[run] = {path.lower() for path in found}
            space.restore(space.changed(("", "")))
        return opened
    finally:
        space.remove()


def check_reads(selected, simhost):
    if not shutil.which("strace"):
        print("sweep: --check-reads needs strace")
        return 2
    opened = files_read(simhost, {run_key(c) for c in selected})
    unread = collections.Counter()
    for case in selected:
        relative = case["file"].replace(os.sep, "/")
        if relative.lower() not in opened[run_key(case)]:
            unread[(relative, case["run"])] += 1
    for (relative, run), count in sorted(unread.items()):
        print("not read: %s (%d cases, %s run)" % (relative, count, run))
    print("sweep: %d of %d cases damage a file their run reads; %d cases in %d files it does not" % (
        len(selected) - sum(unread.values()), len(selected), sum(unread.values()), len(unread)))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.environ.get("ENGINE_BUILD_DIR", os.path.join(ROOT, "build")))
    parser.add_argument("--sample", type=int, default=0, help="run this many cases drawn with the seed")
    parser.add_argument("--seed", type=int, default=int(datetime.date.today().strftime("%Y%m%d")))
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--limit", type=int, default=120, help="seconds a run may take")
    parser.add_argument("--only", action="append", default=[], help="regular expression on the case name")
    parser.add_argument("--list", action="store_true", help="print the cases and stop")
    parser.add_argument("--kinds", default=",".join(KINDS),
                        help="the kinds of damage, comma-separated, of " + ", ".join(KINDS) + " (default: all)")
    parser.add_argument("--large-bytes", type=int, default=300 << 20,
                        help="the size of the large files of the file kind (default 300 MB)")
    parser.add_argument("--whole-files", action="store_true",
                        help="a quick screen: every number of a file at once, one case per file and value")
    parser.add_argument("--output", help="folder for the output of every failed case")
    parser.add_argument("--results", help="file to which every case's outcome is appended as it ends; "
                                          "a later run with the same file runs only the cases not yet in it "
                                          "and sums up all of them")
    parser.add_argument("--check-reads", action="store_true",
                        help="run each run once under strace and list the files their cases damage but the "
                             "run never opens")
    options = parser.parse_args()

    simhost = os.path.join(os.path.abspath(options.build), "bin", "simhost")
    kinds = [k for k in options.kinds.split(",") if k]
    if any(k not in KINDS for k in kinds):
        print("sweep: --kinds takes " + ", ".join(KINDS))
        return 2
    options.save = None
    if "field" in kinds and not options.whole_files:
        if not os.access(simhost, os.X_OK):
            print("sweep: %s is not built" % simhost)
            return 2
        options.save = clean_save(simhost, options.limit)
    selected = list(cases(options.whole_files, kinds, options.save))
    total = len(selected)
    if options.only:
        selected = [c for c in selected if any(re.search(p, case_name(c)) for p in options.only)]
    if options.sample:
        print("sweep: seed %d (rerun with --seed %d --sample %d)" % (options.seed, options.seed, options.sample))
        selected = random.Random(options.seed).sample(selected, min(options.sample, len(selected)))
    if options.list:
        for case in selected:
            print(case["run"], case_name(case))
        print("%d of %d cases" % (len(selected), total))
        return 0
    if not os.access(simhost, os.X_OK):
        print("sweep: %s is not built" % simhost)
        return 2
    if options.check_reads:
        return check_reads(selected, simhost)
    try:
        return _run_all(selected, total, simhost, options)
    finally:
        for space in _all_workspaces:
            space.remove()


def _run_all(selected, total, simhost, options):
    counts = {"hang": 0, "exit": 0, "sanitizer": 0, "no reason": 0, "unlisted rewrite": 0}
    exits = {}
    failed = 0
    started = time.monotonic()
    earlier = {}
    if options.results and os.path.exists(options.results):
        with open(options.results) as file:
            for line in file:
                if line.strip():
                    entry = json.loads(line)
                    earlier[entry["case"]] = entry
        print("sweep: %d cases already in %s" % (len(earlier), options.results), flush=True)
    everything = len(selected)

    def tally(code, faults):
        exits[code] = exits.get(code, 0) + 1
        for fault in faults:
            counts[next(k for k in counts if fault.startswith(k))] += 1
        return 1 if faults else 0

    names = {case_name(c) for c in selected}
    failed += sum(tally(entry["exit"], entry["faults"]) for name, entry in earlier.items() if name in names)
    selected = [c for c in selected if case_name(c) not in earlier]
    results = open(options.results, "a") if options.results else None
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        futures = [pool.submit(run_case, case, simhost, options.limit, options.large_bytes, options.save)
                   for case in selected]
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            case, code, seconds, faults, output, changed = future.result()
            failed += tally(code, faults)
            if results:
                results.write(json.dumps({"case": case_name(case), "run": case["run"], "exit": code,
                                          "seconds": round(seconds, 2), "faults": faults}) + "\n")
                results.flush()
            if faults:
                print("FAIL %s (%s run, exit %d, %.1f s): %s" % (case_name(case), case["run"], code, seconds,
                                                                 "; ".join(faults)), flush=True)
                if options.output:
                    os.makedirs(options.output, exist_ok=True)
                    safe = re.sub(r"[^\w.-]+", "_", case_name(case))
                    with open(os.path.join(options.output, safe + ".txt"), "w") as file:
                        file.write(output)
                else:
                    tail = [l for l in output.splitlines() if any(r in l for r in SANITIZER_REPORTS)][:5]
                    tail += output.splitlines()[-8:]
                    print("    " + "\n    ".join(tail), flush=True)
            if done % 200 == 0:
                print("sweep: %d of %d cases run, %d failed, %.0f s" % (done, len(selected), failed,
                                                                      time.monotonic() - started), flush=True)
    if results:
        results.close()
    print("sweep: %d cases (%d in all) in %.0f s; exits %s; %d hangs, %d other exits, %d sanitizer reports, %d "
          "refusals without a reason, %d unlisted rewrites" % (everything, total, time.monotonic() - started,
                                                              ", ".join("%d: %d" % kv for kv in sorted(exits.items())),
                                                              counts["hang"], counts["exit"], counts["sanitizer"],
                                                              counts["no reason"], counts["unlisted rewrite"]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
