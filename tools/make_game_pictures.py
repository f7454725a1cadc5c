#!/usr/bin/env python3
"""Draws the game's reference pictures into res/<id>.bmp. Deterministic: run it
again and the files come out byte for byte the same.

    python3 tools/make_game_pictures.py

Every picture but the flat marker patch carries a two-tone grain whose tones lie
further apart than twice the colour tolerance its search uses, so that no flat
area and no other picture can pass for it, and so that a picture shifted by a
pixel over itself fails far beyond the lenient searches' budgets.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bmp import write_bmp  # noqa: E402

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")

MARKER_YELLOW = (254, 233, 154)

# Colours the tests' composer draws around the pictures (tests/fixtures/GameScreens.cpp).
PLAY_ORANGE = (255, 150, 0)
PLAY_YELLOW = ((255, 222, 96), (255, 196, 12))
PLAY_ORANGE_B = (248, 138, 14)
PLAY_YELLOW_B = ((255, 226, 104), (250, 200, 20))
PLAY_ORANGE_C = (255, 164, 24)
PLAY_YELLOW_C = ((252, 218, 88), (255, 204, 4))
HOVER_ORANGE = (255, 200, 96)
HOVER_YELLOW = ((255, 246, 170), (255, 234, 84))


# ---------------------------------------------------------------- raster basics

def grain(x, y, seed):
    """A fixed pseudo-random bit per pixel and seed."""
    h = (x * 73856093) ^ (y * 19349663) ^ (seed * 83492791)
    h &= 0xFFFFFFFF
    h ^= h >> 13
    h = (h * 0x5BD1E995) & 0xFFFFFFFF
    h ^= h >> 15
    return (h >> 7) & 1


def tones(a, b, seed):
    return lambda x, y: a if grain(x, y, seed) else b


class Picture:
    def __init__(self, w, h, background):
        self.w, self.h = w, h
        self.px = [[background(x, y) for x in range(w)] for y in range(h)]

    def paint(self, inside, colour):
        """Colours every pixel (x, y) for which inside(x, y) holds; colour is a tone function."""
        for y in range(self.h):
            for x in range(self.w):
                if inside(x, y):
                    self.px[y][x] = colour(x, y)

    def stamp(self, mask, left, top, colour):
        """Draws a list of '#'/'.' rows with its top-left corner at (left, top)."""
        for j, row in enumerate(mask):
            for i, c in enumerate(row):
                x, y = left + i, top + j
                if c == "#" and 0 <= x < self.w and 0 <= y < self.h:
                    self.px[y][x] = colour(x, y)

    def pixel(self, x, y):
        return self.px[y][x]


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0


def box(l, t, r, b):
    return lambda x, y: l <= x <= r and t <= y <= b


def rounded(l, t, r, b, radius):
    def inside(x, y):
        if not (l <= x <= r and t <= y <= b):
            return False
        cx = min(max(x, l + radius), r - radius)
        cy = min(max(y, t + radius), b - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + 0.5
    return inside


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        px, py = x + 0.5, y + 0.5
        s1, s2, s3 = side(a, b, px, py), side(b, c, px, py), side(c, a, px, py)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return inside


def either(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


# ---------------------------------------------------------------- letters

FONT = {
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    # lower case in a 9-row box: two rows above the x-height, two below the line
    "n": [".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#", ".....", "....."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".####", ".....", "....."],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#.", ".....", "....."],
    "g": [".....", ".....", ".####", "#...#", "#...#", ".####", "....#", "....#", "####."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####", ".....", "....."],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", ".....", "....."],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", ".....", "....."],
    " ": ["...", "...", "...", "...", "...", "...", "...", "...", "..."],
}


def scaled(mask, sx, sy):
    return ["".join(c * sx for c in row) for row in mask for _ in range(sy)]


def bolder(mask):
    """Thickens every stroke by one pixel to the right."""
    out = []
    for row in mask:
        out.append("".join("#" if c == "#" or (i > 0 and row[i - 1] == "#") else "." for i, c in
                           enumerate(row + ".")))
    return out


def word(text, sx=1, sy=1, gap=1, bold=False):
    """The mask of a word: letters side by side, gap columns apart."""
    letters = []
    for ch in text:
        m = scaled(FONT[ch], sx, sy)
        letters.append(bolder(m) if bold else m)
    height = max(len(m) for m in letters)
    rows = []
    for j in range(height):
        parts = [m[j] if j < len(m) else "." * len(m[0]) for m in letters]
        rows.append(("." * gap).join(parts))
    return rows


def centred(pic, mask, colour, dx=0, dy=0):
    w, h = len(mask[0]), len(mask)
    pic.stamp(mask, (pic.w - w) // 2 + dx, (pic.h - h) // 2 + dy, colour)


# ---------------------------------------------------------------- the pictures

def gold_piece():
    # The corner of a gold ornament: a bevelled gold body with a bright edge and a dark rim.
    p = Picture(11, 11, tones((238, 194, 70), (188, 132, 10), 157))
    p.paint(lambda x, y: x + y in (7, 8), lambda x, y: (255, 244, 176))
    p.paint(lambda x, y: x + y >= 17, lambda x, y: (112, 70, 8))
    p.paint(lambda x, y: x == 0 or y == 0, tones((150, 100, 20), (214, 160, 36), 1157))
    return p


def digit_one(variant):
    p = Picture(17, 17, tones((255, 255, 255), (198, 214, 236), 166 + variant))
    ink = tones((20, 72, 196), (74, 128, 250), 266 + variant)
    if variant == 0:
        p.paint(box(7, 2, 9, 14), ink)
        p.paint(triangle((7, 2), (10, 2), (4, 6)), ink)
        p.paint(box(4, 13, 12, 14), ink)
    else:
        p.paint(box(7, 1, 10, 15), ink)
        p.paint(box(4, 3, 7, 5), ink)
    return p


def blue_face(variant):
    p = Picture(17, 17, tones((26, 74, 186), (86, 140, 250), 168 + variant))
    face = (tones((164, 220, 255), (104, 176, 240), 368) if variant == 0
            else tones((190, 232, 255), (128, 196, 255), 378))
    p.paint(ellipse(8.5, 8.5, 7, 7), face)
    dark = lambda x, y: (10, 22, 84)
    if variant == 0:
        p.paint(either(box(5, 5, 6, 6), box(10, 5, 11, 6)), dark)
        p.paint(lambda x, y: (y == 11 and 5 <= x <= 11) or (y == 10 and x in (4, 12)), dark)
    else:
        p.paint(lambda x, y: y == 6 and (4 <= x <= 6 or 10 <= x <= 12), dark)
        p.paint(ellipse(8.5, 11, 2.5, 1.6), dark)
    return p


def green_oval(variant):
    p = Picture(15, 15, tones((14, 56, 58), (40, 110, 104), 170 + variant))
    if variant == 0:
        p.paint(ellipse(7.5, 7.5, 7, 5), tones((30, 160, 50), (110, 230, 120), 470))
        p.paint(ellipse(5.5, 5.5, 2, 1.2), lambda x, y: (214, 255, 214))
    else:
        p.paint(ellipse(7.5, 7.5, 5, 7), tones((26, 150, 40), (100, 220, 110), 473))
        p.paint(ellipse(6, 4.5, 1.2, 2), lambda x, y: (214, 255, 214))
    return p


def new_game():
    p = Picture(61, 13, tones((232, 84, 150), (255, 148, 214), 171))
    centred(p, word("new game"), lambda x, y: (255, 255, 255), dy=0)
    return p


def label(w, h, text, background, ink, seed, sx=2, sy=2, gap=2, dy=0, crop_bottom=None):
    p = Picture(w, h, tones(*background, seed))
    mask = word(text, sx, sy, gap)
    if crop_bottom is not None:
        mask = mask[-crop_bottom:]
    centred(p, mask, tones(*ink, seed + 1000), dy=dy)
    return p


PALE_LILAC = ((236, 230, 255), (180, 170, 230))
PALE_MINT = ((222, 252, 236), (150, 214, 186))
PALE_PEACH = ((255, 232, 210), (214, 178, 140))
HIGHLIGHT = ((255, 232, 80), (236, 176, 0))
HIGHLIGHT_OK = ((255, 236, 96), (240, 170, 10))
HIGHLIGHT_E = ((255, 240, 120), (236, 180, 20))
LABEL_BLUE = ((16, 54, 176), (60, 110, 236))


def menu(variant):
    # Tones 120 apart in green so that nothing flat passes at tolerance 55.
    bg = ((16, 36, 150), (30, 160, 236)) if variant == 0 else ((110, 20, 170), (236, 140, 255))
    p = Picture(35, 27, tones(*bg, 176 + variant))
    letters = [bolder(scaled(FONT["M"], 1, 2))] + [bolder(scaled(FONT[c][2:7], 1, 2)) for c in "enu"]
    # lower-case letters stand on the capital's base line
    height = len(letters[0])
    rows = []
    for j in range(height):
        parts = []
        for m in letters:
            off = height - len(m)
            parts.append(m[j - off] if j >= off else "." * len(m[0]))
        rows.append(".".join(parts))
    centred(p, rows, lambda x, y: (255, 255, 255))
    return p


def play_fill(hover):
    orange = HOVER_ORANGE if hover else PLAY_ORANGE
    yellow = HOVER_YELLOW if hover else PLAY_YELLOW
    p = Picture(21, 27, tones(*yellow, 184 if hover else 183))
    p.paint(lambda x, y: y < 2 or y > 24, lambda x, y: orange)
    return p


def play_edge(w, h, orange, yellow, seed):
    p = Picture(w, h, tones(*yellow, seed))
    p.paint(lambda x, y: x < 2, lambda x, y: orange)
    return p


def t_mark():
    p = Picture(17, 17, tones((190, 226, 255), (120, 170, 230), 188))
    ink = tones((10, 70, 196), (60, 126, 255), 1188)
    p.paint(either(box(2, 3, 14, 6), box(7, 3, 10, 14)), ink)
    return p


def grey_green_tile(variant):
    board = tones((196, 162, 110), (140, 108, 66), 990)
    p = Picture(15, 15, board)
    if variant == 0:
        p.paint(rounded(0, 0, 14, 14, 3), tones((40, 64, 54), (100, 126, 112), 190))
    else:
        p.paint(rounded(0, 0, 14, 14, 4), tones((34, 58, 50), (96, 122, 106), 191))
        p.paint(rounded(3, 3, 11, 11, 2), tones((70, 96, 84), (130, 156, 140), 1191))
    return p


def magenta_tile(variant):
    p = Picture(19, 19, tones((186, 16, 156), (250, 90, 226), 192))
    top = 5 if variant == 0 else 7
    p.paint(triangle((9.5, top), (4.5, top + 6), (14.5, top + 6)), lambda x, y: (255, 255, 255))
    return p


def pink_arrow(variant):
    bg = ((60, 20, 52), (118, 58, 104)) if variant == 0 else ((96, 36, 80), (160, 90, 140))
    p = Picture(15, 15, tones(*bg, 194 + variant))
    ink = tones((255, 110, 176), (250, 176, 226), 294 + variant)
    p.paint(either(box(2, 6, 8, 8), triangle((8, 2.5), (13.5, 7.5), (8, 12.5))), ink)
    return p


def home_icon():
    p = Picture(23, 23, tones((14, 28, 84), (40, 70, 150), 988))
    white = tones((255, 255, 255), (200, 210, 226), 1988)
    p.paint(triangle((11.5, 3), (3, 11), (20, 11)), white)
    p.paint(box(6, 11, 16, 19), white)
    p.paint(box(10, 14, 12, 19), tones((14, 28, 84), (40, 70, 150), 988))
    return p


def pictures():
    pics = {
        157: gold_piece(),
        166: digit_one(0),
        167: digit_one(1),
        168: blue_face(0),
        170: green_oval(0),
        171: new_game(),
        172: new_game(),
        173: green_oval(1),
        174: label(55, 19, "YES", PALE_LILAC, LABEL_BLUE, 174),
        175: label(55, 19, "YES", HIGHLIGHT, LABEL_BLUE, 175),
        176: menu(0),
        177: menu(1),
        178: blue_face(1),
        179: label(53, 17, "OK", PALE_MINT, LABEL_BLUE, 179, sx=3, gap=3),
        180: label(53, 17, "OK", HIGHLIGHT_OK, LABEL_BLUE, 180, sx=3, gap=3),
        181: label(43, 9, "NUE", PALE_PEACH, LABEL_BLUE, 181, crop_bottom=8),
        182: label(43, 9, "NUE", HIGHLIGHT_E, LABEL_BLUE, 182, crop_bottom=8),
        183: play_fill(False),
        184: play_fill(True),
        188: t_mark(),
        189: t_mark(),
        190: grey_green_tile(0),
        191: grey_green_tile(1),
        192: magenta_tile(0),
        193: magenta_tile(1),
        194: pink_arrow(0),
        195: pink_arrow(1),
        988: home_icon(),
        996: play_edge(7, 25, PLAY_ORANGE_C, PLAY_YELLOW_C, 996),
        997: play_edge(6, 25, PLAY_ORANGE_B, PLAY_YELLOW_B, 997),
        998: play_edge(7, 23, PLAY_ORANGE, PLAY_YELLOW, 998),
    }
    flat = Picture(8, 7, lambda x, y: MARKER_YELLOW)
    pics[187] = flat
    return pics


def main():
    os.makedirs(RES, exist_ok=True)
    for pid, pic in sorted(pictures().items()):
        write_bmp(os.path.join(RES, f"{pid}.bmp"), pic.w, pic.h, pic.pixel)


if __name__ == "__main__":
    main()
