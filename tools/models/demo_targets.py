"""The demo terrain's target models (data/Terrain/Kestrel/NAME.LOD): the buildings, runways and
works that the target types name, with their damaged and destroyed forms, and Kestrel Field's
airfield model. Each is a handful of boxes sized from what the thing is: a hangar spans tens of
metres, a radio mast is tall and thin, a runway lies flat. Model axes: x east, y north (the
target's front), z up, origin on the ground at the target's position."""
import math

# Material sections of tools/models/demo/materials.ini; a model lists only those it uses.
CONCRETE, DARK, OLIVE, GLASS, BRICK, ROOF, METAL, PAINT, SIGNAL, RUBBLE, EARTH = (
    "Concrete", "Dark", "Olive", "Glass", "Brick", "Roof", "Metal", "Paint", "Signal", "Rubble", "Earth")

# A box turned 45 degrees about z: with its unturned twin it makes an eight-sided prism, which
# stands in for a tank, a chimney or a column.
TURN_45 = "rows %.7f %.7f 0 %.7f %.7f 0 0 0 1" % (math.sqrt(0.5), -math.sqrt(0.5), math.sqrt(0.5), math.sqrt(0.5))


class Box:
    def __init__(self, name, material, size, centre, turned=False, parent="Base"):
        self.name, self.material, self.size, self.centre = name, material, size, centre
        self.turned, self.parent = turned, parent


def block(name, material, sx, sy, sz, x=0.0, y=0.0, z0=0.0):
    """A box standing on the height z0, centred at (x, y)."""
    return [Box(name, material, (sx, sy, sz), (x, y, z0 + sz / 2))]


def prism(name, material, width, height, x=0.0, y=0.0, z0=0.0):
    """An eight-sided upright prism of the given width across its flats."""
    centre = (x, y, z0 + height / 2)
    return [Box(name, material, (width, width, height), centre),
            Box(name + "Turned", material, (width, width, height), centre, turned=True)]


def description(boxes, materials_file, extra=""):
    used = []
    for b in boxes:
        if b.material not in used:
            used.append(b.material)
    lines = ["lod", "node Base material %d at 0 0 0" % used.index(boxes[0].material), "box 0.02 0.02 0.02"]
    for b in boxes:
        head = "node %s parent %s material %d at %g %g %g" % (b.name, b.parent, used.index(b.material), *b.centre)
        if b.turned:
            head += " " + TURN_45
        lines.append(head)
        lines.append("box %g %g %g" % b.size)
    lines.append("materials %s %s" % (materials_file, " ".join(used)))
    lines.append(extra)
    return "\n".join(lines) + "\n"


def rubble(prefix, spots, material=RUBBLE):
    """Low heaps of broken material: (x, y, width, depth, height) each."""
    out = []
    for i, (x, y, w, d, h) in enumerate(spots):
        out += block("%s%d" % (prefix, i + 1), material, w, d, h, x, y)
    return out


# ---- Runways and the airfield -------------------------------------------------------------------

def runway(length, width):
    """A paved strip lying flat, with threshold bars and touchdown marks at both ends and a centre line."""
    half = length / 2
    out = block("Strip", CONCRETE, width, length, 0.2)
    for end, sign in (("South", -1), ("North", 1)):
        out += block("Threshold" + end, PAINT, width * 0.8, 8, 0.02, 0, sign * (half - 10), 0.2)
        out += block("Touchdown" + end, PAINT, width * 0.5, 40, 0.02, 0, sign * (half - 300), 0.2)
    out += block("CentreLine", PAINT, 1, length - 120, 0.02, 0, 0, 0.2)
    return out


def kestrel_field():
    """What the airfield has beside its main runway: the short cross runway (heading 90, 1000 x 60,
    300 m north of the centre; cut where it meets the main runway), the apron by the parking
    places east of the runway, and the taxiways joining them."""
    return (block("CrossWest", CONCRETE, 450, 60, 0.15, -275, 300) +
            block("CrossEast", CONCRETE, 450, 60, 0.15, 275, 300) +
            block("Apron", CONCRETE, 110, 340, 0.15, 190, -420) +
            block("TaxiLink", CONCRETE, 90, 24, 0.15, 90, -540) +
            block("TaxiParallel", CONCRETE, 24, 760, 0.15, 100, -900) +
            block("TaxiSouth", CONCRETE, 60, 24, 0.15, 75, -1270) +
            block("TaxiNorthLink", CONCRETE, 90, 24, 0.15, 90, 0))


# ---- Airfield buildings -------------------------------------------------------------------------

def hangar(state):
    # 40 m across the door, 36 m deep, walls 10 m high; the door faces the front (y).
    out = block("Walls", CONCRETE, 40, 36, 10 if state != "destroyed" else 3)
    if state == "intact":
        out += block("Roof", ROOF, 42, 38, 1.5, z0=10) + block("Ridge", ROOF, 24, 38, 2.5, z0=11.5)
        out += block("Door", DARK, 34, 0.4, 8.5, 0, 18.1)
    elif state == "damaged":
        # Half the roof is gone and the door is blackened.
        out += block("Roof", ROOF, 42, 18, 1.5, 0, -10, 10) + block("Ridge", ROOF, 24, 18, 2.5, 0, -10, 11.5)
        out += block("Door", DARK, 34, 0.4, 8.5, 0, 18.1) + block("Soot", DARK, 40.4, 20, 3, 0, 8, 7)
    else:
        out += rubble("Heap", [(-10, 5, 14, 10, 2.5), (8, -6, 16, 12, 3), (2, 12, 10, 6, 1.5)])
        out += block("RoofSlab", ROOF, 30, 8, 1, -3, -12, 3)
    return out


def tower():
    # A four-storey block with the glazed cab on top and a mast for the aerials.
    return (block("Block", CONCRETE, 8, 8, 12) + block("Cab", GLASS, 7, 7, 3, z0=12) +
            block("CabRoof", DARK, 8, 8, 0.5, z0=15) + block("Mast", METAL, 0.2, 0.2, 4, z0=15.5) +
            block("Stair", CONCRETE, 3, 3, 12, 5.5, 0))


def tower_destroyed():
    return block("Stump", CONCRETE, 8, 8, 4) + rubble("Heap", [(6, 2, 8, 6, 2), (-5, -4, 6, 5, 1.5), (1, 7, 5, 4, 1)])


def windsock():
    # A 6 m pole and a 3.6 m sock streaming east, orange and white bands narrowing to the tail.
    out = block("Pole", METAL, 0.15, 0.15, 6)
    for i, (material, size) in enumerate([(SIGNAL, 0.9), (PAINT, 0.75), (SIGNAL, 0.6)]):
        out += block("Sock%d" % (i + 1), material, 1.2, size, size, 0.7 + 1.2 * i, 0, 5.8 - size / 2)
    return out


def windmill(state):
    # A tapering brick tower 12 m high with its cap, and four 9 m sails on the front that turn.
    levels = 3 if state != "destroyed" else 1
    out = []
    for i in range(levels):
        out += block("Tower%d" % (i + 1), BRICK, 6 - i, 6 - i, 4, z0=4 * i)
    if state == "destroyed":
        return out + rubble("Heap", [(4, 3, 5, 4, 1.5), (-3, 5, 4, 4, 1), (2, -5, 6, 3, 1.2)])
    out += block("Cap", ROOF, 4.5, 5, 2.5, z0=12)
    hub = Box("Sails", DARK, (0.8, 0.8, 0.8), (0, 3, 13))
    out.append(hub)
    blades = [("SailUp", (1.6, 0.2, 9), (0, 0, 5)), ("SailDown", (1.6, 0.2, 9), (0, 0, -5)),
              ("SailLeft", (9, 0.2, 1.6), (-5, 0, 0)), ("SailRight", (9, 0.2, 1.6), (5, 0, 0))]
    if state == "damaged":
        blades = blades[:2] + blades[3:]  # one sail torn off
    for name, size, centre in blades:
        out.append(Box(name, PAINT, size, centre, parent="Sails"))
    return out


def windmill_sequence():
    """Animation 1: the sails turn once about the hub (the y axis) in ten keys."""
    keys = []
    for k in range(10):
        half = math.radians(40.0 * k) / 2
        keys.append("%.7f 0 %.7f 0" % (math.cos(half), math.sin(half)))
    return "sequence 0 track Sails 1 " + " ".join(keys)


# ---- Works and stores ---------------------------------------------------------------------------

def warehouse(state):
    # 30 m wide, 60 m long, 8 m to the eaves, a stepped ridge.
    if state == "destroyed":
        return (block("Walls", BRICK, 30, 60, 2.5) +
                rubble("Heap", [(-8, -15, 12, 16, 2), (6, 10, 14, 20, 3), (0, 25, 8, 6, 1.5)]))
    return (block("Walls", BRICK, 30, 60, 8) + block("Roof", ROOF, 31, 61, 1.2, z0=8) +
            block("Ridge", ROOF, 18, 61, 1.5, z0=9.2) + block("Door", DARK, 8, 0.3, 6, 0, 30.15))


def gunpit():
    # A ring of sandbags 7 m across and a light gun on its mount in the middle.
    return (block("WallFront", EARTH, 7, 1, 1.2, 0, 3) + block("WallBack", EARTH, 7, 1, 1.2, 0, -3) +
            block("WallLeft", EARTH, 1, 5, 1.2, -3, 0) + block("WallRight", EARTH, 1, 5, 1.2, 3, 0) +
            block("Mount", OLIVE, 1.2, 1.2, 1.2) + block("Barrel", DARK, 0.2, 3.2, 0.2, 0, 1.8, 1.0))


def radar_dish():
    # A 12 m lattice tower with an 8 m antenna on top and the operators' cabin beside it.
    return (block("Tower", METAL, 2, 2, 12) + block("Antenna", METAL, 8, 0.6, 4, 0, 0.8, 12.5) +
            block("Feed", DARK, 0.4, 2, 0.4, 0, 2, 14) + block("Cabin", OLIVE, 4, 6, 3, 6, -2))


def command_post(state):
    # A low concrete bunker, earth banked along its sides, with two aerial masts.
    if state == "destroyed":
        return (block("HalfWest", CONCRETE, 6, 10, 2, -3.5) + block("HalfEast", CONCRETE, 5, 10, 1.5, 3.5) +
                rubble("Heap", [(0, 6, 10, 3, 1.2), (7, -3, 4, 6, 1)]))
    return (block("Bunker", CONCRETE, 12, 10, 3.5) + block("BankWest", EARTH, 2, 10, 2.5, -7) +
            block("BankEast", EARTH, 2, 10, 2.5, 7) + block("Door", DARK, 2, 0.3, 2.2, 0, 5.15) +
            block("AerialWest", METAL, 0.15, 0.15, 10, -4, -3, 3.5) + block("AerialEast", METAL, 0.15, 0.15, 8, 4, -3, 3.5))


def fuel_tanks(state):
    # Three 14 m tanks 10 m high in a bund, a pipe run along their front.
    spots = [(-18, 0), (0, 0), (18, 0)]
    out = block("Bund", EARTH, 56, 22, 1)
    for i, (x, y) in enumerate(spots):
        if state == "destroyed":
            out += prism("Tank%d" % (i + 1), DARK, 14, 3 - i, x, y)
        else:
            out += prism("Tank%d" % (i + 1), METAL, 14, 10, x, y)
    if state != "destroyed":
        out += block("Pipe", DARK, 50, 0.6, 0.6, 0, 9, 1.5)
    return out


def ammo_dump(state):
    # Three earth-covered stores 8 x 14 m, their doors to the front.
    out = []
    for i, x in enumerate((-14, 0, 14)):
        if state == "destroyed":
            out += block("Crater%d" % (i + 1), DARK, 9, 12, 0.1, x) + rubble("Heap%d" % (i + 1), [(x + 3, 6, 4, 3, 1)])
        else:
            out += block("Store%d" % (i + 1), EARTH, 8, 14, 3.5, x) + block("Door%d" % (i + 1), CONCRETE, 3, 0.4, 2.5, x, 7.2)
    return out


def power_station(state):
    # Turbine hall 40 x 25 x 18 m, boiler house 25 x 20 x 28 m and two 60 m chimneys.
    if state == "destroyed":
        return (block("Hall", BRICK, 40, 25, 5, 0, -12) + block("Boiler", BRICK, 25, 20, 7, 0, 12) +
                prism("ChimneyWest", DARK, 4, 10, -8, 28) + prism("ChimneyEast", DARK, 4, 6, 8, 28) +
                rubble("Heap", [(-15, 0, 14, 10, 3), (14, -20, 10, 12, 2.5), (0, 35, 20, 6, 2)]))
    east = 60 if state == "intact" else 30
    out = (block("Hall", BRICK, 40, 25, 18, 0, -12) + block("HallRoof", ROOF, 41, 26, 1, 0, -12, 18) +
           block("Boiler", BRICK, 25, 20, 28, 0, 12) + prism("ChimneyWest", CONCRETE, 4, 60, -8, 28) +
           prism("ChimneyEast", CONCRETE, 4, east, 8, 28) + block("Switchyard", METAL, 20, 15, 6, 35, -12))
    if state == "damaged":
        out += block("Soot", DARK, 25.4, 12, 8, 0, 14, 20)
    return out


def refinery(state):
    # Two 35 m columns, four storage tanks, a 40 m flare stack and a pipe rack between them.
    heights = {"intact": (35, 35, 40, 9), "damaged": (35, 14, 40, 3), "destroyed": (8, 5, 12, 2)}[state]
    material = METAL if state != "destroyed" else DARK
    out = prism("ColumnNorth", material, 3, heights[0], -10, 10) + prism("ColumnSouth", material, 3, heights[1], -10, -2)
    out += block("Flare", METAL, 1, 1, heights[2], -30, 30)
    for i, (x, y) in enumerate([(15, 15), (15, -5), (32, 15), (32, -5)]):
        height = heights[3] if i == 1 else (10 if state != "destroyed" else 2)
        out += prism("Tank%d" % (i + 1), material if i != 1 else (DARK if state != "intact" else METAL), 14, height, x, y)
    out += block("PipeRack", DARK, 4, 40, 4, 0, 5)
    return out


def docks(state):
    # A 120 x 30 m quay standing 2 m above the water, a shed on it and two cranes at its edge.
    out = block("Quay", CONCRETE, 120, 30, 4, z0=-2)
    if state == "destroyed":
        return out + rubble("Heap", [(-30, -5, 30, 12, 2), (20, 0, 16, 10, 1.5)]) + \
            block("FallenJib", METAL, 3, 25, 2, 35, -2, 2)
    out += block("Shed", BRICK, 40, 15, 8, -25, -5, 2) + block("ShedRoof", ROOF, 41, 16, 1, -25, -5, 10)
    for i, x in enumerate((20, 45)):
        out += block("Crane%d" % (i + 1), SIGNAL, 3, 3, 20, x, 10, 2) + block("Jib%d" % (i + 1), SIGNAL, 2, 25, 2, x, 18, 22)
    return out


def barracks(state):
    # Three huts 10 x 40 m with pitched roofs, and a flagpole.
    out = []
    for i, x in enumerate((-16, 0, 16)):
        if state == "destroyed":
            out += block("Hut%d" % (i + 1), BRICK, 10, 40, 1.2 + 0.4 * i, x) + rubble("Heap%d" % (i + 1), [(x, 10 - 8 * i, 8, 10, 1.5)])
        else:
            out += block("Hut%d" % (i + 1), BRICK, 10, 40, 4, x) + block("Roof%d" % (i + 1), ROOF, 11, 41, 1.5, x, 0, 4)
    if state != "destroyed":
        out += block("Flagpole", METAL, 0.15, 0.15, 10, 0, 26)
    return out


def factory(state):
    # A 60 x 80 m shed with a north-light roof, a 30 m chimney and an office block at the front.
    if state == "destroyed":
        return (block("Shed", BRICK, 60, 80, 3) + prism("Chimney", DARK, 3, 8, 26, -36) +
                block("Office", CONCRETE, 20, 15, 4, 0, 48) +
                rubble("Heap", [(-15, 10, 20, 20, 3), (15, -20, 16, 24, 2.5)]))
    out = block("Shed", BRICK, 60, 80, 10) + prism("Chimney", BRICK, 3, 30, 26, -36)
    out += block("Office", CONCRETE, 20, 15, 12, 0, 48)
    ridges = 4 if state == "intact" else 2
    for i in range(ridges):
        out += block("Ridge%d" % (i + 1), ROOF, 60, 8, 2.5, 0, -30 + 20 * i, 10)
    if state == "damaged":
        out += block("Soot", DARK, 60.4, 30, 6, 0, 25, 4)
    return out


def radio_mast(state):
    # A 90 m lattice mast, banded red and white at the top, and its equipment hut.
    out = block("Hut", CONCRETE, 4, 6, 3, 5, 0)
    if state == "destroyed":
        return out + block("Stump", METAL, 1.2, 1.2, 12) + block("Fallen", METAL, 1.2, 60, 1.2, 0, 35, 0) + \
            rubble("Heap", [(0, 66, 3, 4, 1)])
    out += block("Mast", METAL, 1.2, 1.2, 90)
    for i, z in enumerate((60, 72, 84)):
        out += block("Band%d" % (i + 1), SIGNAL, 1.3, 1.3, 6, 0, 0, z)
    return out


def rail_yard(state):
    # Five tracks 300 m long, a goods shed along them and a few wagons standing on them.
    out = []
    for i in range(5):
        out += block("Track%d" % (i + 1), DARK, 3, 300, 0.3, -20 + 10 * i)
    if state == "destroyed":
        out += block("Shed", BRICK, 20, 100, 2, 35) + rubble("Heap", [(35, -20, 16, 30, 2), (35, 30, 14, 20, 1.5)])
        out += block("Wagon1", RUBBLE, 3, 12, 2, -16, 40) + block("Wagon2", RUBBLE, 12, 3, 2, 4, -60)
        return out
    out += block("Shed", BRICK, 20, 100, 8, 35) + block("ShedRoof", ROOF, 21, 101, 1, 35, 0, 8)
    for i, (x, y) in enumerate([(-20, 40), (-20, 54), (0, -30), (10, 80)]):
        out += block("Wagon%d" % (i + 1), OLIVE if i % 2 else BRICK, 3, 12, 3, x, y, 0.5)
    return out


def models():
    """Every target model by its file name, with what follows its materials (an animation)."""
    out = {
        "runway_main": runway(2600, 90),
        "runway_medium": runway(2000, 60),
        "kestrel_field": kestrel_field(),
        "tower": tower(),
        "tower_destroyed": tower_destroyed(),
        "windsock": windsock(),
        "gunpit": gunpit(),
        "radar_dish": radar_dish(),
    }
    for state in ("intact", "damaged", "destroyed"):
        suffix = "" if state == "intact" else "_" + state
        out["hangar" + suffix] = hangar(state)
        out["windmill" + suffix] = windmill(state)
        out["power_station" + suffix] = power_station(state)
        out["refinery" + suffix] = refinery(state)
        out["factory" + suffix] = factory(state)
    for state in ("intact", "destroyed"):
        suffix = "" if state == "intact" else "_" + state
        out["warehouse" + suffix] = warehouse(state)
        out["command_post" + suffix] = command_post(state)
        out["fuel_tanks" + suffix] = fuel_tanks(state)
        out["ammo_dump" + suffix] = ammo_dump(state)
        out["docks" + suffix] = docks(state)
        out["barracks" + suffix] = barracks(state)
        out["radio_mast" + suffix] = radio_mast(state)
        out["rail_yard" + suffix] = rail_yard(state)
    return out


def write_targets(run, work, folder, materials_file):
    """Writes every target model into the terrain folder with run(name, text, output)."""
    for name, boxes in sorted(models().items()):
        extra = windmill_sequence() if name in ("windmill", "windmill_damaged") else ""
        run(name, description(boxes, materials_file, extra), "%s/%s.LOD" % (folder, name))
