#!/usr/bin/env python3
"""The practice page in Chromium as a native Wayland window, and Zentaro beside it as an X11 program
(through XWayland), in a session where it cannot use the desktop's screen cast (no portal, or one it
cannot trust with its clicks): Zentaro cannot see the window, and its status line and DebugLog.txt
say so (--told: what they must say), with what to do. Run it in a Wayland session of its own:

    scripts/with-sway.sh python3 scripts/native-wayland.py [--zentaro build/zentaro] [--told TEXT]

As root, Zentaro runs as the session's user, whom alone the session's bus lets in.

It writes into $ZEN_SESSION_DIR (or --out) and exits 0 when Zentaro told the player, 1 otherwise.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import time

import practice

TOLD = "No X11 browser window shows the game"
WAIT_S = 60


def log(message):
    print(message, flush=True)


def statuses(trace):
    try:
        with open(trace) as f:
            lines = f.read().splitlines()
    except OSError:
        return []
    out = []
    for line in lines:
        try:
            entry = json.loads(line)
        except ValueError:
            continue
        if "status" in entry:
            out.append(entry["status"])
    return out


def main():
    parser = argparse.ArgumentParser(description="Zentaro beside a native Wayland browser window.")
    parser.add_argument("--zentaro", default=os.path.join(practice.ROOT, "build", "zentaro"), help="the program")
    parser.add_argument("--out", default=os.environ.get("ZEN_SESSION_DIR"), help="folder for this run")
    parser.add_argument("--told", default=TOLD, help="what Zentaro's status must say (default: %(default)s)")
    options = parser.parse_args()
    if not os.environ.get("WAYLAND_DISPLAY") or not os.environ.get("SWAYSOCK"):
        raise SystemExit("native-wayland: run it in a sway session (scripts/with-sway.sh)")
    if not options.out:
        raise SystemExit("native-wayland: no folder to write in (--out)")
    out = options.out
    told_text = options.told
    # The session's bus, and its portal where there is one, let in the session's user only.
    user = os.environ.get("ZEN_SESSION_USER") if os.geteuid() == 0 else None
    folder = os.path.join(os.environ["ZEN_SESSION_DIR"] if user else out, "zentaro")
    os.makedirs(folder, exist_ok=True)
    program = os.path.join(folder, "zentaro")
    shutil.copy2(options.zentaro, program)
    with open(os.path.join(folder, "Marlozo.ini"), "w") as f:
        f.write("[GENERAL]\nAlwaysOnTop:=0\n")

    browser = zentaro = None
    try:
        browser = practice.start_chromium(out, None, native=True)
        deadline = time.monotonic() + WAIT_S
        shown = []
        while time.monotonic() < deadline and browser.poll() is None:
            shown = [w[1] for w in practice.sway_windows() if w[1].startswith(practice.PAGE_TITLE)]
            if shown:
                break
            time.sleep(0.2)
        if not shown:
            log("FAILED: the page's window did not show as a native Wayland window; see %s"
                % os.path.join(out, "chromium.log"))
            return 1
        log("the page shows as a native Wayland window: %s" % shown[0][:60])

        trace = os.path.join(folder, "trace.jsonl")
        command = [program, "--trace", trace]
        if user:
            command = practice.as_user(command, user, folder)
        with open(os.path.join(out, "zentaro.log"), "w") as log_file:
            zentaro = subprocess.Popen(command,
                                       env=dict(os.environ, QT_QPA_PLATFORM="xcb"),
                                       stdout=log_file, stderr=subprocess.STDOUT, start_new_session=True)
        told = None
        while time.monotonic() < deadline and zentaro.poll() is None and not told:
            told = next((s for s in statuses(trace) if told_text in s), None)
            time.sleep(0.2)
        debug_log = os.path.join(folder, "DebugLog.txt")
        logged = os.path.exists(debug_log) and told_text in open(debug_log, errors="replace").read()
        if not told:
            seen = statuses(trace)
            log("FAILED: Zentaro's status never said \"%s\" (last: %s); see %s"
                % (told_text, seen[-1] if seen else "no tick", os.path.join(out, "zentaro.log")))
            return 1
        log("Zentaro's status: %s" % told)
        if not logged:
            log("FAILED: DebugLog.txt does not say it")
            return 1
        log("DebugLog.txt says it too")
        return 0
    finally:
        practice.stop(zentaro)
        practice.stop(browser)


if __name__ == "__main__":
    sys.exit(main())
