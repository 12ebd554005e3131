#!/usr/bin/env python3
"""Writes the demo menus' pictures (8-bit BMP files) into data/Menus: two backgrounds with a
horizon gradient, the mouse cursor strip, the main menu's hot-spot map (pixel value = item
number) and the hangar's field arrows, slider pieces and crest, the pilot menu's wings badge, the loadout's station marks, and the planning map's icons (MapIcons/). Run from the repository root: tools/menu_images/make_menu_images.py"""
import os
import struct


def write_bmp(path, width, height, pixel, palette):
    stride = (width + 3) // 4 * 4
    rows = bytearray()
    for y in range(height - 1, -1, -1):  # bottom row first
        row = bytes(pixel(x, y) for x in range(width))
        rows += row + bytes(stride - width)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + 1024 + len(rows), 0, 0, 14 + 40 + 1024)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    with open(path, "wb") as out:
        out.write(header + info + bytes(palette) + rows)


def gradient_palette(top, bottom):
    entries = bytearray()
    for i in range(256):
        t = i / 255.0
        r, g, b = (int(top[c] + (bottom[c] - top[c]) * t) for c in range(3))
        entries += bytes((b, g, r, 0))
    return entries


def main():
    folder = os.path.join("data", "Menus")
    os.makedirs(folder, exist_ok=True)
    # Dusk sky over a dark field; the sub-menu is a cooler night sky.
    write_bmp(os.path.join(folder, "MainMenu.bmp"), 640, 480, lambda x, y: min(255, y * 256 // 480),
              gradient_palette((40, 60, 120), (200, 120, 60)))
    write_bmp(os.path.join(folder, "SubMenu.bmp"), 640, 480, lambda x, y: min(255, y * 256 // 480),
              gradient_palette((10, 20, 50), (60, 80, 120)))
    # A 16 x 16 arrow: a filled triangle on a see-through background (index 0).
    write_bmp(os.path.join(folder, "Arrow.bmp"), 16, 16, lambda x, y: 255 if x <= y and x + y < 24 else 0,
              gradient_palette((0, 0, 0), (255, 255, 255)))
    # The main menu's hot spots: the title banner area (item 1) in the top band.
    write_bmp(os.path.join(folder, "MainSpots.bmp"), 320, 80, lambda x, y: 1 if 100 <= x < 300 and 20 <= y < 60 else 0,
              gradient_palette((0, 0, 0), (255, 255, 255)))
    grey = gradient_palette((0, 0, 0), (255, 255, 255))
    # The hangar's fields: a 4-frame arrow strip (normal, mouse over, open, disabled), the scroll
    # bar's up arrow in 3 frames, the slider's track, fill and knob, and the squadron crest.
    arrow_shades = (180, 255, 220, 90)
    write_bmp(os.path.join(folder, "FieldArrow.bmp"), 64, 16,
              lambda x, y: arrow_shades[x // 16] if abs((x % 16) - 8) <= (12 - y) // 2 and 4 <= y < 12 else 0, grey)
    write_bmp(os.path.join(folder, "ScrollUp.bmp"), 48, 16,
              lambda x, y: (180, 255, 220)[x // 16] if abs((x % 16) - 8) <= (y - 4) // 2 and 4 <= y < 12 else 0, grey)
    write_bmp(os.path.join(folder, "SliderTrack.bmp"), 200, 12, lambda x, y: 60 if 4 <= y < 8 else 20, grey)
    write_bmp(os.path.join(folder, "SliderFill.bmp"), 200, 12, lambda x, y: 230 if 4 <= y < 8 else 20,
              gradient_palette((0, 0, 0), (255, 200, 80)))
    write_bmp(os.path.join(folder, "Knob.bmp"), 12, 20, lambda x, y: 200 if 1 <= x < 11 else 0, grey)
    write_bmp(os.path.join(folder, "KnobOver.bmp"), 12, 20, lambda x, y: 255 if 1 <= x < 11 else 0, grey)

    # The loadout's station schematic: an empty station is a dark box in a grey frame, a loaded one
    # an amber box in a dark frame (square, so nothing of them needs to be seen through).
    frame_and_fill = lambda x, y: 1 if x in (0, 9) or y in (0, 9) else 0
    write_bmp(os.path.join(folder, "StationEmpty.bmp"), 10, 10, frame_and_fill,
              two_colour_palette((20, 30, 40), (170, 170, 170)))
    write_bmp(os.path.join(folder, "StationLoaded.bmp"), 10, 10, frame_and_fill,
              two_colour_palette((255, 190, 60), (60, 40, 10)))

    def crest(x, y):
        dx, dy = x - 31.5, y - 31.5
        r = (dx * dx + dy * dy) ** 0.5
        if r > 31:
            return 0
        if r > 26:
            return 1
        if abs(dx) * 0.8 + 8 > -dy + 6 > abs(dx) * 0.8 - 2:
            return 3
        return 2
    crest_palette = bytearray(1024)
    for index, (r, g, b) in enumerate(((0, 0, 0), (220, 180, 60), (40, 70, 150), (240, 240, 240))):
        crest_palette[index * 4:index * 4 + 3] = bytes((b, g, r))
    write_bmp(os.path.join(folder, "Crest.bmp"), 64, 64, crest, crest_palette)
    # The pilot menu's wings badge: two gold wings swept up either side of a blue shield, on the
    # night sky of the sub-menu's background where the badge sits.
    def wings(x, y):
        dx, dy = x - 63.5, y - 27.5
        if abs(dx) < 12 and -16 < dy < 12 - abs(dx) * 0.7:
            return 3 if abs(dx) < 2.5 and dy < 4 else 2
        span = abs(dx) - 12
        if 0 <= span < 50 and -4 - span * 0.35 < dy < 8 - span * 0.2 - (span // 7) % 2 * 3:
            return 1
        return 0
    wings_palette = bytearray(crest_palette)
    wings_palette[0:3] = bytes((64, 32, 20))
    write_bmp(os.path.join(folder, "PilotWings.bmp"), 128, 48, wings, wings_palette)
    write_map_icons(os.path.join(folder, "MapIcons"))


def two_colour_palette(background, ink):
    palette = bytearray(1024)
    for index, (r, g, b) in enumerate((background, ink)):
        palette[index * 4:index * 4 + 3] = bytes((b, g, r))
    return palette


def write_map_icons(folder):
    """The planning map's icons: aircraft as a swept wing, ground forces as a box, radars as a ring
    with a mast; waypoints as rings and initial points as triangles in three states (normal, mouse
    over, held); the target as a cross, the target area as a square frame and the hover marker as
    corner brackets. Their background is magenta, the colour the map shows through."""
    os.makedirs(folder, exist_ok=True)
    see_through = (255, 0, 255)
    red, blue, yellow, white, orange = (230, 60, 50), (90, 160, 255), (255, 220, 0), (255, 255, 255), (255, 150, 40)

    def aircraft(x, y):
        dx, dy = abs(x - 7.5), y - 7.5
        return 1 if (dx < 1.5 and abs(dy) < 7) or (abs(dy - dx * 0.6 + 1) < 1.3 and dx < 7) else 0

    def box(x, y):
        return 1 if 2 <= x < 14 and 4 <= y < 12 and (x in (2, 3, 12, 13) or y in (4, 5, 10, 11) or x == y + 1) else 0

    def radar(x, y):
        r = ((x - 7.5) ** 2 + (y - 5.5) ** 2) ** 0.5
        return 1 if 3 <= r < 5 or (7 <= x <= 8 and y >= 8) else 0

    def ring(x, y):
        r = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
        return 1 if 4 <= r < 7 else 0

    def triangle(x, y):
        inside = 2 <= y < 14 and abs(x - 7.5) <= (y - 2) * 0.55
        return 1 if inside and not (5 <= y < 12 and abs(x - 7.5) <= (y - 5) * 0.55 - 1) else 0

    def cross(x, y):
        return 1 if abs(x - y) < 1.5 or abs(x + y - 15) < 1.5 else 0

    def frame(x, y):
        return 1 if x in (0, 1, 22, 23) or y in (0, 1, 22, 23) else 0

    def brackets(x, y):
        near_x, near_y = min(x, 19 - x), min(y, 19 - y)
        return 1 if (near_x < 2 and near_y < 6) or (near_y < 2 and near_x < 6) else 0

    icons = (("EnemyAircraft", aircraft, red), ("EnemyGroundForce", box, red), ("EnemyRadar", radar, red),
             ("FriendlyAircraft", aircraft, blue), ("FriendlyGroundForce", box, blue), ("FriendlyRadar", radar, blue),
             ("Waypoint", ring, yellow), ("WaypointOver", ring, white), ("WaypointDown", ring, orange),
             ("IP", triangle, yellow), ("IPOver", triangle, white), ("IPDown", triangle, orange),
             ("Target", cross, red))
    for name, shape, ink in icons:
        write_bmp(os.path.join(folder, name + ".bmp"), 16, 16, shape, two_colour_palette(see_through, ink))
    write_bmp(os.path.join(folder, "TargetArea.bmp"), 24, 24, frame, two_colour_palette(see_through, orange))
    write_bmp(os.path.join(folder, "Highlight.bmp"), 20, 20, brackets, two_colour_palette(see_through, white))


if __name__ == "__main__":
    main()
