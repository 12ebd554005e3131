#!/usr/bin/env python3
"""Writes the demo menus' pictures (8-bit BMP files) into data/Menus: two backgrounds with a
horizon gradient, the mouse cursor strip and the main menu's hot-spot map (pixel value = item
number). Run from the repository root: tools/menu_images/make_menu_images.py"""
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


if __name__ == "__main__":
    main()
