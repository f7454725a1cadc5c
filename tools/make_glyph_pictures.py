#!/usr/bin/env python3
"""Draws our digit pictures into res/glyphs/: one BMP per glyph set and height
with its characters side by side (two paper columns around each, one paper row
above and below), in the ink and paper colours the set's reader uses, and
res/glyphs/glyphs.json describing them, and the same description as res/glyphs/glyphs.js for the
practice game's page (a page opened from a file may load scripts, not data). Deterministic.

    python3 tools/make_glyph_pictures.py

The small token digits (set 2001) are drawn by hand below; the larger sets are
rasterised from a stroke description of each digit.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bmp import write_bmp  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res", "glyphs")

# set: (ink, paper) as the readers see them
COLOURS = {
    2001: ((36, 35, 35), (255, 255, 255)),
    2003: ((18, 72, 106), (255, 255, 255)),
    2004: ((251, 251, 252), (0, 0, 0)),
    2005: ((251, 251, 252), (255, 0, 0)),
}


def rot180(rows):
    return [row[::-1] for row in reversed(rows)]


# ---------------------------------------------------------------- tokens, by hand

TOKENS_13 = {
    "0": ["..###..", ".#...#.", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#",
          "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."],
    "1": ["..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..",
          "..#..", "..#..", "#####"],
    "2": [".#####.", "#.....#", "......#", "......#", ".....#.", "....#..", "...#...", "..#....",
          ".#.....", "#......", "#......", "#......", "#######"],
    "3": [".#####.", "#.....#", "......#", "......#", "......#", "...###.", "......#", "......#",
          "......#", "......#", "......#", "#.....#", ".#####."],
    "4": [".....#.", "....##.", "...#.#.", "..#..#.", ".#...#.", "#....#.", "#....#.", "#######",
          ".....#.", ".....#.", ".....#.", ".....#.", ".....#."],
    "5": ["#######", "#......", "#......", "#......", "######.", "......#", "......#", "......#",
          "......#", "......#", "......#", "#.....#", ".#####."],
    "6": ["..####.", ".#.....", "#......", "#......", "#......", "#.####.", "##....#", "#.....#",
          "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."],
    # The first model of the token set: a two-row bar over a thin slanting stem.
    "7": ["#######", "#######", "......#", ".....#.", "....##.", "....#..", "....#..", "...#...",
          "...#...", "...#...", "..#....", "..#....", "..#...."],
    "8": [".#####.", "#.....#", "#.....#", "#.....#", "#.....#", ".#####.", "#.....#", "#.....#",
          "#.....#", "#.....#", "#.....#", "#.....#", ".#####."],
}
TOKENS_13["9"] = rot180(TOKENS_13["6"])

TOKENS_10 = {
    "0": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "1": [".#..", "##..", ".#..", ".#..", ".#..", ".#..", ".#..", ".#..", ".#..", "####"],
    "2": [".###.", "#...#", "....#", "....#", "...#.", "..#..", ".#...", "#....", "#....", "#####"],
    "3": ["####.", "....#", "....#", "....#", ".###.", "....#", "....#", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#..#.", "#####", "...#.", "...#.", "...#.", "...#."],
    "5": ["#####", "#....", "#....", "####.", "....#", "....#", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "...#.", "..#..", "..#..", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", "#...#", ".###.", "#...#", "#...#", "#...#", "#...#", ".###."],
}
TOKENS_10["9"] = rot180(TOKENS_10["6"])

TOKENS_9 = {
    "0": [".##.", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "1": [".#..", "##..", ".#..", ".#..", ".#..", ".#..", ".#..", ".#..", "####"],
    "2": [".##.", "#..#", "...#", "...#", "..#.", ".#..", "#...", "#...", "####"],
    "3": ["###.", "...#", "...#", "...#", ".##.", "...#", "...#", "...#", "###."],
    "4": ["..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#.", "..#.", "..#."],
    "5": ["####", "#...", "#...", "###.", "...#", "...#", "...#", "#..#", ".##."],
    "6": [".##.", "#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#", ".##."],
    "7": ["####", "...#", "...#", "..#.", "..#.", ".#..", ".#..", ".#..", ".#.."],
    "8": [".##.", "#..#", "#..#", "#..#", ".##.", "#..#", "#..#", "#..#", ".##."],
}
TOKENS_9["9"] = rot180(TOKENS_9["6"])


# ---------------------------------------------------------------- strokes

def arc(cx, cy, rx, ry, a0, a1, steps=48):
    """Points of an elliptic arc, angles in degrees, y pointing down (270 is the top)."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


STROKES = {
    "0": [arc(0.5, 0.5, 0.5, 0.5, 0, 360)],
    "1": [[(0.08, 0.22), (0.58, 0.0), (0.58, 1.0)], [(0.0, 1.0), (1.0, 1.0)]],
    "2": [arc(0.5, 0.3, 0.5, 0.3, 165, 380) + [(0.0, 1.0), (1.0, 1.0)]],
    "3": [arc(0.5, 0.26, 0.5, 0.26, 180, 450), arc(0.5, 0.72, 0.5, 0.28, 270, 540)],
    "4": [[(0.72, 1.0), (0.72, 0.0), (0.0, 0.68), (1.0, 0.68)]],
    "5": [[(0.95, 0.0), (0.02, 0.0), (0.0, 0.46)] + arc(0.5, 0.68, 0.5, 0.32, 228, 515)],
    "6": [arc(0.5, 0.68, 0.5, 0.32, 0, 360), arc(0.58, 0.4, 0.58, 0.4, 180, 300)],
    "7": [[(0.0, 0.0), (1.0, 0.0), (0.34, 1.0)]],
    "8": [arc(0.5, 0.25, 0.43, 0.25, 0, 360), arc(0.5, 0.71, 0.5, 0.29, 0, 360)],
}
STROKES["9"] = [[(1 - u, 1 - v) for (u, v) in line] for line in STROKES["6"]]


def seg_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    qx, qy = ax + t * dx, ay + t * dy
    return math.hypot(px - qx, py - qy)


def rasterise(lines, width, height, radius):
    """Ink where a pixel centre lies within radius of a stroke; the strokes' outer
    edges touch the first and last rows and columns."""
    sx, sy = width - 2 * radius, height - 2 * radius
    segs = []
    for line in lines:
        pts = [(radius + u * sx, radius + v * sy) for (u, v) in line]
        segs += list(zip(pts, pts[1:]))
    rows = []
    for y in range(height):
        row = ""
        for x in range(width):
            d = min(seg_distance(x + 0.5, y + 0.5, a, b) for a, b in segs)
            row += "#" if d <= radius else "."
        rows.append(row)
    return rows


def stroked(chars, height, width, width_one, radius):
    return {c: rasterise(STROKES[c], width_one if c == "1" else width, height, radius) for c in chars}


# ---------------------------------------------------------------- strips

# (set, height, digits in strip order)
STRIPS = [
    (2001, 13, TOKENS_13),
    (2001, 10, TOKENS_10),
    (2001, 9, TOKENS_9),
    (2004, 13, stroked("12345", 13, 9, 6, 1.25)),
    (2004, 15, stroked("12345", 15, 11, 7, 1.45)),
    (2005, 17, stroked("012345", 17, 12, 8, 1.6)),
    (2003, 37, stroked("0123456789", 37, 24, 16, 3.1)),
]


def check(set_id, height, ch, rows):
    w = len(rows[0])
    assert len(rows) == height, (set_id, height, ch)
    assert all(len(r) == w for r in rows), (set_id, height, ch)
    assert "#" in rows[0] and "#" in rows[-1], f"{set_id}/{height} '{ch}' does not fill its height"
    for x in range(w):
        assert any(r[x] == "#" for r in rows), f"{set_id}/{height} '{ch}' has an empty column {x}"


def main():
    os.makedirs(OUT, exist_ok=True)
    index = []
    for set_id, height, glyphs in STRIPS:
        ink, paper = COLOURS[set_id]
        chars = sorted(glyphs)
        for c in chars:
            check(set_id, height, c, glyphs[c])
        spans, x = [], 2
        for c in chars:
            w = len(glyphs[c][0])
            spans.append({"char": c, "left": x, "width": w})
            x += w + 2
        width, rows = x, height + 2

        def pixel(px, py, glyphs=glyphs, spans=spans, ink=ink, paper=paper):
            for s in spans:
                if s["left"] <= px < s["left"] + s["width"] and 1 <= py <= height:
                    return ink if glyphs[s["char"]][py - 1][px - s["left"]] == "#" else paper
            return paper

        name = f"{set_id}_{height}.bmp"
        write_bmp(os.path.join(OUT, name), width, rows, pixel)
        index.append({"file": name, "glyphSet": set_id, "height": height, "ink": list(ink), "paper": list(paper),
                      "top": 1, "glyphs": spans})
    with open(os.path.join(OUT, "glyphs.json"), "w") as f:
        json.dump(index, f, indent=1)
        f.write("\n")
    with open(os.path.join(OUT, "glyphs.js"), "w") as f:
        f.write("// Generated by tools/make_glyph_pictures.py: the digit pictures of this folder, as glyphs.json says.\n")
        f.write("window.ZenGlyphs = ")
        json.dump(index, f, indent=1)
        f.write(";\n")


if __name__ == "__main__":
    main()
