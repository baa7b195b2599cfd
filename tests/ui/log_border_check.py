# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
"""Checks the log's four border lines in a screenshot of the main window's
client area (a binary PPM on standard input).

    log_border_check.py SCALE < client.ppm

SCALE is the display's dots per inch over 96. From the client area's centre,
inside the log, each of the four directions is walked over the log's
background to the first other pixel: the border. Each of the four lines must
be whole, in one colour, the same for all four, and the rectangle the log's
size at SCALE (7035 x 2985 twips, 469 x 199 pixels at 96 dpi) within 3 pixels.
Prints the rectangle; exits 1 when a line is missing or broken.
"""
import sys

LOG_SIZE = (469, 199)  # pixels at 96 dpi, the border included
TOLERANCE = 3  # pixels


def read_ppm(data):
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit("log_border_check.py: not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[at + 1:]


def main():
    scale = float(sys.argv[1])
    width, height, pixels = read_ppm(sys.stdin.buffer.read())

    def at(x, y):
        offset = (y * width + x) * 3
        return tuple(pixels[offset:offset + 3])

    cx, cy = width // 2, height // 2
    background = at(cx, cy)

    def walk(dx, dy):
        x, y = cx, cy
        while 0 <= x < width and 0 <= y < height and at(x, y) == background:
            x, y = x + dx, y + dy
        return x if dx else y

    left, right, top, bottom = walk(-1, 0), walk(1, 0), walk(0, -1), walk(0, 1)
    print(f"log border at {left},{top} to {right},{bottom} in a {width}x{height} client area")
    if min(left, top) < 0 or right >= width or bottom >= height:
        print("FAIL: no border on some side")
        return 1
    failures = 0
    expected = (round(LOG_SIZE[0] * scale), round(LOG_SIZE[1] * scale))
    size = (right - left + 1, bottom - top + 1)
    if abs(size[0] - expected[0]) > TOLERANCE or abs(size[1] - expected[1]) > TOLERANCE:
        print(f"FAIL: the rectangle is {size[0]}x{size[1]}, not the log's {expected[0]}x{expected[1]}: a line is missing")
        failures += 1
    colour = at(left, cy)
    lines = {
        "top": [(x, top) for x in range(left + 1, right)],
        "bottom": [(x, bottom) for x in range(left + 1, right)],
        "left": [(left, y) for y in range(top + 1, bottom)],
        "right": [(right, y) for y in range(top + 1, bottom)],
    }
    for name, points in lines.items():
        broken = [point for point in points if at(*point) != colour]
        if broken:
            print(f"FAIL: the {name} line has {len(broken)} of {len(points)} pixels other than {colour}, "
                  f"first at {broken[0]}: {at(*broken[0])}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
