#!/usr/bin/env python3
"""Writes the in-flight map's icons (32-bit TGA files with alpha) into data/Flight/MapIcons, the
names that [Map] of data/missiondata/MissionControl.ini gives: aircraft markers (a swept-wing
aircraft, nose up, that the map turns to the aircraft's heading) blue for friends and red for
enemies, the route's waypoint ring, initial-point triangle and target cross, and the airfields'
runway strips, blue and red. Each shape has a dark rim so it reads over the map's picture; the
rest is see-through. The map flies from the flight folder, so the names are relative to it.
Run from the repository root: tools/map_icons/make_flight_map_icons.py"""
import os
import struct

SIZE = 32
CENTRE = (SIZE - 1) / 2.0


def write_tga(path, pixel):
    """Uncompressed 32-bit TGA, bottom row first; pixel(x, y) gives (r, g, b, a) with y from the top."""
    with open(path, "wb") as out:
        out.write(struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 8))
        for y in range(SIZE - 1, -1, -1):
            for x in range(SIZE):
                r, g, b, a = pixel(x, y)
                out.write(bytes((b, g, r, a)))


def with_rim(shape, ink):
    """The shape in its ink, a dark rim one pixel wide around it, see-through elsewhere."""
    def pixel(x, y):
        if shape(x, y):
            return ink + (255,)
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1), (-1, -1), (1, 1), (-1, 1), (1, -1)):
            if 0 <= x + dx < SIZE and 0 <= y + dy < SIZE and shape(x + dx, y + dy):
                return (20, 20, 20, 200)
        return (0, 0, 0, 0)
    return pixel


def aircraft(x, y):
    dx, dy = abs(x - CENTRE), y - CENTRE
    fuselage = dx < 2 and abs(dy) < 14
    wings = dx < 14 and abs(dy - dx * 0.6 + 2) < 2.5
    tail = dx < 6 and abs(dy - 10 - dx * 0.4) < 1.5
    return fuselage or wings or tail


def ring(x, y):
    r = ((x - CENTRE) ** 2 + (y - CENTRE) ** 2) ** 0.5
    return 8 <= r < 12


def triangle(x, y):
    outer = 4 <= y < 28 and abs(x - CENTRE) <= (y - 4) * 0.55
    inner = 10 <= y < 25 and abs(x - CENTRE) <= (y - 10) * 0.55 - 1
    return outer and not inner


def cross(x, y):
    dx, dy = x - CENTRE, y - CENTRE
    return max(abs(dx), abs(dy)) < 12 and (abs(dx - dy) < 2.5 or abs(dx + dy) < 2.5)


def runway(x, y):
    return abs(x - CENTRE) < 4 and abs(y - CENTRE) < 14


def runway_strip(ink):
    """A runway along the picture's up axis with white centre-line dashes."""
    plain = with_rim(runway, ink)

    def pixel(x, y):
        if abs(x - CENTRE) < 1 and abs(y - CENTRE) < 12 and (y // 4) % 2 == 0:
            return (255, 255, 255, 255)
        return plain(x, y)
    return pixel


def main():
    folder = os.path.join("data", "Flight", "MapIcons")
    os.makedirs(folder, exist_ok=True)
    blue, red, yellow = (90, 160, 255), (230, 60, 50), (255, 220, 0)
    icons = (("Friendly", with_rim(aircraft, blue)), ("Enemy", with_rim(aircraft, red)),
             ("Waypoint", with_rim(ring, yellow)), ("IP", with_rim(triangle, yellow)),
             ("Target", with_rim(cross, red)), ("FriendlyRunway", runway_strip(blue)),
             ("EnemyRunway", runway_strip(red)))
    for name, pixel in icons:
        write_tga(os.path.join(folder, name + ".tga"), pixel)


if __name__ == "__main__":
    main()
