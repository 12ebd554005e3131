"""The faces of the demo cockpits' instruments, drawn here into one picture per cockpit
(DialFaces.tga, 256 x 256, the largest a cockpit texture keeps at the demo's detail: sixteen
cells of 64 x 64, four to a row, drawn at twice the size and shrunk): a black face with white
marks and numbers where the cockpit file's table puts each value under the needle, a title, the
attitude indicator's sky and ground, and the warning lamps' captions. The marks follow the
instrument's own table (its Set positions and values), so a needle reads on its face what the
aircraft's state is. Positions turn clockwise from twelve o'clock as the pilot sees the panel."""
import configparser
import math

CELL = 128
COLUMNS = 4
SIZE = CELL * COLUMNS

FACE = (18, 18, 20)
BEZEL = (52, 52, 56)
WHITE = (235, 235, 228)
AMBER = (250, 190, 60)
SKY = (70, 140, 210)
GROUND = (150, 100, 55)

# A stroke font on a grid 4 wide and 6 high (y down): each glyph a list of polylines.
GLYPHS = {
    "0": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(4, 0), (0, 6)]],
    "1": [[(1, 1), (2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "2": [[(0, 0), (4, 0), (4, 3), (0, 3), (0, 6), (4, 6)]],
    "3": [[(0, 0), (4, 0), (4, 6), (0, 6)], [(1, 3), (4, 3)]],
    "4": [[(0, 0), (0, 3), (4, 3)], [(4, 0), (4, 6)]],
    "5": [[(4, 0), (0, 0), (0, 3), (4, 3), (4, 6), (0, 6)]],
    "6": [[(4, 0), (0, 0), (0, 6), (4, 6), (4, 3), (0, 3)]],
    "7": [[(0, 0), (4, 0), (1, 6)]],
    "8": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(0, 3), (4, 3)]],
    "9": [[(4, 3), (0, 3), (0, 0), (4, 0), (4, 6), (0, 6)]],
    ".": [[(1.6, 5.4), (2.4, 5.4), (2.4, 6), (1.6, 6), (1.6, 5.4)]],
    "-": [[(0.5, 3), (3.5, 3)]],
    "%": [[(0, 6), (4, 0)], [(0, 0), (1, 0), (1, 1), (0, 1), (0, 0)], [(3, 5), (4, 5), (4, 6), (3, 6), (3, 5)]],
    "x": [[(0.5, 2), (3.5, 6)], [(3.5, 2), (0.5, 6)]],
    "A": [[(0, 6), (2, 0), (4, 6)], [(1, 3.5), (3, 3.5)]],
    "B": [[(0, 0), (3, 0), (4, 1.5), (3, 3), (0, 3)], [(3, 3), (4, 4.5), (3, 6), (0, 6), (0, 0)]],
    "C": [[(4, 0), (0, 0), (0, 6), (4, 6)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "F": [[(4, 0), (0, 0), (0, 6)], [(0, 3), (3, 3)]],
    "G": [[(4, 0), (0, 0), (0, 6), (4, 6), (4, 3), (2, 3)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "I": [[(1, 0), (3, 0)], [(2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "K": [[(0, 0), (0, 6)], [(4, 0), (0, 3.5)], [(1.5, 2.5), (4, 6)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)]],
    "P": [[(0, 6), (0, 0), (4, 0), (4, 3), (0, 3)]],
    "R": [[(0, 6), (0, 0), (4, 0), (4, 3), (0, 3), (4, 6)]],
    "S": [[(4, 0), (0, 0), (0, 3), (4, 3), (4, 6), (0, 6)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "U": [[(0, 0), (0, 6), (4, 6), (4, 0)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "W": [[(0, 0), (1, 6), (2, 3), (3, 6), (4, 0)]],
    "Z": [[(0, 0), (4, 0), (0, 6), (4, 6)]],
    " ": [],
}


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(colour) * (width * height))

    def blend(self, x, y, colour, cover):
        if cover <= 0.0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        cover = min(cover, 1.0)
        i = (y * self.width + x) * 3
        for c in range(3):
            self.pixels[i + c] = int(round(self.pixels[i + c] * (1.0 - cover) + colour[c] * cover))

    def line(self, x0, y0, x1, y1, width, colour):
        """A stroke with round ends, its edge smoothed over one pixel."""
        half = width / 2.0
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy
        for y in range(int(math.floor(min(y0, y1) - half - 1)), int(math.ceil(max(y0, y1) + half + 1)) + 1):
            for x in range(int(math.floor(min(x0, x1) - half - 1)), int(math.ceil(max(x0, x1) + half + 1)) + 1):
                px, py = x + 0.5, y + 0.5
                t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
                d = math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))
                self.blend(x, y, colour, half + 0.5 - d)

    def disc(self, cx, cy, radius, colour, inside=None):
        """A filled disc; inside(dx, dy) may choose each pixel's colour."""
        for y in range(int(cy - radius - 1), int(cy + radius + 2)):
            for x in range(int(cx - radius - 1), int(cx + radius + 2)):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                cover = radius + 0.5 - math.hypot(dx, dy)
                self.blend(x, y, inside(dx, dy) if inside else colour, cover)

    def text(self, cx, cy, text, height, colour, width=None):
        """Text centred on (cx, cy), glyphs height pixels high."""
        scale = height / 6.0
        advance = 5.5 * scale
        stroke = width or max(1.2, height / 7.0)
        left = cx - (advance * len(text) - 1.5 * scale) / 2.0
        top = cy - height / 2.0
        for k, ch in enumerate(text):
            for polyline in GLYPHS[ch]:
                for (ax, ay), (bx, by) in zip(polyline, polyline[1:]):
                    self.line(left + k * advance + ax * scale, top + ay * scale, left + k * advance + bx * scale,
                              top + by * scale, stroke, colour)

    def half_pixel(self):
        """The picture at half the size, each pixel the mean of four: drawn large and shrunk, thin
        marks stay smooth."""
        def pixel(x, y):
            total = [0, 0, 0]
            for dy in (0, 1):
                i = ((2 * y + dy) * self.width + 2 * x) * 3
                for c in range(3):
                    total[c] += self.pixels[i + c] + self.pixels[i + 3 + c]
            return tuple((t + 2) // 4 for t in total)
        return pixel


def instrument_tables(cockpit_file):
    """The Set positions and values of every instrument of a cockpit file, by node name."""
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.optionxform = str
    ini.read(cockpit_file)
    tables = {}
    for section in ini.sections():
        keys = ini[section]
        node = keys.get("NodeName")
        if not node:
            continue
        pairs = []
        n = 1
        while "Set[%02d].Position" % n in keys:
            pairs.append((float(keys["Set[%02d].Position" % n]), float(keys.get("Set[%02d].Value" % n, "0"))))
            n += 1
        tables[node] = pairs
    return tables


def position_of(table, value):
    """The needle's angle in degrees for a value, as the instruments look it up: clamped to the
    table's ends, linear between its pairs."""
    if len(table) == 1:
        return 0.0 if value <= table[0][1] else table[0][0]
    if value <= table[0][1]:
        return table[0][0]
    if value >= table[-1][1]:
        return table[-1][0]
    for (p0, v0), (p1, v1) in zip(table, table[1:]):
        if v0 <= value <= v1:
            return p0 + (value - v0) / (v1 - v0) * (p1 - p0) if v1 != v0 else p0
    return table[-1][0]


def dial(canvas, cell, table, majors, minors, label, title, sub=""):
    """A round dial in a cell: marks at the values majors and minors, each major labelled by
    label(value) (None: no number), the title above the hub and sub below it."""
    ox, oy = (cell % COLUMNS) * CELL, (cell // COLUMNS) * CELL
    cx, cy = ox + CELL / 2.0, oy + CELL / 2.0
    canvas.disc(cx, cy, CELL / 2.0 - 2, FACE)
    for values, inner, width in ((minors, 52, 1.6), (majors, 45, 3.0)):
        for value in values:
            a = math.radians(position_of(table, value))
            s, c = math.sin(a), math.cos(a)
            canvas.line(cx + inner * s, cy - inner * c, cx + 59 * s, cy - 59 * c, width, WHITE)
    # The numbers stand in a ring inside the marks, the title and the line below in the middle of
    # the face. A number that would touch the title, the line below or a number already written
    # (the two ends of a scale that meet at the top, a long number beside the title) is left out:
    # every figure on the face reads on its own.
    taken, numbers = [], []
    if title:
        canvas.text(cx, cy - 11, title, 9, AMBER, 1.8)
        taken.append(_text_box(cx, cy - 11, title, 9))
    if sub:
        canvas.text(cx, cy + 12, sub, 8, AMBER, 1.6)
        taken.append(_text_box(cx, cy + 12, sub, 8))
    for value in majors:
        text = label(value)
        if text is None:
            continue
        a = math.radians(position_of(table, value))
        # Longer numbers stand further in, clear of the marks beside them.
        r = 37 - 4 * max(0, len(text) - 1)
        x, y = cx + r * math.sin(a), cy - r * math.cos(a)
        box = _text_box(x, y, text, 13)
        # Two numbers side by side would read as one: they keep a wider gap.
        spaced = _text_box(x, y, text, 13, margin=5.0, margin_y=1.8)
        if any(_overlap(box, other) for other in taken) or any(_overlap(spaced, other) for other in numbers):
            continue
        numbers.append(box)
        canvas.text(x, y, text, 13, WHITE, 2.4)


def _text_box(cx, cy, text, height, margin=1.8, margin_y=None):
    """The rectangle (left, top, right, bottom) that Canvas.text covers, with a margin."""
    scale = height / 6.0
    half_width = (5.5 * scale * len(text) - 1.5 * scale) / 2.0 + margin
    half_height = height / 2.0 + (margin if margin_y is None else margin_y)
    return (cx - half_width, cy - half_height, cx + half_width, cy + half_height)


def _overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def attitude_ball(canvas, cell):
    """The attitude indicator's ball, unrolled: each row a latitude of the ball from its top (90
    degrees up, sky) to its bottom (90 down, ground), each column the distance round from its front.
    The horizon is a broad white line; pitch lines every 10 degrees stand near the front, longer and
    marked every 30, so a climb or a dive reads as steep as it is."""
    ox, oy = (cell % COLUMNS) * CELL, (cell // COLUMNS) * CELL
    per_degree = CELL / 180.0
    for y in range(oy, oy + CELL):
        colour = SKY if y - oy < CELL / 2 else GROUND
        for x in range(ox, ox + CELL):
            i = (y * canvas.width + x) * 3
            canvas.pixels[i:i + 3] = bytes(colour)
    cy = oy + CELL / 2.0
    canvas.line(ox, cy, ox + CELL, cy, 3.0, WHITE)
    for degrees in range(-80, 90, 10):
        if degrees == 0:
            continue
        y = cy - degrees * per_degree
        # Columns count from the front: a line reaching u covers that share of half the ball.
        reach = 0.22 if degrees % 30 else 0.34
        canvas.line(ox, y, ox + reach * CELL, y, 2.2 if degrees % 30 else 2.8, WHITE)


def plain_face(canvas, cell, caption=""):
    """A dark face with a caption at the top: the lamps and the counter window."""
    ox, oy = (cell % COLUMNS) * CELL, (cell // COLUMNS) * CELL
    for y in range(oy, oy + CELL):
        for x in range(ox, ox + CELL):
            edge = min(x - ox, y - oy, ox + CELL - 1 - x, oy + CELL - 1 - y)
            c = BEZEL if edge < 4 else FACE
            i = (y * canvas.width + x) * 3
            canvas.pixels[i:i + 3] = bytes(c)
    if caption:
        canvas.text(ox + CELL / 2.0, oy + 13, caption, 10, WHITE, 1.6)


def _steps(first, last, step):
    count = int(round((last - first) / step))
    return [first + k * step for k in range(count + 1)]


def _number(value, divide=1.0):
    v = value / divide
    return ("%d" % round(v)) if abs(v - round(v)) < 1e-6 else ("%g" % v).replace("0.", ".")


# What each needle's face shows: the marks (first, last, major step, minor step), the numbers
# (every how many majors, divided by what) and the title and the line below the hub.
FACES = {
    "AirspeedNeedle": dict(marks=(0, 800, 100, 50), every=1, divide=100, title="KT", sub="x100"),
    "MachNeedle": dict(marks=(0, 2.5, 0.5, 0.1), every=1, divide=1, title="MACH"),
    "AltimeterNeedle": dict(marks=(0, 900, 100, 20), every=1, divide=100, title="ALT FT", sub="x100"),
    "VsiNeedle": dict(marks=(-6000, 6000, 1000, 500), every=2, divide=1000, title="VS FPM", sub="x1000", absolute=True),
    "AoaNeedle": dict(marks=(-5, 30, 5, 1), every=2, divide=1, title="AOA", offset=1),
    "GNeedle": dict(marks=(-3, 9, 1, 0.5), every=2, divide=1, title="G", offset=1),
    "ClockMinuteHand": dict(marks=(0, 55, 5, 1), every=3, divide=1, title="", clock=True),
    "LeftRpmNeedle": dict(marks=(0, 110, 10, 5), every=2, divide=1, title="RPM", sub="L %"),
    "RightRpmNeedle": dict(marks=(0, 110, 10, 5), every=2, divide=1, title="RPM", sub="R %"),
    "LeftNozzleNeedle": dict(marks=(0, 1, 0.25, 0.05), every=2, divide=0.01, title="NOZ", sub="%"),
    "FuelNeedle": dict(marks=(0, 12000, 1000, 500), every=2, divide=1000, title="FUEL", sub="LB x1000"),
    # The propeller aircraft.
    "LarkspurAirspeedNeedle": dict(marks=(0, 500, 50, 10), every=2, divide=100, title="MPH", sub="x100"),
    "ManifoldNeedle": dict(marks=(10, 120, 10, 5), every=2, divide=1, title="MAN", sub="IN HG"),
    "RpmNeedle": dict(marks=(0, 3500, 500, 100), every=2, divide=100, title="RPM", sub="x100"),
    "OilNeedle": dict(marks=(0, 100, 10, 5), every=2, divide=1, title="OIL", sub="PSI"),
    "LarkspurFuelNeedle": dict(marks=(0, 1100, 100, 50), every=2, divide=100, title="FUEL", sub="LB x100"),
    "TurnNeedle": dict(marks=(-0.1, 0.1, 0.05, 0.025), every=99, divide=1, title="TURN"),
}


def needle_face(canvas, cell, spec, table):
    first, last, major, minor = spec["marks"]
    majors = _steps(first, last, major)
    minors = [v for v in _steps(first, last, minor) if all(abs(v - m) > 1e-6 for m in majors)]
    offset = spec.get("offset", 0)

    def label(value):
        k = int(round((value - first) / major))
        if (k - offset) % spec["every"]:
            return None
        if spec.get("clock"):
            return "%d" % (12 if value == 0 else value / 5)
        shown = abs(value) if spec.get("absolute") else value
        return _number(shown, spec["divide"])
    dial(canvas, cell, table, majors, minors, label, spec["title"], spec.get("sub", ""))


def write_faces(path, aircraft, cockpit_file, gauges, write_tga):
    """Draws the faces of the gauges (name, kind) of a cockpit into its DialFaces.tga and answers
    the cell of each face by gauge name (the attitude ball's picture by "<name>:ball"). Lamps and the
    attitude indicator's rim share one plain dark face."""
    tables = instrument_tables(cockpit_file)
    canvas = Canvas(SIZE, SIZE, BEZEL)
    cells = {}
    plain = None

    def next_cell():
        used = [c for c in cells.values()] + ([plain] if plain is not None else [])
        cell = max(used, default=-1) + 1
        if cell >= COLUMNS * COLUMNS:
            raise ValueError("more faces than cells")
        return cell
    for name, kind in gauges:
        if kind == "needle":
            key = aircraft + name if aircraft + name in FACES else name
            spec = FACES.get(key)
            table = tables.get(name, [])
            if spec and table:
                cells[name] = next_cell()
                needle_face(canvas, cells[name], spec, table)
                continue
        if kind == "ball":
            cells[name + ":ball"] = next_cell()
            attitude_ball(canvas, cells[name + ":ball"])
        if kind in ("needle", "ball", "lamp"):
            if plain is None:
                plain = next_cell()
                plain_face(canvas, plain)
            cells[name] = plain
    write_tga(path, SIZE // 2, SIZE // 2, canvas.half_pixel())
    return cells


def cell_uv(cell):
    """The texture rectangle (u0, v0, u1, v1) of a cell, v downward."""
    u0, v0 = (cell % COLUMNS) / COLUMNS, (cell // COLUMNS) / COLUMNS
    return (u0, v0, u0 + 1.0 / COLUMNS, v0 + 1.0 / COLUMNS)
