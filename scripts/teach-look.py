#!/usr/bin/env python3
"""Teaches Zentaro one of the practice game's looks through its command line, as a player would
teach the real game's: a screenshot of each screen the page holds still (index.html?look=NAME&show=...,
taken by Chromium without a window), and for each `zentaro --teach` with the screen, its anchor and
where each picture and number is. Where they are comes from the page's layout file, practice/layout.js,
read here the way the page draws from it. Sixteen screens show every picture and digit.

    scripts/teach-look.py --page-look 2 --look OUT-FOLDER [--zentaro build/zentaro] [--shots FOLDER]

Exits non-zero when a screenshot cannot be taken or Zentaro refuses or misreads anything.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402  (the page, its layout and the browser, as the practice run finds them)

ROOT = practice.ROOT
PAGE = practice.PAGE
LAYOUT = practice.LAYOUT

# The screens the page holds still, as the practice page's README lists them: the address, the screen
# kind, and which of its pictures and numbers to teach from it.
SCREENS = [
    ("show=board", 1, {"anchor": 168, "elements": {3: 0, 4: 0, 6: 0, 10: 0}, "marker": True,
                       "numbers": {"choice": "120", "layout": "12345"}}),
    ("show=board&variant=1&hover=1&choice=345&layoutHeight=15", 1,
     {"anchor": 178, "elements": {3: 1, 4: 1, 6: 1, 10: 1}, "numbers": {"choice": "345", "layout": "12345"}}),
    ("show=board&variant=2", 1, {"anchor": 190}),
    ("show=board&variant=3", 1, {"anchor": 191}),
    ("show=bonus", 2, {"anchor": 157, "elements": {8: 0, 5: 0}, "home": True}),
    ("show=bonus&hover=1", 2, {"anchor": 157, "elements": {8: 1, 5: 1}}),
    ("show=question", 3, {"anchor": 170, "elements": {7: 0, 6: 0}}),
    ("show=question&variant=1&hover=1", 3, {"anchor": 173, "elements": {7: 1, 6: 1}}),
    ("show=end", 4, {"anchor": 998, "fill": 183, "numbers": {"score": "1234567890", "tokens": "1234567890"}}),
    ("show=end&variant=1&tokensHeight=10", 4, {"anchor": 997, "numbers": {"tokens": "1234567890"}}),
    ("show=end&variant=2&tokensHeight=9", 4, {"anchor": 996, "numbers": {"tokens": "1234567890"}}),
    # Under the pointer the button has no edge: the reader finds the screen by the fill, its anchor then.
    ("show=end&hover=1", 4, {"fill": 184, "fillIsAnchor": True}),
    ("show=start", 5, {"anchor": 192}),
    ("show=start&variant=1", 5, {"anchor": 193}),
    ("show=next", 6, {"anchor": 194}),
    ("show=next&variant=1", 6, {"anchor": 195}),
]


def bmp_size(path):
    """Width and height of one of the look's BMP pictures (every picture, whatever its look, has the
    size of the built-in one of its id)."""
    with open(path, "rb") as f:
        head = f.read(26)
    return int.from_bytes(head[18:22], "little"), abs(int.from_bytes(head[22:26], "little", signed=True))


def centred_in(size, rect, origin):
    """The centre of a picture the page draws centred in a rectangle of a screen."""
    left, top, right, bottom = rect[0] + origin[0], rect[1] + origin[1], rect[2] + origin[0], rect[3] + origin[1]
    x = left + (right - left + 1 - size[0]) // 2
    y = top + (bottom - top + 1 - size[1]) // 2
    return x + size[0] // 2, y + size[1] // 2


def screenshot(address, path):
    profile = tempfile.mkdtemp(prefix="zen-teach-chromium-")
    try:
        args = [practice.chromium_binary(), "--headless", "--disable-gpu", "--force-color-profile=srgb",
                "--force-device-scale-factor=1", "--hide-scrollbars", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + profile, "--window-size=%d,%d" % tuple(LAYOUT["canvas"]),
                "--virtual-time-budget=3000", "--screenshot=" + path, "file://" + PAGE + "?" + address]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        subprocess.run(args, capture_output=True, timeout=90)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return os.path.exists(path) and os.path.getsize(path) > 0


def teach_arguments(kind, plan, sizes):
    origin = list(LAYOUT["screens"][str(kind)]["origin"])
    args = []
    fill_centre = None
    if "fill" in plan:
        body = LAYOUT["playButton"]["looks"]["hover" if plan.get("fillIsAnchor") else str(plan["anchor"])]["body"]
        w, h = sizes[plan["fill"]]
        left = origin[0] + body[0] + LAYOUT["playButton"]["fillLeft"]
        fill_centre = (left + w // 2, origin[1] + body[1] + h // 2)
        if plan.get("fillIsAnchor"):
            origin = list(fill_centre)
    if "anchor" in plan:
        args += ["--picture", str(plan["anchor"])]
    if fill_centre:
        args += ["--picture", "%d=%d,%d" % ((plan["fill"],) + fill_centre)]
    for element, which in plan.get("elements", {}).items():
        spec = LAYOUT["elements"][str(element)]
        picture = spec["pictures"][which]
        args += ["--picture", "%d=%d,%d" % ((picture,) + centred_in(sizes[picture], spec["rect"], origin))]
    if plan.get("marker"):
        marker = LAYOUT["board"]["marker"]
        # The held board's first marker, 120 and 160 pixels from its origin.
        args += ["--picture", "%d=%d,%d" % (marker, origin[0] + 120, origin[1] + 160)]
    if plan.get("home"):
        home = LAYOUT["homeIcon"]
        args += ["--picture", "%d=%d,%d" % (home["picture"], home["heldCentre"][0], home["heldCentre"][1])]
    for name, digits in plan.get("numbers", {}).items():
        args += ["--number", "%s=%s" % (name, digits)]
    return ["--screen", str(kind), "--origin", "%d,%d" % tuple(origin)] + args


def main():
    parser = argparse.ArgumentParser(description="Teach Zentaro a look of the practice game.")
    parser.add_argument("--page-look", required=True, help="the page's look (practice/looks/NAME)")
    parser.add_argument("--look", required=True, help="the folder of the look to teach (made anew)")
    parser.add_argument("--zentaro", default=os.path.join(ROOT, "build", "zentaro"), help="the program")
    parser.add_argument("--shots", help="where the screenshots go (default: a folder beside the look)")
    options = parser.parse_args()
    folder = os.path.join(ROOT, "practice", "looks", options.page_look)
    sizes = {int(name[:-4]): bmp_size(os.path.join(folder, name))
             for name in os.listdir(folder) if name.endswith(".bmp")}
    shots = options.shots or options.look.rstrip("/") + "-screens"
    os.makedirs(shots, exist_ok=True)
    shutil.rmtree(options.look, ignore_errors=True)

    for number, (address, kind, plan) in enumerate(SCREENS, 1):
        full = "look=%s&%s" % (options.page_look, address)
        shot = os.path.join(shots, "%02d.png" % number)
        if not screenshot(full, shot):
            print("teach-look: no screenshot of ?%s" % full, file=sys.stderr)
            return 1
        command = [options.zentaro, "--teach", options.look, "--from", shot] + teach_arguments(kind, plan, sizes)
        run = subprocess.run(command, capture_output=True, text=True, timeout=120)
        print("== ?%s" % full)
        print(run.stdout + run.stderr, end="")
        if run.returncode != 0:
            print("teach-look: zentaro --teach exited %d on ?%s" % (run.returncode, full), file=sys.stderr)
            return 1
    print("teach-look: look %s taught into %s" % (options.page_look, options.look))
    return 0


if __name__ == "__main__":
    sys.exit(main())
