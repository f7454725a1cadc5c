#!/usr/bin/env python3
"""Long play, measured: Zentaro plays the practice game for a long while, this samples its resident
memory, threads and open files, and one summary tells how it went.

    python3 scripts/soak.py --minutes N [--seed N] [--speed N] [--zentaro PATH] [--out DIR]
    python3 scripts/soak.py --virtual-hours N --program PATH [--seed N] [--speed N] [--out DIR]

--minutes: real time, on the X display in $DISPLAY (scripts/soak.sh starts a private one): Chromium
shows practice/index.html and Zentaro plays it with AutoPlay, as scripts/practice.py does; the page's
title tells its games, misses and best score, Zentaro's trace its own count.

--virtual-hours: virtual time: PATH (zen_soak, built from tests/sim/soak/) runs the whole program on the
simulated desktop against the practice game's rules and tells both counts at its end.

It fails (exit status 1) on any miss, any count of Zentaro's that differs from the game's, a Zentaro
that stopped playing, or resident memory still growing over the last half of the run (the peak of its
last quarter more than 1 MiB above the peak of its third), or threads or open files that do (the least
count of the last quarter above the least of the third).
"""
import argparse
import json
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import practice  # noqa: E402  (the practice run's pieces: Chromium, Zentaro, the page's title, the trace)

ROOT = practice.ROOT
# Peaks of the last two quarters further apart than this are growth, not the allocator's ebb and flow.
MEMORY_SLACK_KIB = 1024
REAL_SAMPLE_S = 5.0
VIRTUAL_SAMPLE_S = 0.5
REPORT_EVERY_S = 300


def log(message):
    print(message, flush=True)


# ---------------------------------------------------------------- the process, through /proc

class Sampler:
    """Resident memory (KiB), threads and open files of one process, with the time of each sample."""

    def __init__(self, pid):
        self.pid = pid
        self.samples = []  # (seconds since the first, rss KiB, threads, open files)
        self.started = None

    def sample(self):
        try:
            with open("/proc/%d/status" % self.pid) as f:
                status = dict(line.split(":", 1) for line in f if ":" in line)
            rss = int(status["VmRSS"].split()[0])
            threads = int(status["Threads"])
            files = len(os.listdir("/proc/%d/fd" % self.pid))
        except (OSError, KeyError, ValueError):
            return False  # gone, or a zombie
        now = time.monotonic()
        if self.started is None:
            self.started = now
        self.samples.append((now - self.started, rss, threads, files))
        return True

    def save(self, path):
        with open(path, "w") as f:
            f.write("seconds,rss_kib,threads,open_files\n")
            for s in self.samples:
                f.write("%.1f,%d,%d,%d\n" % s)


def quarters(samples, column, measure=max):
    """The measure (the peak, say) of the third and of the last quarter of the run (by time) of one column."""
    if len(samples) < 4:
        return None
    end = samples[-1][0]
    third = [s[column] for s in samples if end / 2 <= s[0] < end * 3 / 4]
    last = [s[column] for s in samples if s[0] >= end * 3 / 4]
    if not third or not last:
        return None
    return measure(third), measure(last)


def mib(kib):
    return "%.1f MiB" % (kib / 1024.0)


# ---------------------------------------------------------------- the summary and the verdict

def summarise(mode, played, game, zentaro, sampler, problems, judge_memory=True):
    """game and zentaro: dictionaries of games and best; prints the summary, answers the failures."""
    failures = list(problems)
    log("soak: %s: %d games ended, best score %d, misses %d"
        % (played, game["games"], game["best"], game["misses"]))
    log("soak: Zentaro counted %d games and read best score %d (the game: %d and %d)"
        % (zentaro["games"], zentaro["best"], game["games"], game["best"]))
    if game["games"] == 0:
        failures.append("no game ended")
    if game["misses"]:
        failures.append("%d clicks missed" % game["misses"])
    if zentaro["games"] != game["games"]:
        failures.append("Zentaro counted %d games, the game ended %d" % (zentaro["games"], game["games"]))
    if zentaro["best"] != game["best"]:
        failures.append("Zentaro's best score is %d, the game's %d" % (zentaro["best"], game["best"]))
    samples = sampler.samples
    if not samples:
        failures.append("no sample of Zentaro's process was taken")
    else:
        rss = [s[1] for s in samples]
        memory = quarters(samples, 1)
        log("soak: %s's resident memory: start %s, peak %s, end %s%s"
            % (mode, mib(rss[0]), mib(max(rss)), mib(rss[-1]),
               "; peak of the third quarter %s, of the last %s" % (mib(memory[0]), mib(memory[1])) if memory else ""))
        log("soak: threads: start %d, peak %d, end %d; open files: start %d, peak %d, end %d; %d samples over %.0f s"
            % (samples[0][2], max(s[2] for s in samples), samples[-1][2],
               samples[0][3], max(s[3] for s in samples), samples[-1][3], len(samples), samples[-1][0]))
        if not judge_memory:
            log("soak: built with a sanitizer, which holds on to freed memory: the memory is not judged")
        elif memory is None:
            failures.append("too few samples to tell whether memory grows")
        elif memory[1] > memory[0] + MEMORY_SLACK_KIB:
            failures.append("resident memory still growing over the last half: %s, then %s"
                            % (mib(memory[0]), mib(memory[1])))
        # Threads and files come and go (a solver thread for each board): what stays, the least
        # of each quarter, must not rise.
        for column, name in ((2, "threads"), (3, "open files")):
            floors = quarters(samples, column, min)
            if floors and floors[1] > floors[0]:
                failures.append("%s still growing over the last half: at least %d, then at least %d"
                                % (name, floors[0], floors[1]))
    for failure in failures:
        log("soak: FAILED: " + failure)
    log("soak: %s" % ("FAILED" if failures else "passed: no miss, the counts equal, memory flat"))
    return failures


# ---------------------------------------------------------------- real time: Chromium and the program

def real_run(options):
    out = os.path.abspath(options.out)
    os.makedirs(out, exist_ok=True)
    if not os.environ.get("DISPLAY"):
        raise SystemExit("soak: no X display ($DISPLAY is empty); scripts/soak.sh starts one")
    if not os.access(options.zentaro, os.X_OK):
        raise SystemExit("soak: %s is not built (scripts/setup.sh builds it)" % options.zentaro)
    chromium = zentaro = None
    problems = []
    try:
        chromium = practice.start_chromium(out, options.seed)
        deadline = time.monotonic() + 60
        game_window = None
        while not game_window and time.monotonic() < deadline and chromium.poll() is None:
            time.sleep(0.2)
            game_window = practice.find_window(practice.PAGE_TITLE)
        if not game_window:
            raise SystemExit("soak: the practice game's window did not appear; see %s/chromium.log" % out)
        while "game 1" not in practice.window_title(game_window):
            if time.monotonic() > deadline:
                raise SystemExit("soak: the page could not start: %s" % practice.window_title(game_window))
            time.sleep(0.2)
        page = practice.page_state(practice.window_title(game_window))
        log("soak: the practice game in Chromium, seed %s, for %g minutes of real time"
            % (page.get("seed", "?"), options.minutes))
        copy = practice.prepare_zentaro(out, options.zentaro, options.speed, True)
        zentaro, trace_path = practice.start_zentaro(out, copy)
        trace = practice.Trace(trace_path)
        # Memory is measured from Zentaro's first click on.
        sampler = Sampler(zentaro.pid)
        started = time.monotonic()
        next_sample = next_report = started
        while time.monotonic() - started < options.minutes * 60:
            now = time.monotonic()
            if zentaro.poll() is not None:
                problems.append("Zentaro ended by itself (exit %s); see %s/zentaro.log" % (zentaro.returncode, out))
                break
            if chromium.poll() is not None:
                problems.append("Chromium ended by itself; see %s/chromium.log" % out)
                break
            page = practice.page_state(practice.window_title(game_window)) or page
            trace.read()
            if now >= next_sample and trace.clicks:
                sampler.sample()
                next_sample = now + REAL_SAMPLE_S
            if now >= next_report and now > started:
                log("soak: minute %.0f: %d games ended, misses %d, Zentaro counted %d, resident memory %s"
                    % ((now - started) / 60, page.get("ended", 0), page.get("misses", 0),
                       trace.games[-1]["games"] if trace.games else 0,
                       mib(sampler.samples[-1][1]) if sampler.samples else "?"))
                next_report = now + REPORT_EVERY_S
            time.sleep(practice.POLL_S)
        played = time.monotonic() - started
        # A game that ended just now is read within Zentaro's next ticks.
        grace = time.monotonic() + 3 + options.speed
        while zentaro.poll() is None and time.monotonic() < grace:
            page = practice.page_state(practice.window_title(game_window)) or page
            trace.read()
            if trace.games and trace.games[-1]["games"] == page.get("ended", 0):
                break
            time.sleep(practice.POLL_S)
        sampler.sample()
        sampler.save(os.path.join(out, "samples.csv"))
        game = {"games": page.get("ended", 0), "best": page.get("best", 0), "misses": page.get("misses", 0)}
        counted = {"games": trace.games[-1]["games"] if trace.games else 0,
                   "best": trace.games[-1]["hiscore"] if trace.games else 0}
        failures = summarise("Zentaro", "played %.0f minutes of real time" % (played / 60), game, counted,
                             sampler, problems)
        log("soak: the samples: %s" % os.path.join(out, "samples.csv"))
        return 1 if failures else 0
    finally:
        practice.stop(zentaro)
        practice.stop(chromium)


# ---------------------------------------------------------------- virtual time: the simulated desktop

def virtual_run(options):
    out = os.path.abspath(options.out)
    os.makedirs(out, exist_ok=True)
    if not os.access(options.program, os.X_OK):
        raise SystemExit("soak: %s is not built (scripts/soak.sh builds it)" % options.program)
    log("soak: the practice game's rules on the simulated desktop, seed %d, for %g hours of virtual time"
        % (options.seed, options.virtual_hours))
    args = [options.program, "--hours", str(options.virtual_hours), "--seed", str(options.seed),
            "--speed", str(options.speed), "--folder", os.path.join(out, "zentaro")]
    with open(os.path.join(out, "zen_soak.log"), "w") as errors:
        program = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=errors, text=True)
    lines = []
    playing, finished = threading.Event(), threading.Event()
    sampler = Sampler(program.pid)
    told = []  # when the counts came, on the sampler's clock

    def read():
        for line in program.stdout:
            lines.append(line.rstrip("\n"))
            if line.startswith("{"):
                told.append(time.monotonic() - (sampler.started or time.monotonic()))
                finished.set()
                continue
            if line.startswith("AutoPlay on"):
                playing.set()
            log("soak: " + line.rstrip("\n"))

    reader = threading.Thread(target=read)
    reader.start()
    # Memory is measured from the moment the program plays until it has told its counts: what
    # comes after is its ending.
    started = time.monotonic()
    while program.poll() is None and not finished.is_set():
        if playing.is_set():
            sampler.sample()
        time.sleep(VIRTUAL_SAMPLE_S)
    program.wait()
    reader.join()
    if told:
        sampler.samples = [s for s in sampler.samples if s[0] < told[0]]
    elapsed = time.monotonic() - started
    sampler.save(os.path.join(out, "samples.csv"))
    result = next((json.loads(line) for line in reversed(lines) if line.startswith("{")), None)
    if program.returncode != 0 or result is None:
        raise SystemExit("soak: %s failed (exit %s); see %s/zen_soak.log"
                         % (options.program, program.returncode, out))
    problems = []
    if result["autoplay_ended_at_minute"] >= 0:
        problems.append("AutoPlay ended by itself at virtual minute %d" % result["autoplay_ended_at_minute"])
    game = {"games": result["games"], "best": result["best"], "misses": result["misses"]}
    counted = {"games": result["counted"], "best": result["counted_best"]}
    failures = summarise("the program", "played %g hours of virtual time in %.0f s" % (result["hours"], elapsed),
                         game, counted, sampler, problems, judge_memory=not options.sanitized)
    log("soak: the samples: %s" % os.path.join(out, "samples.csv"))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description="Long play, measured.")
    length = parser.add_mutually_exclusive_group(required=True)
    length.add_argument("--minutes", type=float, help="real minutes of play in Chromium")
    length.add_argument("--virtual-hours", type=float, help="virtual hours of play on the simulated desktop")
    parser.add_argument("--seed", type=int, default=7, help="the game's seed")
    parser.add_argument("--speed", type=int, default=2, help="Zentaro's PlaySpeed, 1 (fast) to 10 (slow)")
    parser.add_argument("--zentaro", default=os.path.join(ROOT, "build", "zentaro"), help="the program (real time)")
    parser.add_argument("--program", help="zen_soak (virtual time)")
    parser.add_argument("--sanitized", action="store_true",
                        help="the program is built with a sanitizer: tell its memory, do not judge it")
    # Each mode its own folder by default, so that a virtual run beside a real one leaves it be.
    parser.add_argument("--out", help="folder for this run (build/soak-real or build/soak-virtual)")
    options = parser.parse_args()
    if options.out is None:
        options.out = os.path.join(ROOT, "build", "soak-real" if options.minutes is not None else "soak-virtual")
    if not 1 <= options.speed <= 10:
        raise SystemExit("soak: --speed is 1 to 10")
    if options.minutes is not None:
        if options.minutes <= 0:
            raise SystemExit("soak: --minutes is more than 0")
        return real_run(options)
    if options.virtual_hours <= 0 or not options.program:
        raise SystemExit("soak: --virtual-hours is more than 0 and needs --program")
    return virtual_run(options)


if __name__ == "__main__":
    sys.exit(main())
