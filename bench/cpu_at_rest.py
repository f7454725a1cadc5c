#!/usr/bin/env python3
"""Zentaro's share of one processor while the game stands still: the practice page holds its board
(?show=board) at a device scale, Zentaro monitors it (no AutoPlay), and its processor time is read from
/proc over 30 s once it has found the game. Run it on an X display of its own, large enough for the
scale:

    scripts/with-x.sh --screen 1920x1080 python3 bench/cpu_at_rest.py 1
    scripts/with-x.sh --screen 3840x2160 python3 bench/cpu_at_rest.py 2
"""
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import practice  # noqa: E402

SETTLE_S = 20
MEASURE_S = 30


def processor_ticks(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def main():
    scale = float(sys.argv[1]) if len(sys.argv) > 1 else 1.0
    program = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "zentaro")
    out = os.path.join(ROOT, "build", "cpu-at-rest-%g" % scale)
    os.makedirs(out, exist_ok=True)
    # The board held still, as the teaching screenshots take it.
    practice.page_address = lambda seed, look: "file://" + practice.PAGE + "?show=board"
    browser = practice.start_chromium(out, None, scale)
    zentaro = None
    try:
        time.sleep(8)
        copy = practice.prepare_zentaro(out, program, 2, True)
        trace = os.path.join(out, "trace.jsonl")
        if os.path.exists(trace):
            os.remove(trace)
        with open(os.path.join(out, "zentaro.log"), "w") as log_file:
            zentaro = subprocess.Popen([copy, "--trace", trace], stdout=log_file, stderr=subprocess.STDOUT,
                                       start_new_session=True)
        time.sleep(SETTLE_S)
        hz = os.sysconf("SC_CLK_TCK")
        t0, c0 = time.monotonic(), processor_ticks(zentaro.pid)
        time.sleep(MEASURE_S)
        t1, c1 = time.monotonic(), processor_ticks(zentaro.pid)
        with open(trace) as f:
            last = f.readlines()[-1]
        found = "Monitoring game" in last
        print("scale %g: %.2f %% of one processor over %.0f s%s" % (
            scale, 100.0 * (c1 - c0) / hz / (t1 - t0), t1 - t0, "" if found else " (the game was NOT found)"))
        return 0 if found else 1
    finally:
        practice.stop(zentaro)
        practice.stop(browser)


if __name__ == "__main__":
    sys.exit(main())
