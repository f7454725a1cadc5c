#!/usr/bin/python3
"""A player new to Zentaro teaches it the practice game's second look by letting it watch a few games, end
to end with real input, and every teaching action is counted.

    teach_by_watching.py --zentaro PROGRAM --out FOLDER [--games N] [--seed N] [--most-actions N]

Run it inside a D-Bus session of its own (dbus-run-session) on an X display with a window manager (the test
run's, scripts/with-x.sh). Chromium shows practice/index.html?look=2 and Zentaro starts with settings and data
of this run's own; Zentaro's widgets are found over AT-SPI by their accessible names and worked with XTest's
pointer and keys only, as a player works them. The teaching window opens from the Options menu and watches
while a scripted player plays the page (not counted); then the player teaches each group of screens it kept,
deciding which screen a group shows by finding look 2's anchor pictures on the canvas and reading the digits
Zentaro shows by their shapes, and saves. It fails above --most-actions actions, or when the look saved does
not then play three games (scripts/practice.py --check). Pictures of what went wrong stay in FOLDER.
"""
import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import time
import traceback
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import practice  # noqa: E402  (the page, its layout, the browser and Zentaro as the practice run starts them)

import numpy  # noqa: E402
from gi.repository import GLib  # noqa: E402
from Xlib import X, XK, display as xdisplay  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

LAYOUT = practice.LAYOUT
LOOK = os.path.join(ROOT, "practice", "looks", "2")
TEACH_TITLE = "Teach the game's look"
TEACH_ENTRY = "Teach the game's look\u2026"
LOOK_NAME = "my-game"
# How long the player looks at a new screen before moving the pointer, and how long the pointer rests on
# what the player clicks, so that the watcher (a picture every 250 ms) keeps each screen as it comes and,
# on the end of the game, the Play button's lighter form under the pointer.
LOOK_S = 0.6
REST_S = 1.0
MOMENT_S = 20
# A picture of the look is on the canvas where its pixels are, but for the layout's thin frames and labels
# drawn over some of them: compared inside its outermost pixels, near-exactly.
PICTURE_MARGIN = 2
COLOUR_SLACK = 12
PICTURE_MISMATCH = 0.2
# Room a list's scroll bar may take along its right and bottom edges.
SCROLL_BAR = 18


def log(message):
    print(message, flush=True)


class Failed(Exception):
    pass


# ---------------------------------------------------------------- pictures: the look's, and the screen's

def read_bmp(path):
    """A 24-bit BMP as rows of RGB (numpy, height x width x 3)."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    bits, = struct.unpack_from("<H", data, 28)
    if bits != 24:
        raise Failed("%s is no 24-bit BMP" % path)
    stride = (width * 3 + 3) & ~3
    rows = numpy.frombuffer(data, numpy.uint8, stride * abs(height), offset).reshape(abs(height), stride)
    picture = rows[:, :width * 3].reshape(abs(height), width, 3)[:, :, ::-1]
    return picture[::-1] if height > 0 else picture


def write_png(path, rgb):
    rgb = numpy.ascontiguousarray(rgb, numpy.uint8)
    height, width = rgb.shape[:2]
    raw = b"".join(b"\0" + rgb[y].tobytes() for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def find_picture(shot, picture):
    """Where `picture` shows in `shot`, near-exactly: the top-left corners, best first."""
    h, w = picture.shape[:2]
    m = PICTURE_MARGIN if min(h, w) > 2 * PICTURE_MARGIN + 2 else 0
    inner = picture[m:h - m, m:w - m].astype(numpy.int16)
    ih, iw = inner.shape[:2]
    sh, sw = shot.shape[:2]
    if sh < h or sw < w:
        return []
    big = shot.astype(numpy.int16)
    # A few pixels spread over the picture pick the places worth comparing whole.
    samples = [(y, x) for y in (0, ih // 2, ih - 1) for x in (0, iw // 2, iw - 1)]
    votes = numpy.zeros((sh - h + 1, sw - w + 1), numpy.int16)
    for y, x in samples:
        window = big[m + y:m + y + sh - h + 1, m + x:m + x + sw - w + 1]
        votes += (numpy.abs(window - inner[y, x]).max(axis=2) <= COLOUR_SLACK)
    found = []
    for top, left in zip(*numpy.nonzero(votes >= len(samples) - 2)):
        part = big[top + m:top + m + ih, left + m:left + m + iw]
        apart = (numpy.abs(part - inner).max(axis=2) > COLOUR_SLACK).mean()
        if apart <= PICTURE_MISMATCH:
            found.append((apart, int(left), int(top)))
    return [(left, top) for _, left, top in sorted(found)]


class Look2:
    """Look 2's pictures and digits, as a player who knows the game's look recognises them."""

    def __init__(self):
        self.pictures = {int(name[:-4]): read_bmp(os.path.join(LOOK, name))
                         for name in os.listdir(LOOK) if name.endswith(".bmp")}
        with open(os.path.join(LOOK, "glyphs", "glyphs.json")) as f:
            strips = json.load(f)
        # Per glyph set, each digit's shape at each height: rows of ink (True) and paper, cut to its ink.
        self.digits = {}
        for strip in strips:
            sheet = read_bmp(os.path.join(LOOK, "glyphs", strip["file"]))
            paper = numpy.array(strip["paper"], numpy.int16)
            for glyph in strip["glyphs"]:
                cell = sheet[strip["top"]:strip["top"] + strip["height"], glyph["left"]:glyph["left"] + glyph["width"]]
                ink = numpy.abs(cell.astype(numpy.int16) - paper).max(axis=2) > 60
                self.digits.setdefault(strip["glyphSet"], []).append((glyph["char"], tight(ink)))

    def screen_of(self, shot):
        """The screen the picture shows: (kind, anchor id, its centre in the picture), or None."""
        for kind, screen in sorted(LAYOUT["screens"].items()):
            for anchor in screen["anchors"]:
                places = find_picture(shot, self.pictures[anchor])
                if places:
                    h, w = self.pictures[anchor].shape[:2]
                    left, top = places[0]
                    return int(kind), anchor, (left + w // 2, top + h // 2)
        return None

    def centre_of(self, shot, picture):
        places = find_picture(shot, self.pictures[picture])
        if not places:
            return None
        h, w = self.pictures[picture].shape[:2]
        return places[0][0] + w // 2, places[0][1] + h // 2

    def read_digits(self, strip, glyph_set, paper):
        """The digits of a strip that shows glyphs enlarged twice on `paper`, left to right."""
        ground = numpy.abs(strip.astype(numpy.int16) - numpy.array(paper, numpy.int16)).max(axis=2) <= 8
        rows, cols = numpy.nonzero(ground)
        if not len(rows):
            return ""
        # The strip is the paper's rectangle; inside it, whatever is not paper is ink.
        ink = ~ground[rows.min():rows.max() + 1, cols.min():cols.max() + 1]
        columns = ink.any(axis=0)
        text, x = "", 0
        while x < len(columns):
            if not columns[x]:
                x += 1
                continue
            start = x
            while x < len(columns) and columns[x]:
                x += 1
            # Drawn twice its size: every other pixel is the glyph.
            shape = tight(ink[:, start:x])[::2, ::2]
            best = min(((numpy.count_nonzero(shape != known) if shape.shape == known.shape else shape.size + known.size,
                         char) for char, known in self.digits[glyph_set]))
            if best[0] > shape.size // 10:
                raise Failed("a glyph of the %d strip is no digit of look 2 (%d pixels off %s)"
                             % (glyph_set, best[0], best[1]))
            text += best[1]
        return text


def tight(ink):
    rows = numpy.nonzero(ink.any(axis=1))[0]
    cols = numpy.nonzero(ink.any(axis=0))[0]
    if not len(rows):
        return ink[:0, :0]
    return ink[rows.min():rows.max() + 1, cols.min():cols.max() + 1]


# ---------------------------------------------------------------- the player's hands and eyes: XTest, X

class Hands:
    def __init__(self):
        self.display = xdisplay.Display()
        self.root = self.display.screen().root

    def move(self, point):
        xtest.fake_input(self.display, X.MotionNotify, x=int(point[0]), y=int(point[1]))
        self.display.sync()

    def click(self, point):
        self.move(point)
        time.sleep(0.15)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        self.display.sync()
        time.sleep(0.05)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()

    def key(self, name, with_control=False):
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        control = self.display.keysym_to_keycode(XK.XK_Control_L)
        if with_control:
            xtest.fake_input(self.display, X.KeyPress, control)
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        if with_control:
            xtest.fake_input(self.display, X.KeyRelease, control)
        self.display.sync()
        time.sleep(0.03)

    def grab(self, rect):
        """The screen's pixels in rect (left, top, width, height) as RGB rows."""
        left, top, width, height = rect
        image = self.root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        pixels = numpy.frombuffer(image.data, numpy.uint8).reshape(height, width, 4)
        return pixels[:, :, 2::-1].copy()


class Actions:
    """The teaching actions: each click, each key, each value typed into a field."""

    def __init__(self, hands):
        self.hands = hands
        self.count = 0

    def _told(self, what):
        self.count += 1
        log("action %d: %s" % (self.count, what))

    def click(self, point, what):
        self.hands.click(point)
        self._told("click %s at %d,%d" % (what, point[0], point[1]))

    def type(self, text, what):
        for c in text:
            self.hands.key(c)
        self._told("type %s into %s" % (text, what))

    def key(self, name, what, with_control=False):
        self.hands.key(name, with_control)
        self._told("key %s%s (%s)" % ("Ctrl+" if with_control else "", name, what))


# ---------------------------------------------------------------- Zentaro's widgets, over AT-SPI

def wait_for(what, probe, seconds=MOMENT_S):
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = probe()
        except GLib.Error:
            # A program busy teaching answers AT-SPI late: asked again.
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failed("waited %d s in vain for %s" % (seconds, what))
        time.sleep(0.1)


class Ui:
    def __init__(self):
        # Once the accessibility bus is up: pyatspi joins it as it is imported.
        import pyatspi
        from gi.repository import Atspi
        self.atspi = pyatspi
        self.no_cache = Atspi.Cache.NONE
        # Zentaro answers while it teaches a group only once that is done.
        Atspi.set_timeout(10000, 15000)

    def app(self):
        for app in self.atspi.Registry.getDesktop(0):
            if app is not None and app.name == "zentaro":
                # Asked afresh each time: no main loop here keeps a cache up to date.
                app.set_cache_mask(self.no_cache)
                return app
        return None

    def window(self, title):
        app = self.app()
        for window in app or []:
            if window is not None and window.name == title and self.showing(window):
                return window
        return None

    def showing(self, node):
        try:
            return node.getState().contains(self.atspi.STATE_SHOWING)
        except Exception:
            return False

    def enabled(self, node):
        return node.getState().contains(self.atspi.STATE_ENABLED)

    def selected(self, node):
        return node.getState().contains(self.atspi.STATE_SELECTED)

    def find(self, root, role=None, name=None, prefix=None, into_lists=False):
        """The first widget under root of that role and accessible name (or name's beginning)."""
        for node in self.walk(root, into_lists):
            if role and node.getRoleName() != role:
                continue
            if name is not None and node.name != name:
                continue
            if prefix is not None and not node.name.startswith(prefix):
                continue
            return node
        return None

    def walk(self, node, into_lists):
        yield node
        if not into_lists and node.getRoleName() in ("list", "table", "tree"):
            return
        for child in node:
            if child is not None:
                yield from self.walk(child, into_lists)

    def extents(self, node):
        e = node.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height

    def centre(self, node):
        x, y, w, h = self.extents(node)
        return x + w // 2, y + h // 2

    def text(self, node):
        """What a text field or label says: its text, else its description; None when neither tells."""
        try:
            return node.queryText().getText(0, -1)
        except NotImplementedError:
            return node.description or None

    def items(self, list_node):
        return [child for child in list_node if child is not None]


# ---------------------------------------------------------------- the page, played by its own account

class Page:
    """The practice page's account of each screen it shows, from Chromium's log."""

    def __init__(self, out):
        self.path = os.path.join(out, "chromium.log")
        self.offset = 0
        self.screens = []

    def read(self):
        with open(self.path, errors="replace") as f:
            f.seek(self.offset)
            for line in f:
                if "practice screen: " in line and line.endswith("\n"):
                    told = line[line.index("practice screen: ") + 17:].split('", source')[0]
                    self.screens.append(json.loads(told))
            self.offset = f.tell()
        return self.screens[-1] if self.screens else None


def play(page, hands, game_window, games, covered):
    """Plays the page by what it tells until `games` games have ended and Play is pressed after the last;
    `covered(point)` says what of Zentaro's covers a point of the screen, if anything does."""
    client = practice.client_rect(game_window)
    screen = wait_for("the page's first screen", page.read)
    clicks = 0
    while True:
        canvas = screen["canvas"]
        target = screen["targets"][0]
        point = (client[0] + canvas[0] + target[0], client[1] + canvas[1] + target[1])
        cover = covered(point)
        if cover:
            raise Failed("Zentaro's %s covers the game where the player clicks (%d, %d), on screen %s"
                         % (cover, point[0], point[1], json.dumps(screen)))
        time.sleep(LOOK_S)
        hands.move(point)
        time.sleep(REST_S)
        hands.click(point)
        clicks += 1
        told = screen["shown"]
        screen = wait_for("the page to answer the click at %d,%d on %s" % (point[0], point[1], json.dumps(screen)),
                          lambda: next((s for s in [page.read()] if s["shown"] > told), None), 10)
        if practice.page_misses(os.path.dirname(page.path)):
            raise Failed("the player missed: %s" % practice.page_misses(os.path.dirname(page.path)))
        if screen["game"] > games:
            return clicks


# ---------------------------------------------------------------- the walkthrough

class Walk:
    def __init__(self, options):
        self.options = options
        self.out = os.path.abspath(options.out)
        self.hands = Hands()
        self.actions = Actions(self.hands)
        self.ui = Ui()
        self.look = Look2()
        self.shots = 0

    def keep_shot(self, name, rgb):
        self.shots += 1
        path = os.path.join(self.out, "%02d-%s.png" % (self.shots, name))
        write_png(path, rgb)
        return path

    def teach_window(self):
        return wait_for("the teaching window", lambda: self.ui.window(TEACH_TITLE))

    def widget(self, root, what, **kind):
        return wait_for(what, lambda: self.ui.find(root, **kind))

    def button(self, root, caption):
        return self.widget(root, 'the button "%s"' % caption, role="push button", name=caption)

    def press(self, root, caption):
        node = self.button(root, caption)
        wait_for('"%s" to be enabled' % caption, lambda: self.ui.enabled(node))
        self.actions.click(self.ui.centre(node), '"%s"' % caption)

    def open_teaching(self, main):
        x, y, _, _ = self.ui.extents(main)
        self.actions.click((x + 20, y + 10), "the main window's Options menu")
        entry = self.widget(self.ui.app(), "the menu entry", role="menu item", name=TEACH_ENTRY, into_lists=True)
        wait_for("the Options menu to open", lambda: self.ui.showing(entry) and self.ui.extents(entry)[1] > y)
        self.actions.click(self.ui.centre(entry), '"%s"' % TEACH_ENTRY)
        return self.teach_window()

    def covered(self, point):
        app = self.ui.app()
        for window in app or []:
            if window is None or not self.ui.showing(window):
                continue
            x, y, w, h = self.ui.extents(window)
            if x <= point[0] < x + w and y <= point[1] < y + h:
                return 'window "%s" at %d,%d %dx%d' % (window.name, x, y, w, h)
        return None

    # ---- the canvas

    def canvas_view(self, teach):
        """The part of the canvas the player sees: (screen rect, the picture's point at its top-left)."""
        canvas = self.widget(teach, "the canvas", name="Game picture")
        view = self.widget(teach, "the canvas's view", name="Game picture view")
        cx, cy, cw, ch = self.ui.extents(canvas)
        vx, vy, vw, vh = self.ui.extents(view)
        left, top = max(cx, vx + 1), max(cy, vy + 1)
        right, bottom = min(cx + cw, vx + vw - 1), min(cy + ch, vy + vh - 1)
        for bar in self.ui.walk(view, False):
            if bar.getRoleName() == "scroll bar" and self.ui.showing(bar):
                bx, by, bw, bh = self.ui.extents(bar)
                if bw <= 0 or bh <= 0:
                    continue
                if bh > bw:
                    right = min(right, bx)
                else:
                    bottom = min(bottom, by)
        if right <= left or bottom <= top:
            raise Failed("the canvas shows nothing: canvas %s, view %s" % ((cx, cy, cw, ch), (vx, vy, vw, vh)))
        return (left, top, right - left, bottom - top), (left - cx, top - cy)

    def look_at_canvas(self, teach):
        """What the canvas shows, once it holds still: the picture seen, and where it is."""
        previous = None
        deadline = time.monotonic() + MOMENT_S
        while True:
            rect, corner = self.canvas_view(teach)
            shot = self.hands.grab(rect)
            if previous is not None and shot.shape == previous.shape and (shot == previous).all():
                return shot, rect, corner
            if time.monotonic() > deadline:
                return shot, rect, corner
            previous = shot
            time.sleep(0.3)

    # ---- what the guide says

    def guide(self, teach):
        return self.ui.text(self.widget(teach, "the guide", name="What is still needed"))

    @staticmethod
    def needs(guide):
        """Per screen name, what the guide says it still needs (lines), or None when all is needed."""
        if guide.startswith("Zentaro reads the game with its own pictures"):
            return None
        sections = {}
        for part in guide.split("\n\n"):
            if part.startswith("On the ") and " screen" in part:
                name = part[len("On the "):part.index(" screen")]
                sections[name] = [line.strip() for line in part.splitlines()[1:]]
        return sections

    # ---- one group of screens

    def combo(self, teach):
        # On Linux a combo box's accessible name is the text it shows; it is the window's one combo box.
        return self.widget(teach, "the screen kind's combo box", role="combo box")

    def choose_kind(self, teach, name):
        combo = self.combo(teach)
        if combo.name == name:
            return
        self.actions.click(self.ui.centre(combo), "the screen kind (it says %r)" % combo.name)
        item = wait_for("the screen kinds to show", lambda: next(
            (i for i in self.ui.items(self.ui.find(combo, role="list", into_lists=True))
             if i.name == name and self.ui.showing(i) and self.ui.extents(i)[2] > 0 and self.ui.extents(i)[1] > 0),
            None))
        self.actions.click(self.ui.centre(item), "the screen kind %r" % name)
        wait_for("the combo box to say %r" % name, lambda: self.combo(teach).name == name)

    def select_picture(self, teach, picture):
        """Selects a picture in the list of the screen's pictures."""
        def pictures():
            return self.widget(teach, "the list of the screen's pictures", role="list", name="Its pictures")
        index = next((n for n, item in enumerate(self.ui.items(pictures())) if item.name.startswith("%d " % picture)),
                     None)
        if index is None:
            raise Failed("no picture %d in the list of the screen's pictures" % picture)
        self.actions.click(self.in_sight(pictures, index), "picture %d in the list" % picture)
        wait_for("picture %d to be selected" % picture, lambda: self.ui.selected(self.ui.items(pictures())[index]))

    def read_number(self, teach, number, glyph_set):
        strip = self.ui.find(teach, name="%s digits" % number)
        if strip is None:
            raise Failed('no "%s digits" beside the number' % number)
        x, y, w, h = self.ui.extents(strip)
        if w <= 0 or h <= 0:
            return ""
        picture = self.hands.grab((x, y, w, h))
        try:
            return self.look.read_digits(picture, glyph_set, LAYOUT["numbers"][number]["paper"])
        except Failed:
            self.keep_shot("%s-digits" % number, picture)
            raise

    def collected(self, teach):
        return self.widget(teach, "the collected screens", role="list", name="Collected screens")

    def in_sight(self, find_list, index):
        """Where the player clicks an item of a list: on the middle of as much of it as the list shows (an
        item reaches past a list narrower than its text), once the list's scroll bar has brought some of it
        into sight. `find_list` finds the list afresh."""
        for _ in range(20):
            box = find_list()
            lx, ly, lw, lh = self.ui.extents(box)
            x, y, w, h = self.ui.extents(self.ui.items(box)[index])
            # Inside the list's frame, and clear of a scroll bar along its right or bottom edge.
            left, right = max(x, lx + 2), min(x + w, lx + lw - SCROLL_BAR)
            top, bottom = max(y, ly + 2), min(y + h, ly + lh - SCROLL_BAR)
            if right - left >= 4 and bottom - top >= 4:
                return (left + right) // 2, (top + bottom) // 2
            if x >= right:
                self.actions.click((lx + lw - 10, ly + lh - 9), "the right arrow of the %r scroll bar" % box.name)
            else:
                self.actions.click((lx + lw - 9, ly + lh - 10 - SCROLL_BAR), "the down arrow of the %r scroll bar"
                                   % box.name)
            time.sleep(0.2)
        raise Failed("item %d of %r never came into sight" % (index + 1, find_list().name))

    def teach_group(self, teach, index, item):
        log("== group %d: %s" % (index + 1, item.name))
        # The group shown already (the first, as watching stops) needs no click.
        if not self.ui.selected(item):
            self.actions.click(self.in_sight(lambda: self.collected(teach), index), "the group %r" % item.name)
            wait_for("the group to be selected", lambda: self.ui.selected(item))
        shot, rect, corner = self.look_at_canvas(teach)
        seen = self.look.screen_of(shot)
        # What the player saw of each group, for whoever reads the run.
        path = self.keep_shot("group-%d" % (index + 1), shot)
        if not seen:
            raise Failed("the canvas shows no screen of look 2 for group %r (%s)" % (item.name, path))
        kind, anchor, centre = seen
        screen = LAYOUT["screens"][str(kind)]
        name = screen["name"]
        log("the canvas shows the %s screen: anchor %d at %d,%d" % (name, anchor, centre[0] + corner[0],
                                                                      centre[1] + corner[1]))
        needs = self.needs(self.guide(teach))
        if needs is not None and name not in needs:
            log("the guide needs nothing of the %s screen: skipped" % name)
            return
        self.choose_kind(teach, name)
        proposal = self.ui.text(self.widget(teach, "the proposal", name="Proposal"))
        if proposal is None:
            raise Failed('the label "Proposal" tells no text over AT-SPI (neither a text nor a description)')
        if proposal != "Zentaro reads this picture as the %s screen." % name:
            log("the proposal says: %s" % proposal)
            self.actions.click((rect[0] + centre[0], rect[1] + centre[1]), "the anchor %d on the canvas" % anchor)
        if kind == 4 and anchor != 998 and needs is not None and "183" in self.guide(teach):
            # The fill shows with the 998 edge only: on to a screen of the group that shows it.
            for _ in range(self.group_size(teach)):
                self.press(teach, "Next screen")
                time.sleep(0.3)
                shot, rect, corner = self.look_at_canvas(teach)
                seen = self.look.screen_of(shot)
                if seen and seen[1] == 998:
                    anchor = 998
                    break
        if anchor == 998:
            fill = self.look.centre_of(shot, 183)
            if fill is None:
                raise Failed("the end of the game with the 998 edge shows no fill 183")
            self.select_picture(teach, 183)
            self.actions.click((rect[0] + fill[0], rect[1] + fill[1]), "the fill 183 on the canvas")
        for number in screen.get("numbers", []):
            digits = self.read_number(teach, number, LAYOUT["numbers"][number]["glyphSet"])
            if not digits:
                continue
            log("the %s shows the digits %s" % (number, digits))
            field = self.widget(teach, "the %s field" % number, role="text", name=number)
            self.actions.click(self.ui.centre(field), "the %s field" % number)
            if self.ui.text(field):
                self.actions.key("a", "select what the field holds", with_control=True)
            self.actions.type(digits, "the %s field" % number)
        report = self.widget(teach, "the report", name="Report")
        before = self.ui.text(report)
        self.press(teach, "Teach these screens")
        pressed = time.monotonic()
        wait_for("the report of the teaching", lambda: self.ui.text(report) != before or self.replace_question(), 60)
        log("taught in %.1f s" % (time.monotonic() - pressed))
        question = self.replace_question()
        if question:
            self.press(question, "Keep the taught ones")
        log("report: " + self.ui.text(report).strip().replace("\n", "\n        "))

    def group_size(self, teach):
        """How many screens the group shown holds, as the label beside its arrows says."""
        label = self.ui.find(teach, role="label", prefix="screen ")
        # A label without a name of its own is named by its text.
        text = (label.name or "") if label is not None else ""
        try:
            return int(text.split(" of ")[1])
        except (IndexError, ValueError):
            return 1

    def watching_window(self):
        """The window that says it watches, however small it has made itself."""
        for window in self.ui.app() or []:
            if window is not None and self.ui.showing(window) and self.ui.find(
                    window, role="label", prefix="Watching you play"):
                return window
        return None

    def replace_question(self):
        return self.ui.window("Replace taught pictures?")

    def run(self):
        options = self.options
        started = time.monotonic()
        log("practice game: look 2, seed %d" % options.seed)
        game_window = wait_for("the practice game's window", lambda: practice.find_window(practice.PAGE_TITLE), 60)
        wait_for("the page to start", lambda: "game 1" in practice.window_title(game_window), 60)
        main = wait_for("Zentaro's window", lambda: next(
            (w for w in self.ui.app() or [] if w is not None and w.name.startswith("Zentaro")), None))
        # Zentaro found the browser's window, and not the game in it: it does not know this look.
        wait_for("Zentaro to search the game's window", self.searching, 30)

        teach = self.open_teaching(main)
        self.press(teach, "Watch me play")
        watching = wait_for("the watching window", lambda: self.watching_window())
        log("watching window at %d,%d, %dx%d" % self.ui.extents(watching))
        page = Page(self.out)
        clicks = play(page, self.hands, game_window, options.games, self.covered)
        state = practice.page_state(practice.window_title(game_window))
        watching = self.watching_window()
        kept = self.ui.find(watching, role="label", prefix="Watching you play")
        log("played %d games with %d clicks (not counted), missed %d; %s"
            % (state["ended"], clicks, state["misses"], kept.name))
        self.press(watching, "Stop watching")
        teach = self.teach_window()
        def groups():
            return self.ui.items(self.collected(teach))
        log("collected: %s" % "; ".join(item.name for item in wait_for("the collected screens", groups)))
        index = 0
        # The list is asked afresh for each group: teaching one may name the screens of others.
        while index < len(groups()):
            item = groups()[index]
            guide = self.guide(teach)
            if guide.startswith("Nothing is missing"):
                break
            needs = self.needs(guide)
            named = item.name.split(", ", 1)[1] if ", " in item.name else None
            if needs is not None and named and named not in needs:
                log("== group %d: %s: the guide needs nothing of the %s screen: skipped" % (index + 1, item.name,
                                                                                         named))
            else:
                self.teach_group(teach, index, item)
            index += 1

        self.press(teach, "Save")
        save = self.button(teach, "Save")
        wait_for("the look to be saved", lambda: not self.ui.enabled(save))
        guide = self.guide(teach)
        log("What is still needed:\n" + guide)
        log("teaching actions: %d (at most %d), %.0f s from the start" % (self.actions.count, options.most_actions,
                                                                          time.monotonic() - started))
        return guide

    def searching(self):
        """Zentaro has found the browser's window but not the game in it (its trace's status says so)."""
        try:
            with open(os.path.join(self.out, "trace.jsonl")) as f:
                return any("earching for game area" in line for line in f)
        except OSError:
            return False


def start_zentaro(out, program):
    """Zentaro as a new player starts it: its own settings, no look chosen, AT-SPI on."""
    copy = practice.prepare_zentaro(out, program, 1, True)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    with open(os.path.join(out, "zentaro.log"), "w") as log_file:
        return subprocess.Popen([copy, "--trace", os.path.join(out, "trace.jsonl")], stdout=log_file,
                                stderr=subprocess.STDOUT, start_new_session=True, env=env)


def main():
    parser = argparse.ArgumentParser(description="A new player teaches Zentaro look 2 by letting it watch.")
    parser.add_argument("--zentaro", default=os.path.join(ROOT, "build", "zentaro"), help="the program")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "teach-by-watching"), help="this run's folder")
    parser.add_argument("--games", type=int, default=3, help="the games played while Zentaro watches")
    parser.add_argument("--seed", type=int, default=7, help="the page's seed")
    parser.add_argument("--most-actions", type=int, default=60, help="the teaching actions allowed")
    options = parser.parse_args()
    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        raise SystemExit("teach_by_watching: run it on an X display inside dbus-run-session")
    out = os.path.abspath(options.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    # The settings and the looks of this run alone.
    for name, folder in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data")):
        os.environ[name] = os.path.join(out, folder)
        os.makedirs(os.environ[name])
    started = time.monotonic()
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    browser = zentaro = None
    failures = []
    walk = None
    try:
        browser = practice.start_chromium(out, options.seed, 1, "2")
        zentaro = start_zentaro(out, options.zentaro)
        walk = Walk(options)
        walk.run()
        if walk.actions.count > options.most_actions:
            failures.append("%d teaching actions, more than %d" % (walk.actions.count, options.most_actions))
    except Failed as failure:
        failures.append(str(failure))
    except Exception as failure:
        # Whatever broke, the run's pictures are kept.
        traceback.print_exc()
        failures.append(repr(failure))
    finally:
        if failures and walk:
            picture = os.path.join(out, "desktop.png")
            if practice.snapshot(picture):
                log("the desktop: %s" % picture)
        practice.stop(zentaro)
        practice.stop(browser)
    try:
        if not failures:
            log("== the look saved, played: three games of look 2")
            played = subprocess.run(
                [sys.executable, os.path.join(ROOT, "scripts", "practice.py"), "--page-look", "2", "--look",
                 LOOK_NAME, "--games", "3", "--seconds", "150", "--seed", "7", "--speed", "1", "--fresh", "--check",
                 "--zentaro", options.zentaro, "--out", os.path.join(out, "played")], timeout=400)
            if played.returncode != 0:
                failures.append("the look saved does not play (scripts/practice.py exited %d)" % played.returncode)
    finally:
        practice.stop(bus)
    count = walk.actions.count if walk else 0
    log("teach by watching: %d teaching actions, %.0f s in all" % (count, time.monotonic() - started))
    for failure in failures:
        log("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
