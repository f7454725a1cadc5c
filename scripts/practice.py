#!/usr/bin/env python3
"""Plays the practice game with Zentaro on the X display in $DISPLAY.

Chromium (or Firefox) shows practice/index.html in a window at the screen's top-left corner, and Zentaro
(a copy of the program in a folder of this run, with its own settings and trace) starts with
AutoPlay beside it. While they play, this prints a line for every finished game (the score the
page shows, the score Zentaro read, the misses), and at the end a summary and a picture of the
desktop (and, with --gif, a short animation of the start of the play).

    python3 scripts/practice.py [--seconds N] [--games N] [--seed N] [--speed N] [--scale S]
                                [--out DIR] [--zentaro PATH] [--gif] [--check] [--page-look NAME]
                                [--look LOOK] [--never-located] [--browser firefox] [--load N]
                                [--zoom-after-games N] [--native-wayland]

--scale draws the page at that device scale, as Chromium does on a high-density screen (the
window's size is given in page pixels, so the window takes that many times more of the screen).

--check makes it a test: it fails unless every game ended without a miss, Zentaro's games and
best score equal the page's, every button the page showed was pressed, and Zentaro's window never
covered the game. --page-look draws the page in another look (practice/looks/NAME), --look has
Zentaro read with a look taught to it (scripts/teach-look.py teaches one), and --never-located
fails if Zentaro finds the game at all, as it must not in a look it was not taught.

--browser firefox shows the page in Firefox instead (at --scale through its device pixel ratio).
--load N keeps N processors busy (stress-ng) while Zentaro plays, as a busy machine would.
--zoom-after-games N zooms the page to 110 % (Ctrl+plus, as a player might by accident) a moment
after game N has ended; with --check the run then fails unless Zentaro lost the game and, once it
reset the zoom, found it again and played on to the end of another game.
--native-wayland shows the page in Chromium as a native Wayland window, in a sway session with the
desktop portal (scripts/with-sway.sh --portal): Zentaro reads it through the portal's screen cast and
clicks through the compositor's virtual pointer, and with --check the run also fails unless its log
says so and its settings keep the portal's restore token.
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, "practice", "index.html")
PAGE_TITLE = "Zen Practice Game"
# The page's layout file (the part between the outer braces is JSON), and the game's canvas in it.
with open(os.path.join(ROOT, "practice", "layout.js")) as layout_file:
    _layout = layout_file.read()
    LAYOUT = json.loads(_layout[_layout.index("{"):_layout.rindex("}") + 1])
CANVAS = tuple(LAYOUT["canvas"])
WINDOW_SIZE = (1280, 800)
# --end-cast: the process killed in the sway session (its command line), and what Zentaro then says (its status line, or
# its last words as it ends).
CAST_ENDS = {
    "pipewire": ("^pipewire( |$)", "The screen cast ended: PipeWire stopped. Zentaro tries again every 10 s."),
    "portal": ("^/usr/libexec/xdg-desktop-portal( |$)", "The screen cast ended: the desktop portal stopped. Zentaro tries again every 10 s."),
    "compositor": ("^sway( |$)", "Zentaro lost its connection to the X server (the desktop session ended or the display "
                           "was closed) and has to stop."),
}
SCREEN_WIDTH = 1920
# Every button the decision presses.
BUTTONS = (0, 1, 3, 4, 5, 6, 7, 8, 9, 10)
POLL_S = 0.1
# --zoom-after-games: how long after that game ended the page is zoomed (the next game is under way
# by then), and how long Zentaro is held after the page says it is zoomed, for the browser to draw it.
ZOOM_DELAY_S = 2.0
ZOOM_PAINT_S = 0.5
LOCATED_STATUSES = ("Monitoring game...", "Playing...", "Thinking...")


def log(message):
    print(message, flush=True)


# ---------------------------------------------------------------- the display, through x11-utils

def x_output(*args):
    try:
        return subprocess.run(args, capture_output=True, text=True, timeout=5).stdout
    except (OSError, subprocess.TimeoutExpired):
        return ""


def client_windows():
    text = x_output("xprop", "-root", "-notype", "_NET_CLIENT_LIST")
    if "=" in text:
        return re.findall(r"0x[0-9a-fA-F]+", text)
    # A window manager that keeps no list (a Wayland compositor's): every named window of the tree.
    tree = x_output("xwininfo", "-root", "-tree")
    return re.findall(r"^\s*(0x[0-9a-fA-F]+) \"", tree, re.M)


# ---------------------------------------------------------------- native Wayland windows, through swaymsg
# A native Wayland window is named "sway:<id>", after the node sway gives it.

def sway_windows():
    """The native Wayland windows sway shows: (id, title, rect as (left, top, width, height))."""
    try:
        text = subprocess.run(["swaymsg", "-t", "get_tree"], capture_output=True, text=True, timeout=5).stdout
        tree = json.loads(text)
    except (OSError, subprocess.TimeoutExpired, ValueError):
        return []
    found, nodes = [], [tree]
    while nodes:
        node = nodes.pop()
        if node.get("shell") in ("xdg_shell", "xwayland") and node.get("name"):
            r = node.get("rect", {})
            found.append(("sway:%d" % node["id"], node["name"],
                          (r.get("x", 0), r.get("y", 0), r.get("width", 0), r.get("height", 0))))
        nodes.extend(node.get("nodes", []) + node.get("floating_nodes", []))
    return found


def sway_window(window):
    return next((w for w in sway_windows() if w[0] == window), None)


def window_title(window):
    if window.startswith("sway:"):
        found = sway_window(window)
        return found[1] if found else ""
    text = x_output("xprop", "-id", window, "-notype", "_NET_WM_NAME")
    match = re.search(r'= "(.*)"\s*$', text, re.S)
    return match.group(1) if match else ""


def find_window(prefix, native=False):
    if native:
        return next((w[0] for w in sway_windows() if w[1].startswith(prefix)), None)
    for window in client_windows():
        if window_title(window).startswith(prefix):
            return window
    return None


def client_rect(window):
    """The window's client area on the screen: (left, top, width, height), or None."""
    if window.startswith("sway:"):
        found = sway_window(window)
        return found[2] if found else None
    text = x_output("xwininfo", "-id", window)
    values = {}
    for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height", "Map State"):
        match = re.search(r"^\s*" + re.escape(key) + r":\s*(\S+)", text, re.M)
        if not match:
            return None
        values[key] = match.group(1)
    if values["Map State"] != "IsViewable":
        return None
    return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def frame_rect(window):
    """The window on the screen with the window manager's frame: (left, top, right, bottom), exclusive."""
    client = client_rect(window)
    if not client:
        return None
    text = x_output("xprop", "-id", window, "-notype", "_NET_FRAME_EXTENTS")
    extents = [int(v) for v in re.findall(r"\d+", text.split("=", 1)[1])] if "=" in text else [0, 0, 0, 0]
    left, right, top, bottom = (extents + [0, 0, 0, 0])[:4]
    x, y, w, h = client
    return (x - left, y - top, x + w + right, y + h + bottom)


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


# ---------------------------------------------------------------- what the page and Zentaro say

def page_state(title):
    """The page's title as a dictionary: numbers as ints, lists as lists of ints."""
    if not title.startswith(PAGE_TITLE):
        return None
    state = {}
    for part in title.split(" \u2014 ")[1:]:
        key, _, value = part.partition(" ")
        # A list of one is a list still, though it reads like a number.
        if key in ("shown", "pressed", "showing", "kinds"):
            state[key] = [] if value == "none" else [int(v) for v in value.split()]
        elif re.fullmatch(r"-?\d+", value):
            state[key] = int(value)
        elif key == "ratio":
            state[key] = float(value)
        else:
            state[key] = value
    return state


class Trace:
    """Zentaro's --trace file, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = ""
        self.games = []
        self.clicks = 0
        self.ticks = 0
        # The status lines of a located game, as Zentaro shows them.
        self.located = False
        # Since the page was zoomed: Zentaro lost the game, and found it again after that.
        self.zoomed = False
        self.lost_after_zoom = False
        self.found_after_loss = False
        self.last_status = None
        # watch_for: the status waited for, when it first showed, and the clicks and ticks since.
        self.awaited = None
        self.told_at = None
        self.clicks_since_told = 0
        self.ticks_since_told = 0

    def watch_for(self, status):
        self.awaited = status
        self.read()

    def read(self):
        try:
            with open(self.path) as f:
                f.seek(self.offset)
                data = f.read()
                self.offset = f.tell()
        except OSError:
            return
        lines = (self.partial + data).split("\n")
        self.partial = lines.pop()
        for line in lines:
            try:
                entry = json.loads(line)
            except ValueError:
                continue
            kind = entry.get("kind")
            if kind == "game":
                self.games.append(entry)
            elif kind == "click":
                self.clicks += 1
                if self.told_at is not None:
                    self.clicks_since_told += 1
            elif kind == "tick":
                self.ticks += 1
                self.last_status = entry.get("status")
                if self.told_at is not None:
                    self.ticks_since_told += 1
                elif self.awaited and self.last_status == self.awaited:
                    self.told_at = time.monotonic()
                # At a device scale other than 1 the status ends in the scale: " ×1.5".
                if (entry.get("status") or "").split(" \u00d7")[0] in LOCATED_STATUSES:
                    self.located = True
                    if self.lost_after_zoom:
                        self.found_after_loss = True
                elif self.zoomed:
                    self.lost_after_zoom = True


# ---------------------------------------------------------------- the two programs

def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit("practice: Chromium is not installed (scripts/setup.sh installs it)")


def page_address(seed, look):
    query = ([("seed", str(seed))] if seed is not None else []) + ([("look", look)] if look else [])
    return "file://" + PAGE + ("?" + "&".join("%s=%s" % q for q in query) if query else "")


def page_misses(out):
    """The misses the page told on its console, as the browser logged them."""
    try:
        with open(os.path.join(out, "chromium.log"), errors="replace") as f:
            return [line[line.index("practice miss"):].split('", source')[0].rstrip()
                    for line in f if "practice miss" in line]
    except OSError:
        return []


def start_chromium(out, seed, scale=1, look=None, native=False):
    profile = os.path.join(out, "chromium-profile")
    shutil.rmtree(profile, ignore_errors=True)
    address = page_address(seed, look)
    args = [chromium_binary(),
            # Pixel for pixel: sRGB untouched, `scale` device pixels per page pixel, no warning bar over
            # the page.
            "--force-color-profile=srgb", "--force-device-scale-factor=%g" % scale, "--test-type",
            "--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check",
            "--disable-extensions", "--disable-gpu", "--disable-sync", "--disable-background-networking",
            "--disable-component-update", "--disable-features=Translate", "--password-store=basic",
            # An X11 window even in a Wayland session, where Zentaro can read and click it (through XWayland),
            # unless a native Wayland window is what is tried.
            "--ozone-platform=" + ("wayland" if native else "x11"),
            # The page's console in chromium.log: a miss is told there with where it landed.
            "--enable-logging=stderr", "--log-level=0",
            "--window-position=0,0", "--window-size=%d,%d" % WINDOW_SIZE, "--app=" + address]
    if os.geteuid() == 0 or native:
        # Chromium's sandbox refuses to run as root, and in a session of a user of its own it finds
        # no namespaces to make.
        args.insert(1, "--no-sandbox")
    with open(os.path.join(out, "chromium.log"), "w") as log_file:
        return subprocess.Popen(args, stdout=log_file, stderr=subprocess.STDOUT, start_new_session=True)


# A fresh Firefox profile that shows the page and nothing else: no first-run pages, prompts or
# network, colours untouched, `scale` device pixels per page pixel.
FIREFOX_PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "startup.homepage_welcome_url": "",
    "startup.homepage_welcome_url.additional": "",
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.policy.dataSubmissionPolicyBypassNotification": True,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "termsofuse.bypassNotification": True,
    "app.update.auto": False,
    "extensions.update.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.translations.automaticallyPopup": False,
    "browser.sessionstore.resume_from_crash": False,
    "gfx.color_management.mode": 0,
}


def firefox_binary():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit("practice: Firefox is not installed (scripts/setup.sh installs firefox-esr)")


def start_firefox(out, seed, scale=1, look=None):
    profile = os.path.join(out, "firefox-profile")
    shutil.rmtree(profile, ignore_errors=True)
    os.makedirs(profile)
    prefs = dict(FIREFOX_PREFS, **{"layout.css.devPixelsPerPx": "%g" % scale})
    with open(os.path.join(profile, "user.js"), "w") as f:
        for key, value in prefs.items():
            f.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))
    # The window's place and size (in page pixels) as Firefox keeps them between runs.
    with open(os.path.join(profile, "xulstore.json"), "w") as f:
        json.dump({"chrome://browser/content/browser.xhtml": {"main-window": {
            "screenX": "0", "screenY": "0", "width": str(WINDOW_SIZE[0]), "height": str(WINDOW_SIZE[1]),
            "sizemode": "normal"}}}, f)
    args = [firefox_binary(), "--no-remote", "--new-instance", "--profile", profile, page_address(seed, look)]
    # An X11 window even in a Wayland session.
    env = dict(os.environ, MOZ_ENABLE_WAYLAND="0")
    with open(os.path.join(out, "firefox.log"), "w") as log_file:
        return subprocess.Popen(args, stdout=log_file, stderr=subprocess.STDOUT, start_new_session=True, env=env)


def start_load(processors):
    """Keeps `processors` processors busy until stopped."""
    if not processors:
        return None
    if not shutil.which("stress-ng"):
        raise SystemExit("practice: stress-ng is not installed (scripts/setup.sh installs it)")
    return subprocess.Popen(["stress-ng", "--cpu", str(processors), "--quiet"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)


def prepare_zentaro(out, program, speed, fresh):
    folder = os.path.join(out, "zentaro")
    if fresh:
        shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, "zentaro")
    shutil.copy2(program, copy)
    settings = os.path.join(folder, "Marlozo.ini")
    kept = []
    if os.path.exists(settings):
        with open(settings) as f:
            kept = f.read().splitlines()
    # Only the play speed is this run's; every other line (the window's place among them) stays.
    lines, section, written = [], None, False
    for line in kept:
        if line.startswith("["):
            if section == "speed" and not written:
                lines.append("PlaySpeed:=%d" % speed)
                written = True
            section = line.strip("[] ").lower()
        elif section == "speed" and line.lower().startswith("playspeed:="):
            if written:
                continue
            line, written = "PlaySpeed:=%d" % speed, True
        lines.append(line)
    if not written:
        if section != "speed":
            lines.append("[SPEED]")
        lines.append("PlaySpeed:=%d" % speed)
    with open(settings, "w") as f:
        f.write("\n".join(lines) + "\n")
    return copy


def as_user(command, user, folder):
    """`command` run as `user`, who is given `folder` (where Zentaro's copy, settings and trace lie)."""
    subprocess.run(["chown", "-R", user, folder], check=True)
    runuser = shutil.which("runuser", path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin") or "runuser"
    return [runuser, "-u", user, "--"] + command


def start_zentaro(out, copy, look=None, user=None):
    """Zentaro with AutoPlay, as `user` where one is named (its folder is then that user's)."""
    trace = os.path.join(os.path.dirname(copy) if user else out, "trace.jsonl")
    if os.path.exists(trace):
        os.remove(trace)
    command = [copy, "--autoplay", "--trace", trace, "--look", look or "built-in"]
    if user:
        command = as_user(command, user, os.path.dirname(copy))
    with open(os.path.join(out, "zentaro.log"), "w") as log_file:
        process = subprocess.Popen(command, stdout=log_file, stderr=subprocess.STDOUT, start_new_session=True)
    return process, trace


def arrange_sway():
    """The page's window fills the monitor the portal casts (which stands for the browser's window),
    and the pointer is drawn only while it moves: the cast shows it. Zentaro's window floats where it
    puts itself."""
    for command in ("focus output " + os.environ.get("ZEN_CAST_OUTPUT", "HEADLESS-1"), "seat seat0 hide_cursor 300"):
        subprocess.run(["swaymsg", command], capture_output=True, check=True, timeout=10)


def stop(process):
    if process and process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=5)
        except (OSError, subprocess.TimeoutExpired):
            os.killpg(process.pid, signal.SIGKILL)


def wayland_session():
    return os.environ.get("XDG_SESSION_TYPE") == "wayland" or bool(os.environ.get("WAYLAND_DISPLAY"))


def snapshot(path, resize=None, scale=1):
    # A Wayland compositor lets no X11 program copy its screen.
    if wayland_session():
        return False
    args = ["import", "-window", "root"]
    if resize:
        # The two windows, without the empty screen below them.
        args += ["-crop", "%dx%d+0+0" % (SCREEN_WIDTH * scale, WINDOW_SIZE[1] * scale + 40), "+repage",
                 "-resize", resize]
    return subprocess.run(args + [path], capture_output=True, timeout=20).returncode == 0


# ---------------------------------------------------------------- the run

class Run:
    def __init__(self, options):
        self.options = options
        self.out = os.path.abspath(options.out)
        # Zentaro's window is found by its caption, which the program tells.
        self.zentaro_title = subprocess.run([options.zentaro, "--version"], capture_output=True, text=True,
                                            check=True).stdout.strip()
        self.page = {}
        self.reported = 0
        self.misses_before = 0
        self.endings = []  # (game number, page's final score, misses in that game, time it ended)
        self.problems = []
        self.overlapped = None
        self.frames = []
        self.browser_name = "Firefox" if options.browser == "firefox" else "Chromium"
        # The games ended when the page was zoomed (None: not yet).
        self.zoomed_after = None
        # --restart-after-games: how Zentaro is started again, and the one then playing.
        self.restart = None
        self.restarted = False
        self.zentaro = self.trace = None
        # --end-cast-after-games: what was killed, and what Zentaro did then.
        self.ended_cast = None
        self.end_problems = []

    def watch(self, browser, zentaro, trace, game_window):
        started = time.monotonic()
        frame_at = started + 4.0
        while True:
            now = time.monotonic()
            if self.options.seconds and now - started >= self.options.seconds:
                break
            if self.ended_cast is not None:
                # What was killed takes the browser, or Zentaro, along: only what Zentaro does counts now.
                trace.read()
                if self.end_cast_when_due(zentaro, trace, now):
                    break
                time.sleep(POLL_S)
                continue
            if zentaro.poll() is not None:
                self.problems.append("Zentaro ended by itself (exit %s); see %s"
                                     % (zentaro.returncode, os.path.join(self.out, "zentaro.log")))
                break
            if browser.poll() is not None:
                self.problems.append("%s ended by itself; see %s"
                                     % (self.browser_name, os.path.join(self.out, self.options.browser + ".log")))
                break
            state = page_state(window_title(game_window))
            if state:
                self.page = state
                while len(self.endings) < state.get("ended", 0):
                    number = len(self.endings) + 1
                    self.endings.append((number, state.get("final", 0), state["misses"] - self.misses_before, now))
                    self.misses_before = state["misses"]
            trace.read()
            if self.restart_when_due(zentaro, trace, now):
                zentaro, trace = self.zentaro, self.trace
            if self.end_cast_when_due(zentaro, trace, now):
                break
            self.zoom_when_due(zentaro, trace, game_window, now)
            self.report(trace, now, final=False)
            # sway shows Zentaro's window at the screen's centre until Zentaro, once it runs, puts it in
            # its place: there it counts once the game is found.
            if not game_window.startswith("sway:") or trace.located:
                self.check_cover(game_window)
            if self.options.gif and now >= frame_at and len(self.frames) < 30:
                frame = os.path.join(self.out, "frames", "%03d.png" % len(self.frames))
                if snapshot(frame, "50%", self.options.scale):
                    self.frames.append(frame)
                frame_at = now + 0.4
            if self.options.games and self.reported >= self.options.games:
                break
            time.sleep(POLL_S)
        return time.monotonic() - started

    def restart_when_due(self, zentaro, trace, now):
        """Ends Zentaro a moment after the game named by --restart-after-games and starts it again, with
        the settings it left. Its games and best score start again from nothing: the page's are then
        compared with the second run's from there."""
        due = self.options.restart_after_games
        if due is None or self.restarted or len(self.endings) < due or now - self.endings[due - 1][3] < 1.0:
            return False
        self.report(trace, now, final=True)
        stop(zentaro)
        self.restarted = True
        self.zentaro, trace_path = self.restart()
        self.trace = Trace(trace_path)
        # The games already told keep their place, so that each ending is matched with its reading.
        self.trace.games = [dict(g) for g in trace.games[:self.reported]]
        last = trace.games[-1] if trace.games else {}
        self.before_restart = (len(self.trace.games), last.get("games", 0), last.get("hiscore", 0))
        log("Zentaro ended after game %d and started again" % due)
        return True

    def end_cast_when_due(self, zentaro, trace, now):
        """Kills PipeWire, the portal or the compositor a moment after the game named by
        --end-cast-after-games, and watches what Zentaro does: it says so once on its status line (or,
        the compositor gone, ends with its message) and never clicks again. True once that is seen."""
        due = self.options.end_cast_after_games
        if due is None or len(self.endings) < due or now - self.endings[due - 1][3] < 1.0:
            return False
        what = self.options.end_cast
        if self.ended_cast is None:
            trace.read()
            self.ended_cast = (what, now, trace.clicks)
            subprocess.run(["pkill", "-KILL", "-u", os.environ.get("ZEN_SESSION_USER", str(os.getuid())),
                            "-f", CAST_ENDS[what][0]], check=True, timeout=10)
            log("killed %s after game %d" % (what, due))
            return False
        _, killed_at, clicks_before = self.ended_cast
        told = CAST_ENDS[what][1]
        if what == "compositor":
            if zentaro.poll() is None:
                if now - killed_at > 10:
                    self.end_problems.append("Zentaro still runs 10 s after the compositor was killed")
                    return True
                return False
            with open(os.path.join(self.out, "zentaro.log"), errors="replace") as f:
                said = f.read()
            if said.count(told) != 1:
                self.end_problems.append("Zentaro did not say once \"%s\" as it ended: %s" % (told, said[-300:]))
            log("Zentaro ended %.1f s after the compositor, saying: %s" % (now - killed_at, told))
            return True
        if trace.told_at is None:
            trace.watch_for(told)
            if now - killed_at > 10:
                self.end_problems.append("Zentaro's status never said \"%s\" in 10 s (last: %s)"
                                         % (told, trace.last_status))
                return True
            return False
        if now - trace.told_at < 3:
            return False
        if zentaro.poll() is not None:
            self.end_problems.append("Zentaro ended after %s was killed" % what)
        elif trace.ticks_since_told < 3:
            self.end_problems.append("Zentaro stopped ticking after it told the cast ended (hung?)")
        if trace.clicks_since_told:
            self.end_problems.append("Zentaro clicked %d times after the cast ended" % trace.clicks_since_told)
        log("Zentaro's status %.1f s after: %s; clicks since: %d, ticks since: %d"
            % (trace.told_at - killed_at, told, trace.clicks_since_told, trace.ticks_since_told))
        return True

    def end_verdict(self):
        if self.options.end_cast_after_games is None:
            return []
        if self.ended_cast is None:
            return ["the cast was never ended (game %d did not end)" % self.options.end_cast_after_games]
        return self.end_problems

    def zoom_when_due(self, zentaro, trace, game_window, now):
        """Zooms the page to 110 % once the game after the one named by --zoom-after-games is under way.

        Zentaro is stopped meanwhile: a click it decided on the page as it was would land on the page
        zoomed, which is not what is tried here. It goes on once the page says it is zoomed."""
        due = self.options.zoom_after_games
        if due is None or self.zoomed_after is not None or len(self.endings) < due:
            return
        if now - self.endings[due - 1][3] < ZOOM_DELAY_S:
            return
        os.killpg(zentaro.pid, signal.SIGSTOP)
        try:
            trace.read()
            subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "x-request.py"), "key-zoom-in"],
                           check=True, timeout=10)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                state = page_state(window_title(game_window))
                if state and state.get("ratio", 0) > self.options.scale * 1.05:
                    break
                time.sleep(POLL_S)
            else:
                self.problems.append("the page did not zoom: %s" % window_title(game_window))
            # The page has laid itself out again; its next frame shows it.
            time.sleep(ZOOM_PAINT_S)
        finally:
            os.killpg(zentaro.pid, signal.SIGCONT)
        trace.zoomed = True
        self.zoomed_after = len(self.endings)
        log("zoomed the page to 110 %% after game %d" % self.zoomed_after)

    def report(self, trace, now, final):
        while self.reported < len(self.endings):
            number, score, misses, ended_at = self.endings[self.reported]
            if self.reported < len(trace.games):
                read = str(trace.games[self.reported]["score"])
            elif final or now - ended_at > 10:
                read = "nothing"
            else:
                return
            log("game %d: the page shows score %d, Zentaro read %s, misses %d" % (number, score, read, misses))
            self.reported += 1

    def check_cover(self, game_window):
        native = game_window.startswith("sway:")
        # Where sway shows Zentaro's window, which an X11 program's own idea of its place need not be.
        own = find_window(self.zentaro_title, native)
        client = client_rect(game_window)
        if not own or not client:
            return
        if native:
            x, y, w, h = client_rect(own)
            zentaro = (x, y, x + w, y + h)
        else:
            zentaro = frame_rect(own)
        # sway tells where its windows are in the layout's pixels, the page's own.
        scale = 1 if native else self.options.scale
        canvas = (client[0], client[1], client[0] + round(CANVAS[0] * scale), client[1] + round(CANVAS[1] * scale))
        if self.options.browser == "firefox":
            # The page starts below Firefox's tool bars.
            canvas = canvas[:3] + (client[1] + client[3],)
        if zentaro and overlap(zentaro, canvas) and not self.overlapped:
            self.overlapped = "Zentaro's window %s covered the game %s" % (zentaro, canvas)

    def zoom_verdict(self, trace, ended):
        if self.zoomed_after is None:
            return ["the page was never zoomed (game %d did not end)" % self.options.zoom_after_games]
        failures = []
        if not trace.lost_after_zoom:
            failures.append("Zentaro never lost the game on the zoomed page")
        elif not trace.found_after_loss:
            failures.append("Zentaro did not find the game again after the page was zoomed")
        if abs(self.page.get("ratio", 0) - self.options.scale) > 0.01:
            failures.append("the page's zoom was not reset: pixel ratio %s" % self.page.get("ratio"))
        if ended <= self.zoomed_after:
            failures.append("no game ended after the page was zoomed")
        return failures

    def verdict(self, trace):
        page, games = self.page, trace.games
        ended = page.get("ended", 0)
        failures = list(self.problems)
        if self.options.never_located:
            # A look Zentaro was not taught: it must not find the game, so it clicks nothing.
            if trace.located:
                failures.append("Zentaro located a game whose look it was not taught")
            if trace.clicks or page.get("misses", 0):
                failures.append("Zentaro clicked %d times, the page counted %d misses"
                                % (trace.clicks, page.get("misses", 0)))
            if not trace.ticks:
                failures.append("Zentaro read nothing at all")
            return failures
        if ended == 0:
            failures.append("no game ended")
        if page.get("misses", 0):
            failures.append("%d clicks missed" % page["misses"])
        if self.options.check:
            counted = games[-1]["games"] if games else 0
            best = games[-1]["hiscore"] if games else 0
            if self.restarted:
                # The second run counts from nothing: its games add to the first run's.
                told, counted_before, best_before = self.before_restart
                second = games[told:]
                counted = counted_before + (second[-1]["games"] if second else 0)
                best = max(best_before, second[-1]["hiscore"] if second else 0)
            if counted != ended:
                failures.append("Zentaro counted %d games, the page ended %d" % (counted, ended))
            if best != page.get("best", 0):
                failures.append("Zentaro's best score is %d, the page's %d" % (best, page.get("best", 0)))
            # The screen on show when the run ended may have come a moment before: its button waits still.
            unpressed = sorted(set(page.get("shown", [])) - set(page.get("pressed", [])) - set(page.get("showing", [])))
            if unpressed:
                failures.append("buttons shown but never pressed: %s" % unpressed)
            if self.overlapped:
                failures.append(self.overlapped)
            if self.options.games and ended < self.options.games:
                failures.append("only %d of %d games ended" % (ended, self.options.games))
            if self.options.zoom_after_games is not None:
                failures += self.zoom_verdict(trace, ended)
            if ended >= 3:
                # The page promises every screen, button and board move within its first three games.
                unseen = sorted(set(BUTTONS) - set(page.get("shown", [])))
                if unseen or sorted(page.get("kinds", [])) != [1, 2, 3, 4, 5, 6]:
                    failures.append("the page showed buttons %s and screens %s" % (page.get("shown"), page.get("kinds")))
                if not page.get("markers") or not page.get("points") or not page.get("marks"):
                    failures.append("the board moves were not all played: markers %s, points %s, blue marks %s"
                                    % (page.get("markers"), page.get("points"), page.get("marks")))
        return failures


def cast_verdict(folder, out, token_expected=True):
    """Zentaro read the page through the screen cast and kept the portal's restore token; its log and
    settings are copied into `out`."""
    kept = os.path.join(out, "zentaro-session")
    os.makedirs(kept, exist_ok=True)
    for name in ("DebugLog.txt", "Marlozo.ini", "trace.jsonl"):
        if os.path.exists(os.path.join(folder, name)):
            shutil.copy(os.path.join(folder, name), kept)
    failures = []
    try:
        with open(os.path.join(folder, "DebugLog.txt"), errors="replace") as f:
            if "Reading the screen through the desktop's screen cast" not in f.read():
                failures.append("Zentaro's log does not say it read the screen cast; see %s" % kept)
        with open(os.path.join(folder, "Marlozo.ini"), errors="replace") as f:
            if token_expected and not re.search(r"^\[SCREEN-CAST\]\s*^RestoreToken:=\S+", f.read(), re.M):
                failures.append("the settings keep no restore token of the screen cast; see %s" % kept)
    except OSError as error:
        failures.append("Zentaro left no log or settings: %s" % error)
    return failures


def main():
    parser = argparse.ArgumentParser(description="Zentaro plays the practice game.")
    parser.add_argument("--seconds", type=float, default=60, help="how long to play (0: until Zentaro is closed)")
    parser.add_argument("--games", type=int, default=0, help="stop once this many games have ended")
    parser.add_argument("--seed", type=int, default=None, help="the page's seed (default: a fresh one)")
    parser.add_argument("--speed", type=int, default=2, help="Zentaro's PlaySpeed, 1 (fast) to 10 (slow)")
    parser.add_argument("--scale", type=float, default=1, help="the page's device scale, as on a high-density screen")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "practice-run"), help="folder for this run")
    parser.add_argument("--zentaro", default=os.path.join(ROOT, "build", "zentaro"), help="the program")
    parser.add_argument("--gif", action="store_true", help="also save a short animation")
    parser.add_argument("--fresh", action="store_true", help="forget the settings of earlier runs")
    parser.add_argument("--check", action="store_true", help="fail unless everything went right")
    parser.add_argument("--page-look", help="the page's look, practice/looks/NAME (default: the built-in one)")
    parser.add_argument("--look", help="the look Zentaro reads with, a name or folder (default: its own)")
    parser.add_argument("--never-located", action="store_true",
                        help="fail if Zentaro locates the game at all (a look it was not taught)")
    parser.add_argument("--browser", choices=("chromium", "firefox"), default="chromium",
                        help="the browser that shows the page")
    parser.add_argument("--load", type=int, default=0, metavar="N",
                        help="keep N processors busy while Zentaro plays (stress-ng)")
    parser.add_argument("--zoom-after-games", type=int, metavar="N",
                        help="zoom the page to 110 %% a moment after game N has ended")
    parser.add_argument("--restart-after-games", type=int, metavar="N",
                        help="end Zentaro once game N has ended and start it again, to play on")
    parser.add_argument("--end-cast-after-games", type=int, metavar="N",
                        help="with --native-wayland: once game N has ended, kill what --end-cast names")
    parser.add_argument("--end-cast", choices=sorted(CAST_ENDS), default="pipewire",
                        help="what --end-cast-after-games kills: PipeWire, the desktop portal or the compositor")
    parser.add_argument("--native-wayland", action="store_true",
                        help="show the page in Chromium as a native Wayland window, in a sway session with the "
                             "desktop portal (scripts/with-sway.sh --portal)")
    options = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        raise SystemExit("practice: no X display ($DISPLAY is empty); scripts/run.sh starts one")
    if not 1 <= options.speed <= 10:
        raise SystemExit("practice: --speed is 1 to 10")
    if not 1 <= options.scale <= 4:
        raise SystemExit("practice: --scale is 1 to 4")
    if options.native_wayland and (not os.environ.get("SWAYSOCK") or options.browser != "chromium"):
        raise SystemExit("practice: --native-wayland shows the page in Chromium, in a sway session "
                         "(scripts/with-sway.sh --portal)")
    if not os.access(options.zentaro, os.X_OK):
        raise SystemExit("practice: %s is not built (scripts/setup.sh builds it)" % options.zentaro)

    run = Run(options)
    os.makedirs(os.path.join(run.out, "frames"), exist_ok=True)
    for old in os.listdir(os.path.join(run.out, "frames")):
        os.remove(os.path.join(run.out, "frames", old))
    if options.zoom_after_games is not None and options.zoom_after_games < 1:
        raise SystemExit("practice: --zoom-after-games is 1 or more")
    browser = zentaro = load = None
    try:
        native = options.native_wayland
        if native:
            arrange_sway()
            browser = start_chromium(run.out, options.seed, options.scale, options.page_look, native=True)
        else:
            start_browser = start_firefox if options.browser == "firefox" else start_chromium
            browser = start_browser(run.out, options.seed, options.scale, options.page_look)
        deadline = time.monotonic() + 60
        game_window = None
        while not game_window and time.monotonic() < deadline and browser.poll() is None:
            time.sleep(0.2)
            game_window = find_window(PAGE_TITLE, native)
        if not game_window:
            raise SystemExit("practice: the practice game's window did not appear; see %s"
                             % os.path.join(run.out, options.browser + ".log"))
        while "game 1" not in window_title(game_window):
            if "cannot load" in window_title(game_window) or time.monotonic() > deadline:
                raise SystemExit("practice: the page could not start: %s" % window_title(game_window))
            time.sleep(0.2)
        log("practice game: %s, seed %s, in %s" % (PAGE_TITLE, page_state(window_title(game_window)).get("seed", "?"),
                                                    run.browser_name))
        load = start_load(options.load)
        if load:
            log("load: %d processors kept busy (stress-ng)" % options.load)
        # The screen cast's portal is on the session's bus, which lets in the session's user only:
        # Zentaro is then that user's, in a folder of theirs.
        user = os.environ.get("ZEN_SESSION_USER") if native and os.geteuid() == 0 else None
        home = os.environ["ZEN_SESSION_DIR"] if user else run.out
        copy = prepare_zentaro(home, options.zentaro, options.speed, options.fresh)
        zentaro, trace_path = start_zentaro(run.out, copy, options.look, user)
        trace = Trace(trace_path)
        run.restart = lambda: start_zentaro(run.out, copy, options.look, user)
        played = run.watch(browser, zentaro, trace, game_window)
        zentaro, trace = run.zentaro or zentaro, run.trace or trace
        # A game that ended just now is read within Zentaro's next ticks, which are about 0.3 s
        # apart for each step of PlaySpeed.
        grace = time.monotonic() + 3 + options.speed
        while len(trace.games) < len(run.endings) and zentaro.poll() is None and time.monotonic() < grace:
            time.sleep(POLL_S)
            trace.read()
        run.report(trace, time.monotonic(), final=True)
        picture = os.path.join(run.out, "desktop.png")
        have_picture = snapshot(picture)
        page = run.page
        minutes = played / 60.0
        log("played %.0f s: %d games ended, best score %d (Zentaro read %d), misses %d, %d clicks (%.0f a minute)"
            % (played, page.get("ended", 0), page.get("best", 0),
               trace.games[-1]["hiscore"] if trace.games else 0, page.get("misses", 0), trace.clicks,
               trace.clicks / minutes if minutes else 0))
        if have_picture:
            log("picture of the desktop: %s" % picture)
        if options.gif and run.frames:
            animation = os.path.join(run.out, "playing.gif")
            # One palette for every frame, without dithering: unchanged pixels stay unchanged and
            # cost nothing in the later frames.
            palette = os.path.join(run.out, "frames", "palette.png")
            made = subprocess.run(["convert", run.frames[0], "+dither", "-colors", "64", "-unique-colors", palette],
                                  capture_output=True).returncode == 0 and subprocess.run(
                ["convert", "-delay", "40", "-loop", "0"] + run.frames +
                ["+dither", "-remap", palette, "-layers", "Optimize", animation], capture_output=True).returncode == 0
            if made:
                log("animation: %s" % animation)
        failures = run.verdict(trace)
        if native:
            failures += cast_verdict(os.path.dirname(copy), run.out, run.ended_cast is None)
        if options.native_wayland and os.path.exists(os.path.join(os.environ.get("ZEN_SESSION_DIR", ""),
                                                                  "portal-asked.log")):
            with open(os.path.join(os.environ["ZEN_SESSION_DIR"], "portal-asked.log")) as f:
                asked = len(f.read().splitlines())
            log("the portal asked which monitor to cast %d time(s)" % asked)
            if asked != 1:
                failures.append("the portal asked %d times over %d starts of Zentaro, not once"
                                % (asked, 2 if options.restart_after_games else 1))
        failures += run.end_verdict()
        for failure in failures:
            log("FAILED: " + failure)
        if failures and have_picture:
            log("the desktop at the end: %s" % picture)
        for miss in page_misses(run.out):
            log(miss)
        if failures and not trace.located and not options.never_located:
            # Zentaro never found the game: what the window manager listed, and the windows shown.
            windows = os.path.join(run.out, "windows.txt")
            with open(windows, "w") as f:
                for command in (["xprop", "-root", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW"],
                                ["xwininfo", "-root", "-tree"]):
                    f.write("$ %s\n" % " ".join(command))
                    f.flush()
                    subprocess.run(command, stdout=f, stderr=subprocess.STDOUT, timeout=20)
            log("the windows at the end: %s" % windows)
        return 1 if failures else 0
    finally:
        stop(load)
        stop(zentaro)
        stop(browser)


if __name__ == "__main__":
    sys.exit(main())
