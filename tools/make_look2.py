#!/usr/bin/env python3
"""Draws look 2 of the practice game into practice/looks/2/: every reference
picture at the size the reader searches for, with other shapes and textures
than res/, and the digits in another face, in the same folder layout as res/
(<id>.bmp, and glyphs/ with one strip per glyph set and height, glyphs.json and
glyphs.js). Deterministic: run it again and the files come out byte for byte the
same.

    python3 tools/make_look2.py

Only pictures and digit shapes differ from the built-in look. What the reading
itself fixes stays: the marker patch, the ink and paper of every number, the
Play button's orange and yellow where the page and the locator's checks meet
them, glyph heights, and every glyph inked in each of its columns so that the
reader cuts one glyph per digit.

Textures here are structured (stripes, checks, rings), where the built-in
pictures carry a random grain; after writing, the script checks that no
built-in picture passes for a look 2 picture even at colour tolerance 55 with
15 % of its pixels allowed to differ, and that the new digits are cut and told
apart as the reader does it.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bmp import write_bmp  # noqa: E402
from make_game_pictures import Picture, box, either  # noqa: E402
from make_glyph_table import cut_glyphs, read_bmp  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "practice", "looks", "2")
BUILT_IN = os.path.join(ROOT, "res")

# The 32 pictures the reader searches for, width x height.
SIZES = {
    157: (11, 11), 166: (17, 17), 167: (17, 17), 168: (17, 17), 170: (15, 15), 171: (61, 13),
    172: (61, 13), 173: (15, 15), 174: (55, 19), 175: (55, 19), 176: (35, 27), 177: (35, 27),
    178: (17, 17), 179: (53, 17), 180: (53, 17), 181: (43, 9), 182: (43, 9), 183: (21, 27),
    184: (21, 27), 187: (8, 7), 188: (17, 17), 189: (17, 17), 190: (15, 15), 191: (15, 15),
    192: (19, 19), 193: (19, 19), 194: (15, 15), 195: (15, 15), 988: (23, 23), 996: (7, 25),
    997: (6, 25), 998: (7, 23),
}

MARKER_YELLOW = (254, 233, 154)

# The Play button's orange per look, as the page draws its body (practice/layout.js).
PLAY_ORANGE = (255, 150, 0)
PLAY_ORANGE_997 = (248, 138, 14)
PLAY_ORANGE_996 = (255, 164, 24)
HOVER_ORANGE = (255, 200, 96)

WHITE = (255, 255, 255)


# ---------------------------------------------------------------- raster basics

def flat(c):
    return lambda x, y: c


def checks(a, b, n=1):
    return lambda x, y: a if (x // n + y // n) % 2 == 0 else b


def rows_of(a, b, n=1):
    return lambda x, y: a if (y // n) % 2 == 0 else b


def columns_of(a, b, n=1):
    return lambda x, y: a if (x // n) % 2 == 0 else b


def slants(a, b, n=2):
    return lambda x, y: a if ((x + y) // n) % 2 == 0 else b


def squares(a, b, cx, cy):
    """Concentric square rings around (cx, cy), one pixel each."""
    return lambda x, y: a if max(abs(x - cx), abs(y - cy)) % 2 == 0 else b


def diamond(cx, cy, r):
    return lambda x, y: abs(x - cx) + abs(y - cy) <= r


def octagon(l, t, r, b, cut):
    def inside(x, y):
        if not (l <= x <= r and t <= y <= b):
            return False
        return min(x - l, r - x) + min(y - t, b - y) >= cut
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 0.5


def ring(cx, cy, r_in, r_out):
    return lambda x, y: r_in * r_in < (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out + 0.5


def but_not(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


# ---------------------------------------------------------------- letters: square capitals

FONT = {
    "A": ["#####", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": ["#####", "#....", "#....", "#....", "#....", "#....", "#####"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": ["#####", "#....", "#....", "#..##", "#...#", "#...#", "#####"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "K": ["#...#", "#..#.", "#.#..", "###..", "#..#.", "#...#", "#...#"],
    "M": ["#####", "#.#.#", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#"],
    "O": ["#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"],
    "S": ["#####", "#....", "#....", "#####", "....#", "....#", "#####"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", "#####"],
    "Y": ["#...#", "#...#", "#...#", ".###.", "..#..", "..#..", "..#.."],
    " ": ["...", "...", "...", "...", "...", "...", "..."],
}


def word(text, sx=1, sy=1, gap=1):
    letters = [["".join(c * sx for c in row) for row in FONT[ch] for _ in range(sy)] for ch in text]
    return [("." * gap).join(m[j] for m in letters) for j in range(len(letters[0]))]


def centred(pic, mask, colour, dx=0, dy=0):
    pic.stamp(mask, (pic.w - len(mask[0])) // 2 + dx, (pic.h - len(mask)) // 2 + dy, colour)


def bordered(pic, colour):
    pic.paint(lambda x, y: x in (0, pic.w - 1) or y in (0, pic.h - 1), colour)


# ---------------------------------------------------------------- the pictures

def stud():
    # A gold stud on a violet check, in place of a piece of a gold ornament.
    p = Picture(11, 11, checks((54, 18, 80), (104, 44, 136)))
    p.paint(diamond(5, 5, 4), rows_of((255, 214, 64), (206, 140, 0)))
    p.paint(diamond(5, 5, 1), flat((255, 255, 236)))
    return p


def card_one(variant):
    # The digit one in white on a blue card: a serif one, or a bold one in a ring.
    p = Picture(17, 17, slants((22, 66, 186), (62, 116, 240), 2))
    ink = flat(WHITE)
    if variant == 0:
        p.paint(box(8, 3, 9, 13), ink)
        p.paint(box(6, 3, 7, 4), ink)
        p.paint(box(5, 13, 12, 13), ink)
    else:
        p.paint(ring(8, 8, 6.2, 7.6), ink)
        p.paint(box(7, 4, 9, 12), ink)
        p.paint(box(5, 5, 6, 6), ink)
    return p


def board_face(variant):
    # A square face on navy scanlines, one smiling, one surprised.
    p = Picture(17, 17, rows_of((12, 24, 72), (44, 70, 146)))
    dark = flat((30, 10, 0))
    if variant == 0:
        p.paint(octagon(2, 2, 14, 14, 2), columns_of((255, 226, 90), (236, 194, 30)))
        p.paint(either(box(5, 5, 6, 7), box(10, 5, 11, 7)), dark)
        p.paint(either(box(5, 11, 11, 11), box(4, 10, 4, 10), box(12, 10, 12, 10)), dark)
    else:
        p.paint(octagon(2, 2, 14, 14, 3), columns_of((255, 170, 60), (226, 136, 24)))
        p.paint(either(box(4, 6, 6, 6), box(10, 6, 12, 6)), dark)
        p.paint(but_not(box(7, 9, 9, 12), box(8, 10, 8, 11)), dark)
    return p


def board_tile(variant):
    # An octagonal maroon tile on the board, with a pale cross or a pale ring.
    p = Picture(15, 15, flat((120, 84, 44)))
    p.paint(octagon(0, 0, 14, 14, 4), checks((122, 18, 40), (176, 54, 74)))
    pale = flat((244, 226, 204))
    if variant == 0:
        p.paint(either(box(6, 3, 8, 11), box(3, 6, 11, 8)), pale)
    else:
        p.paint(but_not(octagon(3, 3, 11, 11, 2), octagon(5, 5, 9, 9, 1)), pale)
    return p


def question_mark(variant):
    # A green diamond, or a green plus, outlined on a cream check.
    p = Picture(15, 15, checks((252, 242, 212), (222, 206, 164)))
    green = rows_of((22, 150, 60), (86, 206, 104))
    outline = flat((8, 58, 28))
    if variant == 0:
        p.paint(diamond(7, 7, 7), outline)
        p.paint(diamond(7, 7, 5), green)
    else:
        p.paint(either(box(4, 0, 10, 14), box(0, 4, 14, 10)), outline)
        p.paint(either(box(5, 1, 9, 13), box(1, 5, 13, 9)), green)
    return p


def new_game():
    p = Picture(61, 13, rows_of((255, 198, 226), (255, 244, 250)))
    ink = flat((84, 0, 70))
    centred(p, word("NEW GAME"), ink, dy=-1)
    p.paint(lambda x, y: y == 11 and 8 <= x <= 52 and x % 2 == 0, ink)
    return p


def label(w, h, text, background, edge, ink, sx=2, sy=2, gap=3, mark=None):
    p = Picture(w, h, background)
    bordered(p, flat(edge))
    mask = word(text, sx, sy, gap)
    if mark is not None:
        spacer = "...."
        mask = [m + spacer + r for m, r in zip(mark, mask)]
    centred(p, mask, flat(ink))
    return p


TICK = ["...........", "...........", ".........##", "........##.", ".......##..", "......##...",
        "##...##....", ".##.##.....", "..###......", "...#.......", "...........", "...........",
        "...........", "..........."]


def lower_label(background, edge, ink):
    # The lower rows of a label ending in E, over a bar.
    p = Picture(43, 9, background)
    mask = word("TINUE")[2:]
    p.stamp(mask, (43 - len(mask[0])) // 2, 0, flat(ink))
    p.paint(box(4, 7, 38, 7), flat(edge))
    return p


def menu(variant):
    # Three bars with clipped ends, white on dark green; highlighted on amber.
    if variant == 0:
        p = Picture(35, 27, slants((0, 78, 50), (24, 140, 86), 2))
        bar = flat(WHITE)
    else:
        p = Picture(35, 27, slants((214, 140, 0), (252, 196, 52), 2))
        bar = flat((40, 16, 0))
    for top in (6, 12, 18):
        p.paint(but_not(box(7, top, 27, top + 2), lambda x, y, t=top: x in (7, 27) and y in (t, t + 2)), bar)
    return p


def play_fill(hover):
    # Orange top and bottom borders, as the page draws the button, over a glossy fill in bands.
    if hover:
        orange, light, base = HOVER_ORANGE, (255, 254, 226), (255, 246, 170)
        stripe, shade = (255, 255, 212), (255, 236, 150)
    else:
        orange, light, base = PLAY_ORANGE, (255, 244, 176), (255, 222, 96)
        stripe, shade = (255, 238, 150), (250, 204, 72)
    p = Picture(21, 27, flat(base))
    p.paint(box(0, 2, 20, 8), flat(light))
    p.paint(box(0, 9, 20, 17), columns_of(base, stripe, 2))
    p.paint(box(0, 18, 20, 24), flat(shade))
    p.paint(lambda x, y: 3 <= y <= 7 and x - y in (2, 3, 10, 11), flat(base))
    p.paint(lambda x, y: y < 2 or y > 24, flat(orange))
    return p


def play_edge(w, h, orange, base, light, period):
    # A bevelled left edge: orange, deeper orange, a light rim, then yellow in thin bands.
    deeper = (orange[0] - 30, max(orange[1] - 40, 0), orange[2])
    p = Picture(w, h, lambda x, y: light if y % period == 0 else base)
    p.paint(lambda x, y: x == 0, flat(orange))
    p.paint(lambda x, y: x == 1, flat(deeper))
    p.paint(lambda x, y: x == 2, flat((255, 248, 204)))
    return p


def blue_mark():
    # A white T on a navy badge with pale corners.
    p = Picture(17, 17, flat((202, 206, 222)))
    p.paint(disc(8, 8, 8), checks((16, 24, 72), (48, 60, 122)))
    white = flat(WHITE)
    p.paint(either(box(3, 4, 13, 6), box(7, 4, 9, 13), box(5, 13, 11, 13)), white)
    return p


def start_tile(variant):
    # A dark purple tile in square rings with a white chevron pointing up, high or low.
    p = Picture(19, 19, squares((62, 10, 92), (112, 34, 150), 9, 9))
    top = 5 if variant == 0 else 8
    chevron = lambda x, y: 0 <= y - top - abs(x - 9) <= 1 and y - top <= 5
    p.paint(chevron, flat(WHITE))
    return p


def next_arrow(variant):
    # A magenta double chevron on a cream check; the second look has one broad chevron.
    p = Picture(15, 15, checks((244, 232, 222), (206, 190, 182)))
    ink = flat((176, 0, 110))
    if variant == 0:
        for left in (2, 7):
            p.paint(lambda x, y, l=left: 0 <= x - l - (7 - abs(y - 7)) + 4 <= 1 and abs(y - 7) <= 4, ink)
    else:
        p.paint(lambda x, y: 0 <= x - 3 - (7 - abs(y - 7)) + 3 <= 3 and abs(y - 7) <= 5, ink)
    return p


def home_icon():
    # A cream house outline with a door, on a red rounded square.
    p = Picture(23, 23, flat((40, 16, 16)))
    p.paint(octagon(0, 0, 22, 22, 3), rows_of((196, 30, 40), (150, 18, 28)))
    cream = flat((255, 240, 200))
    p.paint(lambda x, y: 0 <= y - 3 - abs(x - 11) <= 1 and 3 <= x <= 19, cream)
    p.paint(either(box(5, 11, 6, 19), box(16, 11, 17, 19), box(5, 18, 17, 19)), cream)
    p.paint(box(10, 14, 12, 19), flat((255, 196, 60)))
    p.paint(box(15, 4, 16, 7), cream)
    return p


def pictures():
    lilac_edge = (200, 240, 240)
    return {
        157: stud(),
        166: card_one(0),
        167: card_one(1),
        168: board_face(0),
        170: question_mark(0),
        171: new_game(),
        172: new_game(),
        173: question_mark(1),
        174: label(55, 19, "YES", columns_of((0, 90, 110), (0, 136, 156)), lilac_edge, WHITE),
        175: label(55, 19, "YES", columns_of((200, 56, 0), (232, 92, 12)), (255, 220, 120), WHITE),
        176: menu(0),
        177: menu(1),
        178: board_face(1),
        179: label(53, 17, "OK", rows_of((70, 30, 120), (108, 54, 166)), (196, 170, 255), WHITE, mark=TICK),
        180: label(53, 17, "OK", rows_of((170, 230, 40), (206, 252, 96)), (90, 140, 0), (20, 40, 20), mark=TICK),
        181: lower_label(checks((110, 30, 20), (156, 54, 32)), (255, 150, 60), WHITE),
        182: lower_label(checks((220, 40, 40), (252, 86, 62)), (255, 255, 255), (255, 240, 120)),
        183: play_fill(False),
        184: play_fill(True),
        187: Picture(8, 7, flat(MARKER_YELLOW)),
        188: blue_mark(),
        189: blue_mark(),
        190: board_tile(0),
        191: board_tile(1),
        192: start_tile(0),
        193: start_tile(1),
        194: next_arrow(0),
        195: next_arrow(1),
        988: home_icon(),
        996: play_edge(7, 25, PLAY_ORANGE_996, (252, 218, 88), (255, 238, 160), 4),
        997: play_edge(6, 25, PLAY_ORANGE_997, (255, 226, 104), (255, 242, 170), 3),
        998: play_edge(7, 23, PLAY_ORANGE, (255, 222, 96), (255, 240, 160), 3),
    }


# ---------------------------------------------------------------- digits: a squared segment face

# set: (ink, paper) as the readers see them
COLOURS = {
    2001: ((36, 35, 35), (255, 255, 255)),
    2003: ((18, 72, 106), (255, 255, 255)),
    2004: ((251, 251, 252), (0, 0, 0)),
    2005: ((251, 251, 252), (255, 0, 0)),
}

SEGMENTS = {
    "0": "abcdef", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
    "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg",
}


def segment_digit(ch, width, height, bar, stem, cut, flag):
    """A digit of straight bars bar rows thick and stems stem columns wide, its outer
    corners cut by cut pixels; the one is a stem with a flag flag columns wide."""
    if ch == "1":
        w = flag + stem
        ink = lambda x, y: x >= flag or y < bar
    else:
        w = width
        segs = SEGMENTS[ch]
        g0 = height // 2 - bar // 2
        g1 = g0 + bar - 1

        def ink(x, y):
            left, right = x < stem, x >= w - stem
            return (("a" in segs and y < bar) or ("d" in segs and y >= height - bar)
                    or ("g" in segs and g0 <= y <= g1)
                    or ("f" in segs and left and y <= g1) or ("b" in segs and right and y <= g1)
                    or ("e" in segs and left and y >= g0) or ("c" in segs and right and y >= g0))

    def corner(x, y):
        return min(x, w - 1 - x) + min(y, height - 1 - y) < cut

    return ["".join("#" if ink(x, y) and not corner(x, y) else "." for x in range(w)) for y in range(height)]


def face(chars, height, width, bar, stem, cut, flag):
    return {c: segment_digit(c, width, height, bar, stem, cut, flag) for c in chars}


# (set, height, digits); the characters are those of the built-in strips.
STRIPS = [
    (2001, 13, face("0123456789", 13, 7, 2, 2, 1, 2)),
    (2001, 10, face("0123456789", 10, 6, 1, 2, 0, 1)),
    (2001, 9, face("0123456789", 9, 5, 1, 1, 0, 1)),
    (2004, 13, face("12345", 13, 8, 2, 2, 1, 2)),
    (2004, 15, face("12345", 15, 10, 2, 3, 1, 2)),
    (2005, 17, face("012345", 17, 11, 3, 3, 2, 3)),
    (2003, 37, face("0123456789", 37, 22, 5, 6, 3, 5)),
]


def write_glyphs(folder):
    os.makedirs(folder, exist_ok=True)
    index = []
    for set_id, height, glyphs in STRIPS:
        ink, paper = COLOURS[set_id]
        spans, x = [], 2
        for c in sorted(glyphs):
            spans.append({"char": c, "left": x, "width": len(glyphs[c][0])})
            x += len(glyphs[c][0]) + 2

        def pixel(px, py, glyphs=glyphs, spans=spans, ink=ink, paper=paper, height=height):
            for s in spans:
                if s["left"] <= px < s["left"] + s["width"] and 1 <= py <= height:
                    return ink if glyphs[s["char"]][py - 1][px - s["left"]] == "#" else paper
            return paper

        name = f"{set_id}_{height}.bmp"
        write_bmp(os.path.join(folder, name), x, height + 2, pixel)
        index.append({"file": name, "glyphSet": set_id, "height": height, "ink": list(ink), "paper": list(paper),
                      "top": 1, "glyphs": spans})
    with open(os.path.join(folder, "glyphs.json"), "w") as f:
        json.dump(index, f, indent=1)
        f.write("\n")
    with open(os.path.join(folder, "glyphs.js"), "w") as f:
        f.write("// Generated by tools/make_look2.py: the digit pictures of this folder, as glyphs.json says.\n")
        f.write("window.ZenGlyphs = ")
        json.dump(index, f, indent=1)
        f.write(";\n")


# ---------------------------------------------------------------- checks

def mismatches(a, b, tolerance):
    return sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb)
               if any(abs(ca - cb) > tolerance for ca, cb in zip(pa, pb)))


def check_pictures(pics):
    """No built-in picture of the same size passes for a look 2 picture at tolerance 55
    with 15 % of its pixels allowed to differ; the flat marker is the one fixed picture."""
    built_in = {pid: read_bmp(os.path.join(BUILT_IN, f"{pid}.bmp")) for pid in SIZES}
    closest = []
    for pid, pic in sorted(pics.items()):
        assert (pic.w, pic.h) == SIZES[pid], pid
        assert (len(built_in[pid][0]), len(built_in[pid])) == SIZES[pid], pid
        if pid == 187:
            assert pic.px == built_in[187], "the marker patch is fixed by the reading"
            continue
        for other, reference in built_in.items():
            if SIZES[other] != SIZES[pid] or other == 187:
                continue
            share = mismatches(pic.px, reference, 55) / (pic.w * pic.h)
            assert share > 0.15, f"built-in {other} passes for look 2 picture {pid} ({share:.0%} differ)"
            closest.append((share, pid, other))
    share, pid, other = min(closest)
    print(f"pictures: fewest pixels apart at tolerance 55: {share:.0%} (look 2 {pid} against built-in {other})")


def score(a, b):
    """The reader's glyph score: shared ink, top-left corners together, over the larger ink."""
    ink_a = sum(map(sum, a))
    ink_b = sum(map(sum, b))
    shared = sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) if pa and pb)
    return 100 * shared // max(ink_a, ink_b, 1)


def strip_models(folder):
    """Per set, (character, cut glyph) from the strips of a glyph folder, in strip order."""
    with open(os.path.join(folder, "glyphs.json")) as f:
        index = json.load(f)
    models = {}
    for entry in index:
        pixels = read_bmp(os.path.join(folder, entry["file"]))
        ink = tuple(entry["ink"])
        cut = cut_glyphs([[p == ink for p in row] for row in pixels])
        glyphs = [[[c == "#" for c in row] for row in glyph] for glyph in cut]
        chars = [g["char"] for g in entry["glyphs"]]
        assert len(glyphs) == len(chars), f"{entry['file']}: {len(glyphs)} glyphs cut for {len(chars)} digits"
        models.setdefault(entry["glyphSet"], []).extend(zip(chars, glyphs))
    return models


def check_glyphs():
    """Every digit fills its height with ink in each column, is cut alone when digits
    stand two columns apart, scores below 100 against every other model of its set,
    and differs from the built-in digit of the same set and height."""
    for set_id, height, glyphs in STRIPS:
        for c, rows in glyphs.items():
            assert len(rows) == height and "#" in rows[0] and "#" in rows[-1], (set_id, height, c)
            assert all(any(r[x] == "#" for r in rows) for x in range(len(rows[0]))), (set_id, height, c)
    ours = strip_models(os.path.join(OUT, "glyphs"))
    theirs = strip_models(os.path.join(BUILT_IN, "glyphs"))
    for set_id, models in ours.items():
        worst = 0
        for i, (c, glyph) in enumerate(models):
            for j, (other, model) in enumerate(models):
                if i != j:
                    worst = max(worst, score(glyph, model))
            assert all(g != glyph for _, g in theirs[set_id]), f"set {set_id}: '{c}' is a built-in digit"
            assert max(score(glyph, m) for k, (_, m) in enumerate(models) if k != i) < 100, (set_id, c)
        best_built_in = max(score(g, m) for _, g in models for _, m in theirs[set_id])
        print(f"glyph set {set_id}: {len(models)} digits; closest other digit scores {worst}; "
              f"closest built-in model scores {best_built_in}")


def main():
    os.makedirs(OUT, exist_ok=True)
    pics = pictures()
    for pid, pic in sorted(pics.items()):
        write_bmp(os.path.join(OUT, f"{pid}.bmp"), pic.w, pic.h, pic.pixel)
    write_glyphs(os.path.join(OUT, "glyphs"))
    check_pictures(pics)
    check_glyphs()


if __name__ == "__main__":
    main()
