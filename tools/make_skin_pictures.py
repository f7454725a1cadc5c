#!/usr/bin/env python3
"""Draws the skin pictures into res/<id>.bmp: the main window's background (156),
the button faces (138 to 155 and 159 to 164), the hint marker (158) and the
icons (128, 133, 134). Deterministic: run it again and the files come out byte
for byte the same. The lettering comes from the pixel fonts defined below.

    python3 tools/make_skin_pictures.py [output folder, default res/]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bmp import write_bmp  # noqa: E402

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")

WHITE = (255, 255, 255)

# --- Pixel fonts ----------------------------------------------------------------
# Button lettering: single strokes, thickened sideways when drawn. Every glyph is
# 11 rows; row 8 is the baseline, rows 9 and 10 hold descenders. Horizontal gaps
# are at least two pixels so the thickening keeps them open.
BUTTON_FONT = {
    "A": [".###.", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "#...#"],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#....", "#....", "#...#", ".###."],
    "E": ["#####", "#....", "#....", "#....", "####.", "#....", "#....", "#....", "#####"],
    "H": ["#...#", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "#...#"],
    "P": ["####.", "#...#", "#...#", "#...#", "####.", "#....", "#....", "#....", "#...."],
    "S": [".###.", "#...#", "#....", "#....", ".###.", "....#", "....#", "#...#", ".###."],
    "a": [".....", ".....", ".....", ".###.", "....#", ".####", "#...#", "#...#", ".####"],
    "d": ["....#", "....#", "....#", ".####", "#...#", "#...#", "#...#", "#...#", ".####"],
    "e": [".....", ".....", ".....", ".###.", "#...#", "#####", "#....", "#....", ".###."],
    "h": ["#....", "#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#", "#...#"],
    "i": [".", "#", ".", "#", "#", "#", "#", "#", "#"],
    "l": ["#", "#", "#", "#", "#", "#", "#", "#", "#"],
    "n": [".....", ".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".....", ".###.", "#...#", "#...#", "#...#", "#...#", ".###."],
    "p": [".....", ".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#", "####.", "#....", "#...."],
    "s": [".....", ".....", ".....", ".####", "#....", ".###.", "....#", "....#", "####."],
    "t": ["....", ".#..", ".#..", "####", ".#..", ".#..", ".#..", ".#..", "..##"],
    "u": [".....", ".....", ".....", "#...#", "#...#", "#...#", "#...#", "#...#", ".####"],
    "w": [".......", ".......", ".......", "#.....#", "#.....#", "#..#..#", "#..#..#", "#..#..#",
          ".##.##."],
    "x": [".....", ".....", ".....", "#...#", "#...#", ".###.", ".###.", "#...#", "#...#"],
    "y": [".....", ".....", ".....", "#...#", "#...#", "#...#", "#...#", "#...#", ".####", "....#",
          ".###."],
    " ": ["..."],
}

# Frame labels: plain 5 x 7 capitals.
LABEL_FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
}


def glyph_pixels(font, ch, bold):
    """The lit pixels of one glyph as (x, y) and its advance."""
    rows = font[ch]
    width = max(len(r) for r in rows)
    lit = set()
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c == "#":
                lit.add((x, y))
                if bold:
                    lit.add((x + 1, y))
    return lit, width + (1 if bold else 0)


def text_pixels(font, text, bold, spacing):
    """The lit pixels of a line of text, from (0, 0), and its width."""
    lit = set()
    x = 0
    for i, ch in enumerate(text):
        pixels, advance = glyph_pixels(font, ch, bold)
        lit.update((x + gx, gy) for gx, gy in pixels)
        x += advance + (spacing if i + 1 < len(text) else 0)
    return lit, x


# --- Canvas ---------------------------------------------------------------------
def mix(a, b, t):
    """a blended towards b by t in [0, 1]."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Canvas:
    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.px = [[fill] * width for _ in range(height)]

    def get(self, x, y):
        return self.px[y][x]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.width and 0 <= y < self.height and alpha > 0:
            self.px[y][x] = mix(self.px[y][x], colour, alpha)

    def fill_rect(self, l, t, r, b, colour):
        for y in range(t, b + 1):
            for x in range(l, r + 1):
                self.set(x, y, colour)

    def gradient_rect(self, l, t, r, b, top, bottom):
        for y in range(t, b + 1):
            c = mix(top, bottom, (y - t) / max(1, b - t))
            for x in range(l, r + 1):
                self.set(x, y, c)

    def frame(self, l, t, r, b, colour):
        for x in range(l, r + 1):
            self.set(x, t, colour)
            self.set(x, b, colour)
        for y in range(t, b + 1):
            self.set(l, y, colour)
            self.set(r, y, colour)

    def bevel(self, l, t, r, b, top_left, bottom_right):
        for x in range(l, r + 1):
            self.set(x, t, top_left)
            self.set(x, b, bottom_right)
        for y in range(t + 1, b):
            self.set(l, y, top_left)
            self.set(r, y, bottom_right)

    def round_rect(self, l, t, r, b, fill, border, radius):
        """A filled rectangle with a one-pixel border and cut corners of `radius`."""
        def inside(x, y, inset):
            cl, ct, cr, cb = l + inset, t + inset, r - inset, b - inset
            rad = radius - inset
            if x < cl or x > cr or y < ct or y > cb:
                return False
            dx = max(cl + rad - x, 0, x - (cr - rad))
            dy = max(ct + rad - y, 0, y - (cb - rad))
            return dx * dx + dy * dy <= rad * rad + rad
        for y in range(t, b + 1):
            for x in range(l, r + 1):
                if inside(x, y, 1):
                    self.set(x, y, fill)
                elif inside(x, y, 0):
                    self.set(x, y, border)

    def text(self, font, text, x, y, colour, bold=False, spacing=1, outline=None, shadow=None):
        lit, _ = text_pixels(font, text, bold, spacing)
        if outline:
            for gx, gy in lit:
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        if (gx + dx, gy + dy) not in lit:
                            self.set(x + gx + dx, y + gy + dy, outline)
        if shadow:
            for gx, gy in lit:
                if (gx + 1, gy + 1) not in lit:
                    self.set(x + gx + 1, y + gy + 1, shadow)
        for gx, gy in lit:
            self.set(x + gx, y + gy, colour)

    def write(self, folder, pid):
        write_bmp(os.path.join(folder, f"{pid}.bmp"), self.width, self.height, self.get)


def coverage(inside, x, y, n=4):
    """Share of the n x n sample points of pixel (x, y) for which inside(px, py) holds."""
    hits = 0
    for sy in range(n):
        for sx in range(n):
            if inside(x + (sx + 0.5) / n, y + (sy + 0.5) / n):
                hits += 1
    return hits / (n * n)


def sparkle(canvas, cx, cy, arm, centre, glow):
    """A small four-pointed star of five by five pixels centred on (cx, cy)."""
    for d in (1, 2):
        for dx, dy in ((d, 0), (-d, 0), (0, d), (0, -d)):
            canvas.set(cx + dx, cy + dy, arm if d == 1 else glow)
    for dx, dy in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
        canvas.blend(cx + dx, cy + dy, glow, 0.45)
    canvas.set(cx, cy, centre)


# --- Button faces (96 x 33) -----------------------------------------------------
BUTTON_W, BUTTON_H = 96, 33
WELL = (14, 24, 56)
BUTTON_EDGE = (22, 44, 110)
STAR_BAND = (58, 98, 186)
STAR_BAND_LOW = (44, 80, 164)
STAR_ARM = (255, 214, 84)
STAR_CENTRE = (255, 246, 200)
STAR_GLOW = (214, 170, 70)
FACE_TOP = (214, 234, 253)
FACE_BOTTOM = (168, 204, 244)
FACE_EDGE = (36, 66, 148)
BAND = 7

LETTER_BLUE = (22, 64, 182)
LETTER_BLUE_SHADOW = (236, 244, 255)
LETTER_YELLOW = (255, 224, 46)
LETTER_YELLOW_OUTLINE = (24, 44, 120)
LETTER_GREY = (146, 152, 164)
LETTER_GREY_SHADOW = (238, 243, 250)

CAPTIONS = {
    "Autoplay": (150, 151, 152, 164),
    "Stop": (153, 154, 155, 159),
    "Play Hint": (144, 145, 146, 162),
    "Show Hint": (147, 148, 149, 163),
    "Collapse": (138, 139, 140, 160),
    "Expand": (141, 142, 143, 161),
}


def star_positions(start, end, count):
    return [start + round(i * (end - start) / (count - 1)) for i in range(count)]


def button_face(caption, look):
    c = Canvas(BUTTON_W, BUTTON_H, WELL)
    pressed = look == "pressed"
    # Rounded outer edge against the dark well the button sits in.
    c.round_rect(0, 0, BUTTON_W - 1, BUTTON_H - 1, STAR_BAND, BUTTON_EDGE, 4)
    for y in range(1, BUTTON_H - 1):
        band = mix(STAR_BAND, STAR_BAND_LOW, y / (BUTTON_H - 1))
        for x in range(1, BUTTON_W - 1):
            if c.get(x, y) == STAR_BAND:
                c.set(x, y, band)
    # The face inside the band of stars.
    l, t, r, b = BAND + 1, BAND + 1, BUTTON_W - BAND - 2, BUTTON_H - BAND - 2
    top, bottom = (FACE_BOTTOM, FACE_TOP) if pressed else (FACE_TOP, FACE_BOTTOM)
    c.gradient_rect(l, t, r, b, top, bottom)
    c.frame(l - 1, t - 1, r + 1, b + 1, FACE_EDGE)
    if pressed:
        c.bevel(l, t, r, b, mix(FACE_EDGE, FACE_BOTTOM, 0.55), mix(FACE_TOP, WHITE, 0.3))
    else:
        c.bevel(l, t, r, b, mix(FACE_TOP, WHITE, 0.6), mix(FACE_BOTTOM, FACE_EDGE, 0.35))
    centre = (BAND - 1) // 2 + 1
    xs = star_positions(centre, BUTTON_W - 1 - centre, 11)
    ys = star_positions(centre, BUTTON_H - 1 - centre, 3)
    for x in xs:
        sparkle(c, x, centre, STAR_ARM, STAR_CENTRE, STAR_GLOW)
        sparkle(c, x, BUTTON_H - 1 - centre, STAR_ARM, STAR_CENTRE, STAR_GLOW)
    for y in ys[1:-1]:
        sparkle(c, centre, y, STAR_ARM, STAR_CENTRE, STAR_GLOW)
        sparkle(c, BUTTON_W - 1 - centre, y, STAR_ARM, STAR_CENTRE, STAR_GLOW)
    # Lettering, centred on the face; descenders hang below the centred cap height.
    _, width = text_pixels(BUTTON_FONT, caption, True, 1)
    x = l + (r - l + 1 - width) // 2
    y = t + (b - t + 1 - 9) // 2
    if pressed:
        x, y = x + 1, y + 1
    if look == "normal":
        c.text(BUTTON_FONT, caption, x, y, LETTER_BLUE, bold=True, shadow=LETTER_BLUE_SHADOW)
    elif look == "disabled":
        c.text(BUTTON_FONT, caption, x, y, LETTER_GREY, bold=True, shadow=LETTER_GREY_SHADOW)
    else:
        c.text(BUTTON_FONT, caption, x, y, LETTER_YELLOW, bold=True, outline=LETTER_YELLOW_OUTLINE)
    return c


# --- Background (227 x 328) -----------------------------------------------------
BACK_TOP = (40, 68, 138)
BACK_BOTTOM = (20, 36, 86)
BACK_LIGHT = (92, 124, 196)
BACK_DARK = (8, 14, 38)
FRAME_LINE = (136, 170, 226)
SCREEN = (16, 26, 54)
SCREEN_EDGE = (6, 10, 26)
LABEL = (255, 214, 84)
TAB = (14, 26, 66)
BAND_FILL = (224, 234, 248)
FIELD_FILL = (232, 238, 248)
FIELD_DARK = (60, 82, 130)
FIELD_LIGHT = (250, 252, 255)
BAR_TOP = (176, 194, 226)
BAR_BOTTOM = (142, 164, 206)

PANEL = (8, 11, 211, 178)
BUTTONS = ((11, 234), (11, 269), (120, 234), (120, 269))


def label_tab(c, text, cx, top):
    """A dark tab with the label in gold, centred on x = cx, 9 rows from `top`."""
    _, width = text_pixels(LABEL_FONT, text, False, 2)
    l = cx - width // 2 - 5
    r = l + width + 9
    c.round_rect(l, top, r, top + 8, TAB, FRAME_LINE, 2)
    c.text(LABEL_FONT, text, l + 5, top + 1, LABEL, spacing=2)


def background():
    w, h = 227, 328
    c = Canvas(w, h, BACK_TOP)
    c.gradient_rect(0, 0, w - 1, h - 1, BACK_TOP, BACK_BOTTOM)
    c.bevel(0, 0, w - 1, h - 1, BACK_LIGHT, BACK_DARK)

    # DISPLAY: a frame around the panel, its label on the top edge.
    px, py, pw, ph = PANEL
    c.frame(px - 4, py - 5, px + pw + 3, py + ph + 2, FRAME_LINE)
    c.fill_rect(px, py, px + pw - 1, py + ph - 1, SCREEN)
    c.bevel(px - 1, py - 1, px + pw, py + ph, SCREEN_EDGE, BACK_LIGHT)
    label_tab(c, "DISPLAY", w // 2, 2)

    # STATS: a light band under the frame for the counters, labelled by a tab.
    c.round_rect(4, 195, w - 5, 222, BAND_FILL, FRAME_LINE, 3)
    label_tab(c, "STATS", w // 2, 191)

    # The four button frames: a sunken ring round each 96 x 33 button.
    for bx, by in BUTTONS:
        c.fill_rect(bx, by, bx + BUTTON_W - 1, by + BUTTON_H - 1, WELL)
        c.bevel(bx - 1, by - 1, bx + BUTTON_W, by + BUTTON_H, BACK_DARK, BACK_LIGHT)

    # Status bar: two sunken fields, the message on the left and the clock on the right.
    c.gradient_rect(1, 305, w - 2, h - 2, BAR_TOP, BAR_BOTTOM)
    for x in range(1, w - 1):
        c.set(x, 305, BACK_DARK)
        c.set(x, 306, BACK_LIGHT)
    for l, r in ((5, 156), (164, w - 4)):
        c.fill_rect(l, 308, r, h - 4, FIELD_FILL)
        c.bevel(l - 1, 307, r + 1, h - 3, FIELD_DARK, FIELD_LIGHT)
    return c


# --- Hint marker (23 x 23) ------------------------------------------------------
GEM_OUTLINE = (70, 6, 16)
GEM_TABLE = (232, 36, 48)
GEM_LIGHT = (252, 108, 112)
GEM_DARK = (168, 10, 28)
GEM_DEEP = (120, 4, 20)
GEM_SHINE = (255, 214, 218)


def octagon(cx, cy, radius):
    """inside(x, y) for a regular octagon with flat sides, centred on (cx, cy)."""
    diag = radius * 1.41421356
    def inside(x, y):
        dx, dy = abs(x - cx), abs(y - cy)
        return dx <= radius and dy <= radius and dx + dy <= diag
    return inside


def gem(c, ox, oy, size):
    """A red cut gem with a dark outline, size x size pixels from (ox, oy), on what is there."""
    half = size / 2.0
    cx, cy = ox + half, oy + half
    outer = octagon(cx, cy, half)
    table = octagon(cx, cy, half * 0.48)
    inside = {}
    for y in range(oy, oy + size):
        for x in range(ox, ox + size):
            inside[(x, y)] = coverage(outer, x, y) >= 0.5
    light = math.atan2(-1.0, -1.2)
    for (x, y), on in inside.items():
        if not on:
            continue
        edge = any(not inside.get((x + dx, y + dy), False) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        if edge:
            c.set(x, y, GEM_OUTLINE)
            continue
        # Sixteen crown facets round the table, each shaded by how it faces the light.
        fx, fy = x + 0.5 - cx, y + 0.5 - cy
        sector = math.floor(math.atan2(fy, fx) / (math.pi / 8) + 0.5)
        shade = math.cos(sector * math.pi / 8 - light) * (0.9 if sector % 2 else 1.0)
        crown = mix(GEM_TABLE, GEM_LIGHT, shade) if shade > 0 else mix(GEM_TABLE, GEM_DEEP, -shade)
        t = coverage(table, x, y)
        colour = mix(crown, GEM_TABLE, t)
        c.set(x, y, mix(colour, GEM_DARK, 0.4) if 0 < t < 1 else colour)
    # A soft shine on the table's upper left.
    sx, sy = cx - half * 0.2, cy - half * 0.22
    for y in range(oy, oy + size):
        for x in range(ox, ox + size):
            d = ((x + 0.5 - sx) ** 2 + (y + 0.5 - sy) ** 2) ** 0.5
            if inside[(x, y)] and d < half * 0.24 and c.get(x, y) != GEM_OUTLINE:
                c.blend(x, y, GEM_SHINE, 0.9 * (1 - d / (half * 0.24)))


def hint_marker():
    c = Canvas(23, 23, WHITE)
    gem(c, 0, 0, 23)
    return c


# --- Icons ----------------------------------------------------------------------
def program_icon():
    c = Canvas(32, 32, WHITE)
    c.round_rect(0, 0, 31, 31, BACK_TOP, BACK_DARK, 6)
    for y in range(1, 31):
        for x in range(1, 31):
            if c.get(x, y) == BACK_TOP:
                c.set(x, y, mix(BACK_LIGHT, BACK_BOTTOM, y / 30))
    gem(c, 7, 8, 19)
    sparkle(c, 6, 6, STAR_ARM, STAR_CENTRE, STAR_GLOW)
    sparkle(c, 26, 25, STAR_ARM, STAR_CENTRE, STAR_GLOW)
    return c


PLAY_RED = (214, 28, 36)
PLAY_LIGHT = (252, 110, 104)
PLAY_OUTLINE = (110, 8, 16)


def outlined(c, lit, outline, fill):
    """Paints the pixel set `lit`: its border in `outline`, the rest by fill(x, y)."""
    for x, y in lit:
        edge = any((x + dx, y + dy) not in lit for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        c.set(x, y, outline if edge else fill(x, y))


def play_icon():
    c = Canvas(16, 16, WHITE)
    # Triangle (3, 1), (3, 15), (14.5, 8) pointing right.
    def inside(x, y):
        return x >= 3 and abs(y - 8) <= (14.5 - x) * 7 / 11.5
    lit = {(x, y) for y in range(16) for x in range(16) if coverage(inside, x, y) >= 0.5}
    outlined(c, lit, PLAY_OUTLINE, lambda x, y: mix(PLAY_LIGHT, PLAY_RED, min(1, max(0, (y - 3) / 7))))
    return c


FOLDER_BACK = (214, 166, 58)
FOLDER_FRONT = (254, 220, 112)
FOLDER_FRONT_LOW = (236, 184, 66)
FOLDER_OUTLINE = (120, 80, 14)
PAPER = (250, 250, 242)
PAPER_EDGE = (150, 150, 140)


def folder_icon():
    c = Canvas(16, 16, WHITE)
    # The back of the folder with its tab, and a sheet of paper in it.
    c.fill_rect(0, 4, 12, 14, FOLDER_BACK)
    c.frame(0, 4, 12, 14, FOLDER_OUTLINE)
    c.fill_rect(1, 3, 4, 3, FOLDER_BACK)
    for x in range(1, 5):
        c.set(x, 2, FOLDER_OUTLINE)
    c.set(0, 3, FOLDER_OUTLINE)
    c.set(5, 3, FOLDER_OUTLINE)
    c.fill_rect(3, 5, 10, 8, PAPER)
    c.frame(3, 5, 10, 9, PAPER_EDGE)
    # The front flap, opened towards the viewer: a parallelogram leaning left.
    lit = set()
    for y in range(8, 15):
        shift = (y - 8) // 2
        lit.update((x, y) for x in range(3 - shift, 16 - shift))
    outlined(c, lit, FOLDER_OUTLINE, lambda x, y: mix(FOLDER_FRONT, FOLDER_FRONT_LOW, (y - 9) / 4))
    return c


def pictures():
    out = {156: background(), 158: hint_marker(), 128: program_icon(), 133: play_icon(),
           134: folder_icon()}
    looks = ("normal", "hover", "pressed", "disabled")
    for caption, ids in CAPTIONS.items():
        for look, pid in zip(looks, ids):
            out[pid] = button_face(caption, look)
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else RES
    os.makedirs(folder, exist_ok=True)
    for pid, canvas in sorted(pictures().items()):
        canvas.write(folder, pid)


if __name__ == "__main__":
    main()
