#!/usr/bin/env python3
"""Writes the demo menus' pictures (8-bit BMP files) into data/Menus: two backgrounds with a
horizon gradient, the mouse cursor strip, the main menu's hot-spot map (pixel value = item
number) and the hangar's field arrows, slider pieces and crest, and the pilot menu's wings badge. Run from the repository root: tools/menu_images/make_menu_images.py"""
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
    # A round crest: a gold ring around a blue disc with a white chevron.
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


if __name__ == "__main__":
    main()
