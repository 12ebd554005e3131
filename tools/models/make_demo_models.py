#!/usr/bin/env python3
"""Writes the demo models into data/: the demo aircraft (the fighters Stormwing, Tarnwing and
Larkspur, the utility transports Wainhaul and Yokebarrow) with three or two levels of detail,
shadows, paint-scheme textures and numbered decals, and the ground models
(runway, SAM launcher, SAM radar, hangar, truck, tank, flak gun, heavy flak gun, patrol craft, carrier), the two cockpits with every instrument node their
cockpit files name and their gunsight pictures, the two seats and the pilot figure, the demo terrain's target models
(demo_targets.py), the afterburner glow and the aircraft lights' flare. Shapes are boxes placed from the aircraft's own
component extents; pictures are drawn here. Usage: make_demo_models.py MODEL_TOOL [DATA_FOLDER]."""
import math
import os
import struct
import subprocess
import sys
import tempfile

import demo_targets
import dial_faces

HERE = os.path.dirname(os.path.abspath(__file__))
MATERIALS = os.path.join(HERE, "demo", "materials.ini")
SKIN, GLASS, DARK, CONCRETE, OLIVE, FLAME, PROP_DISC = range(7)
MATERIAL_SECTIONS = "Skin Glass Dark Concrete Olive Flame"
# The propeller aircraft have one more: their spinning disc's.
PROPELLER_MATERIAL_SECTIONS = MATERIAL_SECTIONS + " PropDisc"


class Node:
    def __init__(self, name, parent, low, high, material=SKIN, hidden=False, pivot=None):
        self.name, self.parent, self.material, self.hidden = name, parent, material, hidden
        self.low, self.high = low, high
        # Drawn as a flat picture facing the seat (a texture rectangle u0, v0, u1, v1), or as a
        # flat shape (a list of polygons of (x, z) corners about the pivot), instead of a box.
        self.uv, self.shape = None, None
        # The node's own origin, in model space: the box centre unless a hinge is given.
        self.pivot = pivot or tuple((a + b) / 2 for a, b in zip(low, high))
        # Degrees about x that the node's own orientation is turned by in the file (None: not turned).
        self.turn = None
        # Drawn as a ball of this radius about the pivot, its picture (node.uv) wrapped round it
        # by latitude (None: not a ball).
        self.sphere = None


def box_text(node, by_name, scale=1.0):
    size = [max(abs(b - a) * scale, 0.02) for a, b in zip(node.low, node.high)]
    centre = [(a + b) / 2 - p for a, b, p in zip(node.low, node.high, node.pivot)]
    return "box %g %g %g at %g %g %g" % (size[0], size[1], size[2], centre[0], centre[1], centre[2])


def screen_text(node):
    """The glass of a display: one quad facing the seat (-y), its picture upright as the pilot sees
    it (u to the right, v downward)."""
    half_x, half_z = (node.high[0] - node.low[0]) / 2, (node.high[2] - node.low[2]) / 2
    y = node.low[1] - node.pivot[1]
    corners = [(-half_x, half_z, 0, 0), (-half_x, -half_z, 0, 1), (half_x, -half_z, 1, 1), (half_x, half_z, 1, 0)]
    vertices = " ".join("%g %g %g 0 -1 0 %g %g" % (x, y, z, u, v) for x, z, u, v in corners)
    return "mesh 3 1 vertices 4 %s indices 6 0 1 2 0 2 3" % vertices


def face_text(node):
    """A dial's face: one quad facing the seat (-y) on the front of the node's box, showing the
    rectangle node.uv of its picture upright as the pilot sees it."""
    half_x, half_z = (node.high[0] - node.low[0]) / 2, (node.high[2] - node.low[2]) / 2
    cx, cz = (node.high[0] + node.low[0]) / 2 - node.pivot[0], (node.high[2] + node.low[2]) / 2 - node.pivot[2]
    y = node.low[1] - node.pivot[1]
    u0, v0, u1, v1 = node.uv
    corners = [(-half_x, half_z, u0, v0), (-half_x, -half_z, u0, v1), (half_x, -half_z, u1, v1), (half_x, half_z, u1, v0)]
    vertices = " ".join("%g %g %g 0 -1 0 %g %g" % (cx + x, y, cz + z, u, v) for x, z, u, v in corners)
    return "mesh 3 1 vertices 4 %s indices 6 0 1 2 0 2 3" % vertices


def sphere_text(node, rings=18, segments=24):
    """A ball about the node's pivot: its picture's rows are latitudes (the top row the top of the
    ball), its columns the distance round from the point that faces the seat (-y), the same on
    either side, so the picture is seen upright and whole from the front."""
    u0, v0, u1, v1 = node.uv
    # A texel in from the cell's edges, so the shrunk picture's neighbours do not bleed in.
    inset = (u1 - u0) / 64.0
    u0, v0, u1, v1 = u0 + inset, v0 + inset, u1 - inset, v1 - inset
    r = node.sphere
    vertices, indices = [], []
    for i in range(rings + 1):
        lat = math.pi / 2 - math.pi * i / rings
        for j in range(segments + 1):
            lon = -math.pi + 2 * math.pi * j / segments
            nx, ny, nz = math.cos(lat) * math.sin(lon), -math.cos(lat) * math.cos(lon), math.sin(lat)
            u = u0 + (u1 - u0) * abs(lon) / math.pi
            v = v0 + (v1 - v0) * i / rings
            vertices.append("%.5f %.5f %.5f %.5f %.5f %.5f %.5f %.5f" % (r * nx, r * ny, r * nz, nx, ny, nz, u, v))
    for i in range(rings):
        for j in range(segments):
            a = i * (segments + 1) + j
            b = a + segments + 1
            # Wound as the faces' quads are, so the outside is the front.
            indices += [a, b, b + 1, a, b + 1, a + 1]
    return "mesh 3 1 vertices %d %s indices %d %s" % (len(vertices), " ".join(vertices), len(indices),
                                                    " ".join(map(str, indices)))


def shape_text(node):
    """Flat convex polygons facing the seat in the plane of the node's pivot: a needle, a symbol."""
    vertices, indices = [], []
    for polygon in node.shape:
        first = len(vertices)
        vertices += polygon
        for k in range(1, len(polygon) - 1):
            indices += [first, first + k, first + k + 1]
    text = " ".join("%g 0 %g 0 -1 0 0 0" % (x, z) for x, z in vertices)
    return "mesh 3 1 vertices %d %s indices %d %s" % (len(vertices), text, len(indices), " ".join(map(str, indices)))


def local_position(node, by_name):
    parent = by_name.get(node.parent)
    origin = parent.pivot if parent else (0.0, 0.0, 0.0)
    return tuple(p - o for p, o in zip(node.pivot, origin))


def lod_text(nodes, names=None, with_materials=False, extra=""):
    by_name = {n.name: n for n in nodes}
    lines = ["lod"]
    for node in nodes:
        if names is not None and node.name not in names:
            continue
        at = local_position(node, by_name)
        head = "node %s" % node.name
        if node.parent:
            head += " parent %s" % node.parent
        if node.hidden:
            head += " hidden"
        head += " material %d at %g %g %g" % (node.material, at[0], at[1], at[2])
        if node.turn is not None:
            # The rows of the engine's turn about x (row 1 := c row 1 + s row 2, row 2 := c row 2 - s row 1).
            c, s = math.cos(math.radians(node.turn)), math.sin(math.radians(node.turn))
            head += " rows 1 0 0 0 %.7f %.7f 0 %.7f %.7f" % (c, s, -s, c)
        lines.append(head)
        if node.uv and node.sphere:
            lines.append(sphere_text(node))
        elif node.uv:
            lines.append(face_text(node))
        elif node.shape:
            lines.append(shape_text(node))
        else:
            lines.append(screen_text(node) if node.name in DISPLAY_MATERIALS else box_text(node, by_name))
    if with_materials:
        uses_disc = any(node.material == PROP_DISC for node in nodes)
        lines.append("materials %s %s" % (MATERIALS, PROPELLER_MATERIAL_SECTIONS if uses_disc else MATERIAL_SECTIONS))
    lines.append(extra)
    return "\n".join(lines) + "\n"


def shadow_text(nodes, names):
    by_name = {n.name: n for n in nodes}
    lines = ["shadow"]
    for node in nodes:
        if node.name in names:
            lines.append("node %s" % node.name)
            lines.append(box_text(node, by_name))
    return "\n".join(lines) + "\n"


def mirror(nodes):
    """Right-hand copies of every Left... node."""
    out = []
    for n in nodes:
        out.append(n)
        if n.name.startswith("Left"):
            low = (-n.high[0], n.low[1], n.low[2])
            high = (-n.low[0], n.high[1], n.high[2])
            pivot = (-n.pivot[0], n.pivot[1], n.pivot[2])
            parent = n.parent.replace("Left", "Right") if n.parent else n.parent
            out.append(Node("Right" + n.name[4:], parent, low, high, n.material, n.hidden, pivot))
    return out


def stormwing_nodes():
    nodes = [
        Node("Body", None, (-0.9, -17.5, -0.9), (0.9, 0.0, 1.1), pivot=(0.0, 0.0, 0.0)),
        Node("Canopy", "Body", (-0.45, -4.6, 0.9), (0.45, -2.0, 1.5), GLASS),
        Node("FinNode", "Body", (-0.15, -17.0, 1.0), (0.15, -13.2, 4.6), pivot=(0.0, -14.0, 1.0)),
        Node("RudderNode", "FinNode", (-0.1, -17.3, 1.2), (0.1, -16.6, 4.2), pivot=(0.0, -16.6, 2.7)),
        Node("AirbrakeWell", "Body", (-0.55, -10.5, 1.05), (0.55, -9.1, 1.1), DARK),
        Node("AirbrakePanel", "Body", (-0.6, -10.6, 1.1), (0.6, -9.0, 1.2), pivot=(0.0, -9.0, 1.15)),
        Node("Hook", "Body", (-0.05, -17.0, -0.95), (0.05, -15.0, -0.85), DARK, pivot=(0.0, -15.0, -0.9)),
        Node("CentrePylon", "Body", (-0.1, -9.0, -1.2), (0.1, -7.0, -0.9), DARK),
        Node("NoseBay", "Body", (-0.25, -3.2, -0.95), (0.25, -2.4, -0.9), DARK),
        Node("NoseStrut", "Body", (-0.08, -2.9, -1.6), (0.08, -2.7, -0.9), DARK, pivot=(0.0, -2.8, -0.9)),
        Node("NoseShock", "NoseStrut", (-0.06, -2.85, -1.7), (0.06, -2.75, -1.5), DARK),
        Node("NoseFork", "NoseShock", (-0.12, -2.95, -1.85), (0.12, -2.65, -1.65), DARK),
        Node("NoseWheel", "NoseFork", (-0.1, -3.1, -1.85), (0.1, -2.5, -1.25), DARK, pivot=(0.0, -2.8, -1.55)),
        Node("LeftWingNode", "Body", (-5.5, -10.5, -0.3), (-0.9, -6.0, 0.1), pivot=(-0.9, -8.0, 0.0)),
        Node("LeftWingStub", "Body", (-1.6, -10.0, -0.2), (-0.9, -6.5, 0.05), DARK, hidden=True),
        Node("LeftWingTipRail", "LeftWingNode", (-5.65, -10.3, -0.15), (-5.35, -8.5, 0.0), DARK),
        Node("LeftTipRail", "LeftWingTipRail", (-5.6, -10.0, -0.2), (-5.4, -8.8, -0.15), DARK),
        Node("LeftAileronNode", "LeftWingNode", (-5.2, -10.4, -0.1), (-3.6, -9.6, 0.0), pivot=(-4.4, -9.6, -0.05)),
        Node("LeftFlapNode", "LeftWingNode", (-3.5, -10.2, -0.1), (-1.2, -9.0, 0.0), pivot=(-2.35, -9.0, -0.05)),
        Node("LeftInnerPylon", "LeftWingNode", (-3.1, -8.8, -0.6), (-2.9, -7.8, -0.3), DARK),
        Node("LeftNavLightNode", "LeftWingNode", (-5.55, -9.7, -0.02), (-5.45, -9.5, 0.08), GLASS),
        Node("LeftStabilatorNode", "Body", (-3.4, -17.2, 0.0), (-0.8, -14.8, 0.3), pivot=(-0.8, -15.8, 0.15)),
        Node("LeftMainBay", "Body", (-1.9, -8.6, -1.0), (-1.3, -7.6, -0.92), DARK),
        Node("LeftMainStrut", "Body", (-1.8, -8.2, -1.5), (-1.6, -8.0, -0.9), DARK, pivot=(-1.7, -8.1, -0.9)),
        Node("LeftMainShock", "LeftMainStrut", (-1.78, -8.18, -1.65), (-1.62, -8.02, -1.45), DARK),
        Node("LeftMainWheel", "LeftMainShock", (-1.95, -8.5, -1.85), (-1.6, -7.7, -1.25), DARK,
             pivot=(-1.78, -8.1, -1.55)),
        Node("LeftAfterburnerNode", "Body", (-1.0, -17.9, -0.4), (-0.1, -17.5, 0.5), FLAME, hidden=True),
    ]
    return mirror(nodes)


def larkspur_nodes():
    nodes = [
        Node("Body", None, (-0.65, -9.8, -0.9), (0.65, 0.0, 1.1), pivot=(0.0, 0.0, 0.0)),
        Node("Canopy", "Body", (-0.4, -4.4, 0.9), (0.4, -2.6, 1.45), GLASS),
        Node("Spinner", "Body", (-0.2, 0.0, -0.2), (0.2, 0.5, 0.2), pivot=(0.0, 0.1, 0.0)),
        Node("PropStatic", "Spinner", (-1.5, 0.15, -0.1), (1.5, 0.25, 0.1), DARK),
        Node("PropSlow", "Spinner", (-1.5, 0.15, -0.15), (1.5, 0.25, 0.15), DARK, hidden=True),
        Node("PropFast", "Spinner", (-1.5, 0.19, -1.5), (1.5, 0.19, 1.5), PROP_DISC, hidden=True, pivot=(0.0, 0.19, 0.0)),
        Node("TailplaneNode", "Body", (-2.0, -9.3, 0.3), (2.0, -8.4, 0.45)),
        Node("ElevatorNode", "TailplaneNode", (-1.9, -9.7, 0.3), (1.9, -9.3, 0.45), pivot=(0.0, -9.3, 0.37)),
        Node("FinNode", "Body", (-0.1, -9.3, 0.4), (0.1, -8.3, 2.1)),
        Node("RudderNode", "FinNode", (-0.05, -9.8, 0.45), (0.05, -9.3, 2.0), pivot=(0.0, -9.3, 1.2)),
        Node("TailStrut", "Body", (-0.05, -8.95, -0.7), (0.05, -8.85, -0.5), DARK, pivot=(0.0, -8.9, -0.5)),
        Node("TailFork", "TailStrut", (-0.08, -9.0, -0.8), (0.08, -8.8, -0.7), DARK),
        Node("TailWheel", "TailFork", (-0.05, -9.0, -0.85), (0.05, -8.8, -0.65), DARK, pivot=(0.0, -8.9, -0.75)),
        Node("LeftWingNode", "Body", (-5.65, -4.2, -0.5), (-0.6, -2.2, 0.0), pivot=(-0.6, -3.2, -0.25)),
        Node("LeftWingStub", "Body", (-1.3, -4.0, -0.45), (-0.6, -2.4, -0.05), DARK, hidden=True),
        Node("LeftAileronNode", "LeftWingNode", (-5.5, -4.2, -0.1), (-3.8, -3.7, 0.0), pivot=(-4.65, -3.7, -0.05)),
        Node("LeftFlapNode", "LeftWingNode", (-3.7, -4.2, -0.1), (-0.7, -3.7, 0.0), pivot=(-2.2, -3.7, -0.05)),
        Node("LeftBombRack", "LeftWingNode", (-2.9, -3.6, -0.65), (-2.7, -2.6, -0.45), DARK),
        Node("LeftMainBay", "Body", (-2.1, -2.9, -0.55), (-1.5, -2.3, -0.5), DARK),
        Node("LeftMainStrut", "LeftWingNode", (-1.9, -2.7, -1.5), (-1.7, -2.5, -0.5), DARK, pivot=(-1.8, -2.6, -0.5)),
        Node("LeftMainWheel", "LeftMainStrut", (-2.0, -2.8, -1.85), (-1.6, -2.4, -1.45), DARK, pivot=(-1.8, -2.6, -1.65)),
    ]
    return prop_disc(mirror(nodes))


def prop_disc(nodes):
    """The spinning propeller's disc: round, and faint enough to see through (its material adds a
    little grey to what is behind it)."""
    for node in nodes:
        if node.name == "PropFast":
            r = (node.high[0] - node.low[0]) / 2
            node.shape = [[(r * math.cos(2 * math.pi * k / 24), r * math.sin(2 * math.pi * k / 24)) for k in range(24)]]
    return nodes


def utility_nodes():
    """The light transports share the single-engined fighter's frame, without its bomb racks."""
    return [n for n in larkspur_nodes() if not n.name.endswith("BombRack")]


# ---- Cockpits, seats and the pilot ---------------------------------------------------------------
# A cockpit model is placed with its origin at the eye: x right, y forward, z up.

PANEL, SCREEN, DIAL, LAMP, HUD_GLASS, RADAR_SCREEN, RWR_SCREEN, DIAL_FACES, NEEDLE = range(9)
COCKPIT_MATERIALS = "Dark Glass Dial Lamp HudGlass RadarScreen RwrScreen DialFaces Needle"
# The displays whose picture the avionics draw: each its own textured material, so the radar's and
# the warning receiver's pictures are not one shared record.
DISPLAY_MATERIALS = {"RadarScreen": RADAR_SCREEN, "RwrScreen": RWR_SCREEN}


def gauge(name, x, z, kind="needle", size=0.09):
    """A dial face on the panel and its moving part: a needle turning about the dial's centre (y
    axis through the panel), a lamp, a drum or a screen."""
    face_y = 0.72
    nodes = [Node(name + "Face", "Panel", (x - size / 2, face_y - 0.01, z - size / 2),
                  (x + size / 2, face_y, z + size / 2), PANEL if kind in ("screen", "lamp") else DIAL)]
    if kind == "needle":
        nodes.append(needle(name, name + "Face", x, z, size * 0.42, face_y - 0.014))
    elif kind == "lamp":
        nodes.append(Node(name, name + "Face", (x - size / 3, face_y - 0.02, z - size / 3),
                          (x + size / 3, face_y - 0.012, z + size / 3), LAMP, hidden=True))
    elif kind == "screen":
        nodes.append(Node(name, name + "Face", (x - size * 0.45, face_y - 0.02, z - size * 0.45),
                          (x + size * 0.45, face_y - 0.012, z + size * 0.45), DISPLAY_MATERIALS.get(name, SCREEN)))
    elif kind == "card":
        nodes.append(Node(name, name + "Face", (x - size * 0.4, face_y - 0.05, z - 0.01), (x + size * 0.4, face_y - 0.02, z + 0.01),
                          DIAL, pivot=(x, face_y - 0.035, z)))
    elif kind == "ball":
        # A ball turning about its centre behind the face, whose front stands out of the face
        # toward the pilot: whatever the attitude, the pilot sees the half of the ball toward him,
        # sky, ground and the pitch lines between. A fixed aircraft symbol in front of it reads
        # the attitude against its horizon.
        radius = size * 0.4
        ball = Node(name, name + "Face", (x - radius, face_y - radius, z - radius),
                    (x + radius, face_y + radius, z + radius), DIAL, pivot=(x, face_y, z))
        ball.sphere = radius
        nodes.append(ball)
        symbol_y = face_y - radius - 0.006
        symbol = Node(name + "Symbol", name + "Face", (x - size * 0.3, symbol_y, z - 0.003),
                      (x + size * 0.3, symbol_y, z + 0.003), NEEDLE, pivot=(x, symbol_y, z))
        w = size * 0.3
        symbol.shape = [[(-w, -0.0015), (-w * 0.3, -0.0015), (-w * 0.3, 0.0015), (-w, 0.0015)],
                        [(w * 0.3, -0.0015), (w, -0.0015), (w, 0.0015), (w * 0.3, 0.0015)],
                        [(-0.002, -0.002), (0.002, -0.002), (0.002, 0.002), (-0.002, 0.002)]]
        nodes.append(symbol)
    return nodes


def needle(name, parent, x, z, length, y):
    """A white needle turning about the dial's centre (x, z): a tapered blade from a short tail to
    its point, flat in the plane y just in front of the face."""
    node = Node(name, parent, (x - 0.003, y, z - length * 0.2), (x + 0.003, y, z + length), NEEDLE, pivot=(x, y, z))
    w = 0.0022
    node.shape = [[(-w, -length * 0.2), (w, -length * 0.2), (w, length * 0.75), (0.0, length), (-w, length * 0.75)],
                  [(-w * 1.8, -w * 1.8), (w * 1.8, -w * 1.8), (w * 1.8, w * 1.8), (-w * 1.8, w * 1.8)]]
    return node


def drums(prefix, x, z, count):
    """Counter wheels side by side, turning about x: the lowest wheel on the right."""
    nodes = [Node(prefix + "Window", "Panel", (x - 0.05, 0.71, z - 0.013), (x + 0.05, 0.72, z + 0.013), PANEL)]
    for wheel in range(1, count + 1):
        cx = x + 0.03 - (wheel - 1) * 0.02
        nodes.append(Node("%s%d" % (prefix, wheel), prefix + "Window", (cx - 0.008, 0.69, z - 0.011),
                          (cx + 0.008, 0.705, z + 0.011), DIAL, pivot=(cx, 0.6975, z)))
    return nodes


def cockpit_frame(width, top=0.0):
    """The panel, the coaming over it (its top at height top, the eye 12 cm above the model's
    origin), the consoles, the rails, the stick and the floor."""
    return [
        Node("Panel", None, (-width / 2, 0.72, -0.45), (width / 2, 0.76, top - 0.05), PANEL, pivot=(0.0, 0.0, 0.0)),
        Node("Coaming", "Panel", (-width / 2, 0.55 if top == 0.0 else 0.66, top - 0.05 if top == 0.0 else top - 0.02),
             (width / 2, 0.78, top), PANEL),
        Node("LeftConsole", "Panel", (-width / 2 - 0.05, -0.4, -0.55), (-width / 2 + 0.1, 0.55, -0.4), PANEL),
        Node("RightConsole", "Panel", (width / 2 - 0.1, -0.4, -0.55), (width / 2 + 0.05, 0.55, -0.4), PANEL),
        Node("LeftRail", "Panel", (-width / 2 - 0.05, -0.5, -0.1), (-width / 2, 0.75, top), PANEL),
        Node("RightRail", "Panel", (width / 2, -0.5, -0.1), (width / 2 + 0.05, 0.75, top), PANEL),
        Node("Stick", "Panel", (-0.015, 0.33, -0.75), (0.015, 0.36, -0.45), PANEL, pivot=(0.0, 0.345, -0.75)),
        # The tub below the panel and under the seat, so a look down meets the cockpit's floor and
        # not the ground below the aircraft.
        Node("Footwell", "Panel", (-width / 2, 0.76, -1.0), (width / 2, 0.8, -0.45), PANEL),
        Node("Floor", "Panel", (-width / 2 - 0.05, -0.5, -1.05), (width / 2 + 0.05, 0.8, -1.0), PANEL),
    ]


# The jet's panel as the pilot sees it from the forward view: the coaming stands 9 cm below the eye
# with a thin edge, so the flight instruments' row (the basic T about the attitude ball under the
# sight, with Mach and angle of attack to the left, vertical speed and g to the right) stands
# between 10 and 17 degrees below the line of sight and the second row (the radar and warning
# scopes, fuel and engines) down to 25: both rows in a 4:3 picture of the 60-degree view, the
# first in a 16:9 one. The clock, the altitude counter and the lamps are lower, seen looking down.
STORMWING_TOP = 0.03
STORMWING_GAUGES = [("AoaNeedle", -0.315, -0.053, "needle"), ("MachNeedle", -0.21, -0.053, "needle"),
                    ("AirspeedNeedle", -0.105, -0.053, "needle"), ("AttitudeBall", 0.0, -0.053, "ball"),
                    ("AltimeterNeedle", 0.105, -0.053, "needle"), ("VsiNeedle", 0.21, -0.053, "needle"),
                    ("GNeedle", 0.315, -0.053, "needle"),
                    ("RadarScreen", -0.265, -0.158, "screen"), ("RwrScreen", -0.15, -0.158, "screen"),
                    ("FuelNeedle", -0.025, -0.158, "needle"), ("LeftRpmNeedle", 0.085, -0.158, "needle"),
                    ("RightRpmNeedle", 0.19, -0.158, "needle"), ("LeftNozzleNeedle", 0.295, -0.158, "needle"),
                    ("ClockMinuteHand", 0.295, -0.27, "needle"),
                    ("AoaLights", -0.3, -0.26, "lamp"), ("LowAltLight", -0.22, -0.26, "lamp"),
                    ("GearLights", -0.14, -0.26, "lamp")]
LARKSPUR_GAUGES = [("AirspeedNeedle", -0.2, -0.14, "needle"), ("AltimeterNeedle", -0.08, -0.14, "needle"),
                   ("TurnNeedle", 0.04, -0.14, "needle"), ("RpmNeedle", 0.16, -0.14, "needle"),
                   ("ManifoldNeedle", -0.2, -0.26, "needle"), ("OilNeedle", 0.04, -0.26, "needle"),
                   ("FuelNeedle", 0.16, -0.26, "needle"), ("CompassCard", -0.08, -0.38, "card")]


def stormwing_cockpit():
    nodes = cockpit_frame(0.8, STORMWING_TOP)
    for name, x, z, kind in STORMWING_GAUGES:
        nodes += gauge(name, x, z, kind, 0.1 if kind == "screen" else 0.09)
    # The altimeter's counter, low beside the clock.
    nodes += drums("AltitudeDrum", 0.15, -0.27, 4)
    # The head-up display: its flat unit on the coaming and the combiner above it, a small glass
    # (11 x 13 cm) centred on the sight's line, 2 degrees below the eye's (the seat's ViewAngles),
    # the sight on it and the view ahead through it, down to 8 degrees below the eye.
    top = STORMWING_TOP
    nodes.append(Node("HudUnit", "Coaming", (-0.045, 0.58, top), (0.045, 0.66, top + 0.01), PANEL))
    nodes.append(Node("HudGlass", "Coaming", (-0.055, 0.6, top + 0.005), (0.055, 0.61, top + 0.135), HUD_GLASS))
    nodes.append(Node("Throttle", "Panel", (-0.38, 0.1, -0.42), (-0.34, 0.16, -0.3), DIAL, pivot=(-0.36, 0.13, -0.42)))
    return nodes


def larkspur_cockpit():
    nodes = cockpit_frame(0.7)
    for name, x, z, kind in LARKSPUR_GAUGES:
        nodes += gauge(name, x, z, kind)
    # The thousands hand shares the altimeter's face: short, just in front of the long one.
    nodes.append(needle("AltimeterSmallNeedle", "AltimeterNeedleFace", -0.08, -0.14, 0.022, 0.72 - 0.016))
    nodes.append(Node("FlapLever", "Panel", (-0.34, 0.0, -0.45), (-0.32, 0.12, -0.4), DIAL, pivot=(-0.33, 0.0, -0.45)))
    return nodes


def seat_nodes(ejection):
    nodes = [Node("Seat", None, (-0.25, -0.25, 0.0), (0.25, 0.25, 0.12), DARK, pivot=(0.0, 0.0, 0.0)),
             Node("Back", "Seat", (-0.25, -0.3, 0.0), (0.25, -0.2, 0.8 if ejection else 0.6), DARK)]
    if ejection:
        nodes.append(Node("Headrest", "Back", (-0.15, -0.32, 0.8), (0.15, -0.18, 1.0), DARK))
        nodes.append(Node("FiringHandle", "Seat", (-0.08, 0.2, 0.12), (0.08, 0.26, 0.2), FLAME))
    return nodes


def pilot_nodes():
    # Origin at the hips; the head turns about the neck.
    return [Node("Torso", None, (-0.2, -0.12, 0.0), (0.2, 0.12, 0.6), OLIVE, pivot=(0.0, 0.0, 0.0)),
            Node("Legs", "Torso", (-0.18, 0.0, -0.1), (0.18, 0.55, 0.05), OLIVE),
            Node("LeftArm", "Torso", (-0.26, -0.05, 0.2), (-0.2, 0.35, 0.55), OLIVE),
            Node("RightArm", "Torso", (0.2, -0.05, 0.2), (0.26, 0.35, 0.55), OLIVE),
            Node("Head", "Torso", (-0.12, -0.13, 0.62), (0.12, 0.13, 0.9), DARK, pivot=(0.0, 0.0, 0.62)),
            Node("Visor", "Head", (-0.09, 0.1, 0.7), (0.09, 0.14, 0.8), GLASS)]


def sight_picture(kind):
    """White on clear, 64 x 64: the fixed reticle (ring and pipper), the computed pipper, the roll
    tabs, the range bar (an arc on the right half, read from twelve o'clock round to six) and the
    ring sight of the propeller aircraft."""
    def pixel(x, y):
        dx, dy = x - 31.5, y - 31.5
        r = math.hypot(dx, dy)
        if kind == "reticle":
            lit = 26 <= r <= 28 or r <= 2.5
        elif kind == "computed":
            lit = abs(dx) + abs(dy) <= 6 and abs(dx) + abs(dy) >= 4
        elif kind == "tabs":
            lit = 29 <= r <= 31.5 and abs(dy) <= 2
        elif kind == "bar":
            lit = 22 <= r <= 24 and dx >= 0
        else:
            lit = 28 <= r <= 30 or (r <= 14 and (abs(dx) <= 0.6 or abs(dy) <= 0.6)) or r <= 1.5
        return (255, 240, 120, 255) if lit else (0, 0, 0, 0)
    return pixel


def cockpit(tool, work, data, aircraft_name, model_name, nodes, pictures, gauges):
    folder = os.path.join(data, "Aircraft", aircraft_name, "Cockpit")
    os.makedirs(folder, exist_ok=True)
    # The dials' faces, drawn from the cockpit file's tables, in one picture the faces share.
    cells = dial_faces.write_faces(os.path.join(folder, "DialFaces.tga"), aircraft_name,
                                   os.path.join(data, "Aircraft", aircraft_name, aircraft_name + "Cockpit.ini"),
                                   [(name, kind) for name, _, _, kind in gauges], tga)
    by_name = {n.name: n for n in nodes}
    for name, cell in cells.items():
        node = by_name[name[:-5] if name.endswith(":ball") else name + "Face"]
        node.uv, node.material = dial_faces.cell_uv(cell), DIAL_FACES
    text = lod_text(nodes, extra="materials %s %s" % (MATERIALS, COCKPIT_MATERIALS))
    if model_name == "StormwingPit":
        # Animation 1: the throttle lever swings forward through 40 degrees.
        text += "sequence 0 track Throttle 1 " + turn_keys(0, 40.0 / 9) + "\n"
    run(tool, work, model_name, text, os.path.join(folder, model_name + ".LOD"))
    for file, kind in pictures:
        tga(os.path.join(folder, file), 64, 64, sight_picture(kind))
    # A display switched off, or without avionics to draw it: dark glass.
    for name in DISPLAY_MATERIALS:
        if any(node.name == name for node in nodes):
            tga(os.path.join(folder, name + ".tga"), 8, 8, lambda x, y: (8, 14, 10))


def crew(tool, work, data, name, nodes):
    run(tool, work, name, lod_text(nodes, with_materials=True), os.path.join(data, "Aircraft", name + ".LOD"))


# ---- Pictures -----------------------------------------------------------------------------------

def tga(path, width, height, pixel):
    """Uncompressed TGA, bottom row first; pixel(x, y) gives (r, g, b) or (r, g, b, a) with y from
    the top: 24 bits a pixel, or 32 with alpha when the first pixel has four channels."""
    alpha = len(pixel(0, 0)) == 4
    with open(path, "wb") as f:
        f.write(struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32 if alpha else 24,
                            8 if alpha else 0))
        for row in range(height - 1, -1, -1):
            for x in range(width):
                p = pixel(x, row)
                f.write(bytes((p[2], p[1], p[0], p[3]) if alpha else (p[2], p[1], p[0])))


def panel_skin(base):
    def pixel(x, y):
        line = x % 16 == 0 or y % 16 == 0
        shade = 0.8 if line else 1.0
        return tuple(int(c * shade) for c in base)
    return pixel


# Seven-segment digits for the numbered decals (segments a to g), white on a clear background.
SEGMENTS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]


def digit_picture(number):
    segments = SEGMENTS[number]

    def pixel(x, y):
        x -= 4
        lit = (("a" in segments and y in (1, 2) and 0 <= x <= 7) or ("g" in segments and y in (7, 8) and 0 <= x <= 7)
               or ("d" in segments and y in (13, 14) and 0 <= x <= 7)
               or ("f" in segments and x in (0, 1) and 1 <= y <= 8) or ("b" in segments and x in (6, 7) and 1 <= y <= 8)
               or ("e" in segments and x in (0, 1) and 7 <= y <= 14) or ("c" in segments and x in (6, 7) and 7 <= y <= 14))
        return (240, 240, 240, 255) if lit else (0, 0, 0, 0)
    return pixel


def write_pictures(folder, base, damage=False):
    tga(os.path.join(folder, "SKIN.TGA"), 64, 64, panel_skin(base))
    if damage:
        # Soot over the panels: damaged in patches, destroyed all over.
        tga(os.path.join(folder, "SKIN_D.TGA"), 64, 64,
            lambda x, y: (40, 30, 25) if (x // 8 + y // 8) % 3 == 0 else (120, 110, 100))
        tga(os.path.join(folder, "SKIN_X.TGA"), 64, 64, lambda x, y: (25, 20, 18))


def glow(core, rim, power):
    """A round soft glow on clear, 32 x 32: core colour at the centre fading to the rim colour and to
    nothing at the edge; power sharpens the fall."""
    def pixel(x, y):
        r = min(math.hypot(x - 15.5, y - 15.5) / 15.5, 1.0)
        t = (1.0 - r) ** power
        colour = tuple(int(round(c * t + e * (1.0 - t))) for c, e in zip(core, rim))
        return colour + (int(round(255 * t)),)
    return pixel


def flare(x, y):
    """The navigation and landing lights' sprite: a white point with a soft halo and short rays."""
    dx, dy = abs(x - 15.5), abs(y - 15.5)
    r = math.hypot(dx, dy) / 15.5
    halo = max(0.0, 1.0 - r) ** 2
    ray = max(0.0, 1.0 - r) * (1.0 if min(dx, dy) < 1.0 else 0.0)
    a = min(1.0, halo + 0.6 * ray)
    return (255, 255, 255, int(round(255 * a)))


def write_numbers(folder):
    for n in range(10):
        tga(os.path.join(folder, "NUM%03d.TGA" % n), 16, 16, digit_picture(n))
    tga(os.path.join(folder, "NUM.TGA"), 16, 16, lambda x, y: (0, 0, 0, 0))


# ---- Writing ------------------------------------------------------------------------------------

def run(tool, work, name, text, out):
    description = os.path.join(work, name + ".txt")
    with open(description, "w") as f:
        f.write(text)
    subprocess.check_call([tool, description, out])


def gear_deflections(path):
    """The strut node and deployment angle (degrees) of each retractable landing gear of a data file."""
    angles, section = {}, {}
    def close():
        if section.get("systemtype", "").upper() == "LANDING_GEAR" and \
                section.get("retractable", "").upper() == "TRUE" and section.get("modelnodename"):
            angle = float(section.get("maxdeflection", "0"))
            if section.get("reversemodelorientation", "").upper() == "TRUE":
                angle = -angle
            angles[section["modelnodename"]] = angle
    with open(path) as f:
        for line in f:
            line = line.split(";")[0].strip()
            if line.startswith("["):
                close()
                section = {}
            elif "=" in line:
                key, value = line.split("=", 1)
                section[key.strip().lower()] = value.strip()
    close()
    return angles


def stow_gear(nodes, data_file):
    """A retractable gear is drawn from its file stowed: the type's data deploys it by turning its
    strut by MaxDeflection from the orientation the model gives it, and the engine measures its
    wheels' contact points in that deployed pose. The shapes are laid out with the gear down, so the
    strut's own orientation is that pose turned back by the deployment angle."""
    angles = gear_deflections(data_file)
    for node in nodes:
        if node.name in angles and angles[node.name] != 0.0:
            node.turn = -angles[node.name]
    return nodes


def aircraft(tool, work, data, name, nodes, levels, shadow_nodes, schemes):
    folder = os.path.join(data, "Aircraft", name)
    nodes = stow_gear(nodes, os.path.join(folder, name + "Data.ini"))
    major = {"Body", "Canopy", "FinNode", "LeftWingNode", "RightWingNode", "LeftStabilatorNode",
             "RightStabilatorNode", "TailplaneNode", "Spinner", "PropStatic"}
    run(tool, work, name + "1", lod_text(nodes, with_materials=True), os.path.join(folder, name + "1.LOD"))
    run(tool, work, name + "2", lod_text(nodes, names=major), os.path.join(folder, name + "2.LOD"))
    if levels == 3:
        run(tool, work, name + "3", lod_text(nodes, names={"Body", "LeftWingNode", "RightWingNode", "FinNode"}),
            os.path.join(folder, name + "3.LOD"))
    run(tool, work, name + "S", shadow_text(nodes, shadow_nodes), os.path.join(folder, name + ".SHD"))
    write_pictures(folder, (150, 150, 150), damage=True)
    if any(n.name.endswith("AfterburnerNode") for n in nodes):
        tga(os.path.join(folder, "afterburner.tga"), 32, 32, glow((255, 250, 230), (255, 120, 30), 1.5))
    for scheme, colour in schemes:
        skin = os.path.join(folder, scheme)
        os.makedirs(skin, exist_ok=True)
        write_pictures(skin, colour)
        write_numbers(skin)


# The ground type list loads each type's model by the type's name from the list's own folder, so
# a ground type's model lives in a folder of its name beside the type's data file. Models that no
# ground type uses stay under Models.
GROUND_TYPES = {"Tank", "Truck", "FlakGun", "HeavyFlak", "SamLauncher", "SamRadar", "PatrolBoat", "Carrier"}


def ground(tool, work, data, name, text):
    folder = os.path.join(data, "Ground" if name in GROUND_TYPES else "Models", name)
    os.makedirs(folder, exist_ok=True)
    run(tool, work, name, text, os.path.join(folder, name + ".LOD"))


def heavy_flak_text(materials):
    # A cross-shaped carriage, a shielded cradle and one long barrel.
    return ("lod node Mount material %d box 5 1 0.6 at 0 0 0.3\n" % OLIVE +
            "node Outriggers parent Mount material %d at 0 0 0 box 1 5 0.5 at 0 0 0.25\n" % OLIVE +
            "node Turret parent Mount material %d at 0 0 0.6 box 2.4 2.4 1.6 at 0 0 0.8\n" % OLIVE +
            "node Barrels parent Turret material %d at 0 0.4 1.6 box 0.35 6 0.35 at 0 3 0\n" % DARK +
            materials)


def turn_keys(axis, degrees_per_key):
    keys = []
    for k in range(10):
        half = math.radians(degrees_per_key * k) / 2
        q = [math.cos(half), 0.0, 0.0, 0.0]
        q[1 + axis] = math.sin(half)
        keys.append("%.7f %.7f %.7f %.7f" % tuple(q))
    return " ".join(keys)


def main():
    tool = sys.argv[1]
    data = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "..", "data")
    with tempfile.TemporaryDirectory() as work:
        aircraft(tool, work, data, "Stormwing", stormwing_nodes(), 3,
                 {"Body", "LeftWingNode", "RightWingNode", "FinNode", "LeftStabilatorNode", "RightStabilatorNode"},
                 [("Grey", (140, 146, 152)), ("Desert", (196, 170, 120))])
        aircraft(tool, work, data, "Larkspur", larkspur_nodes(), 2,
                 {"Body", "LeftWingNode", "RightWingNode", "TailplaneNode", "FinNode"},
                 [("Olive", (96, 110, 70))])
        aircraft(tool, work, data, "Tarnwing", stormwing_nodes(), 3,
                 {"Body", "LeftWingNode", "RightWingNode", "FinNode", "LeftStabilatorNode", "RightStabilatorNode"},
                 [("Sand", (176, 150, 104))])
        for name, scheme in (("Wainhaul", ("Grey", (150, 156, 160))), ("Yokebarrow", ("Olive", (104, 112, 78)))):
            aircraft(tool, work, data, name, utility_nodes(), 2,
                     {"Body", "LeftWingNode", "RightWingNode", "TailplaneNode", "FinNode"}, [scheme])
        materials = "materials %s %s\n" % (MATERIALS, MATERIAL_SECTIONS)
        ground(tool, work, data, "Runway", "lod node Runway material %d box 45 2400 0.2 at 0 0 0.1\n" % CONCRETE +
               "node Threshold parent Runway material %d at 0 -1190 0.21 box 40 6 0.02\n" % DARK + materials)
        ground(tool, work, data, "SamLauncher",
               "lod node Base material %d box 3 4 1 at 0 0 0.5\n" % OLIVE +
               "node Turret parent Base material %d at 0 0 1 box 2 2 0.6 at 0 0 0.3\n" % OLIVE +
               "node Launcher parent Turret material %d at 0 0 0.8 box 1.6 4 0.8 at 0 0.8 0.2\n" % DARK +
               materials + "sequence 0 track Turret 1 " + turn_keys(2, 40.0) + "\n")
        ground(tool, work, data, "SamRadar",
               "lod node Base material %d box 2.5 5 1.2 at 0 0 0.6\n" % OLIVE +
               "node Mast parent Base material %d at 0 0 1.2 box 0.3 0.3 2 at 0 0 1\n" % DARK +
               "node Antenna parent Mast material %d at 0 0 2 box 4 0.3 1.5 at 0 0 0.75\n" % DARK +
               materials + "sequence 0 track Antenna 1 " + turn_keys(2, 40.0) + "\n")
        ground(tool, work, data, "Hangar",
               "lod node Walls material %d box 30 40 8 at 0 0 4\n" % CONCRETE +
               "node Roof parent Walls material %d at 0 0 8 box 32 42 1 at 0 0 0.5\n" % DARK +
               "node Door parent Walls material %d at 0 20 0 box 24 0.3 7 at 0 0.15 3.5\n" % DARK + materials)
        wheels = ""
        for i, (x, y) in enumerate([(-1, 2), (1, 2), (-1, -2), (1, -2)]):
            wheels += "node Wheel%d parent Chassis material %d at %g %g 0.45 box 0.3 0.9 0.9\n" % (i + 1, DARK, x, y)
        cockpit(tool, work, data, "Stormwing", "StormwingPit", stormwing_cockpit(),
                [("Reticle.tga", "reticle"), ("ReticleComputed.tga", "computed"), ("RollTabs.tga", "tabs"),
                 ("RangeBar.tga", "bar")], STORMWING_GAUGES)
        cockpit(tool, work, data, "Larkspur", "LarkspurPit", larkspur_cockpit(), [("RingSight.tga", "ring")],
                LARKSPUR_GAUGES)
        crew(tool, work, data, "EjectionSeat", seat_nodes(True))
        crew(tool, work, data, "BucketSeat", seat_nodes(False))
        crew(tool, work, data, "PilotFigure", pilot_nodes())
        ground(tool, work, data, "Truck",
               "lod node Chassis material %d box 2.2 6.5 0.5 at 0 0 0.8\n" % OLIVE +
               "node Cab parent Chassis material %d at 0 2.2 1.05 box 2.2 1.8 1.6 at 0 0 0.8\n" % OLIVE +
               "node Cargo parent Chassis material %d at 0 -1.2 1.05 box 2.3 4 1.8 at 0 0 0.9\n" % OLIVE +
               wheels + materials)
        ground(tool, work, data, "Tank",
               "lod node Hull material %d box 3.4 7 1.2 at 0 0 0.9\n" % OLIVE +
               "node Turret parent Hull material %d at 0 -0.4 1.5 box 2.4 3 0.8 at 0 0 0.4\n" % OLIVE +
               "node Barrel parent Turret material %d at 0 1.5 0.45 box 0.25 4.5 0.25 at 0 2.25 0\n" % DARK +
               materials)
        ground(tool, work, data, "FlakGun",
               "lod node Mount material %d box 2.6 2.6 0.8 at 0 0 0.4\n" % OLIVE +
               "node Turret parent Mount material %d at 0 0 0.8 box 1.4 1.4 0.9 at 0 0 0.45\n" % OLIVE +
               "node Barrels parent Turret material %d at 0 0.3 0.7 box 0.6 2.6 0.2 at 0 1.3 0\n" % DARK +
               materials)
        ground(tool, work, data, "HeavyFlak", heavy_flak_text(materials))
        ground(tool, work, data, "PatrolBoat",
               "lod node Hull material %d box 7 40 6 at 0 0 1\n" % CONCRETE +
               "node Bridge parent Hull material %d at 0 2 4 box 5 10 3 at 0 0 1.5\n" % CONCRETE +
               "node Mast parent Bridge material %d at 0 2 3 box 0.4 0.4 4 at 0 0 2\n" % DARK +
               "node Mount parent Hull material %d at 0 12 4 box 2.4 3 1.2 at 0 0 0.6\n" % DARK +
               "node Barrel parent Mount material %d at 0 0.5 0.6 box 0.2 3 0.2 at 0 1.5 0\n" % DARK +
               materials)
        ground(tool, work, data, "Carrier",
               "lod node Hull material %d box 40 260 28 at 0 0 4\n" % DARK +
               "node Deck parent Hull material %d at 0 0 18 box 38 250 0.2 at 0 0 -0.1\n" % CONCRETE +
               "node Island parent Hull material %d at 16 0 18 box 6 40 22 at 0 0 11\n" % CONCRETE +
               materials)
        targets = os.path.join(data, "Terrain", "Kestrel")
        demo_targets.write_targets(lambda name, text, out: run(tool, work, name, text, out), work, targets,
                                   MATERIALS)
        # The aircraft lights' material is loaded in the folder the flight runs in.
        tga(os.path.join(data, "Flight", "lightflare.tga"), 32, 32, flare)


if __name__ == "__main__":
    main()
