#!/usr/bin/python3
"""Writes drevan.ico: a 16x16 and a 32x32 image, 256 colours each (8 bits per pixel with a palette).

The picture is a blue rounded tile with a white arrow pointing down into a tray: an update arriving.
Run it again only to change the picture; the build uses the committed drevan.ico.
"""
import struct
import sys

PALETTE = [(0, 0, 0), (255, 255, 255), (32, 96, 200), (20, 60, 140)] + [(0, 0, 0)] * 252
TRANSPARENT, WHITE, BLUE, DARK = 0, 1, 2, 3


def picture(size):
    s = size / 32.0
    pixels = [[TRANSPARENT] * size for _ in range(size)]
    radius = 6 * s
    for y in range(size):
        for x in range(size):
            cx = min(max(x + 0.5, radius), size - radius)
            cy = min(max(y + 0.5, radius), size - radius)
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius ** 2:
                edge = x == 0 or y == 0 or x == size - 1 or y == size - 1
                pixels[y][x] = DARK if edge else BLUE
    def fill(x0, y0, x1, y1):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                pixels[y][x] = WHITE
    fill(13, 5, 19, 15)                 # shaft
    for row in range(8):                # head, narrowing downwards
        fill(8 + row, 15 + row, 24 - row, 16 + row)
    fill(6, 23, 8, 27)                  # tray
    fill(24, 23, 26, 27)
    fill(6, 25, 26, 27)
    return pixels


def image(size):
    pixels = picture(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    xor_rows = b"".join(bytes(pixels[y]) + b"\0" * ((4 - size % 4) % 4) for y in reversed(range(size)))
    mask_stride = ((size + 31) // 32) * 4
    and_rows = b""
    for y in reversed(range(size)):
        bits = bytearray(mask_stride)
        for x in range(size):
            if pixels[y][x] == TRANSPARENT:
                bits[x // 8] |= 0x80 >> (x % 8)
        and_rows += bytes(bits)
    return header + palette + xor_rows + and_rows


def main(path):
    images = [image(16), image(32)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((16, 32), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "drevan.ico")
