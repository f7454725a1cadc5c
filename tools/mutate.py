#!/usr/bin/env python3
"""Changes one fixed value of the program at a time in a scratch copy of the repository and runs the
tests that need no display, to see that each change makes at least one test fail.

    python3 tools/mutate.py [--scratch DIR] [--only NAME ...] [--list]

The scratch copy (default /tmp/zen-mutate) is a git worktree of HEAD with the working tree's changes
copied in; it is built once and then rebuilt incrementally for every change. Each change is a piece
of source text that must occur exactly once, and what replaces it. A change whose text is not found
is reported as stale: the table below needs mending. Prints one line per change: caught (with the
test programs that failed) or SURVIVED, and ends with the count.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (name, file, text, replacement)
MUTATIONS = [
    # Where each element is looked for, how, and at which tolerance.
    # Element 0's picture is the anchor of its screen, so its rectangle always holds it: only a
    # rectangle cut short of the picture changes anything.
    ("element 0 rectangle short of the tile", "src/game/ScreenElements.cpp",
     "{true, 192, 193, {-104, -35, 60, 19}, 25, false}", "{true, 192, 193, {-104, -35, 8, 19}, 25, false}"),
    ("element 1 rectangle 4 px narrower", "src/game/ScreenElements.cpp",
     "{true, 194, 195, {-103, -19, 20, 19}, 25, false}", "{true, 194, 195, {-103, -19, 16, 19}, 25, false}"),
    ("element 3 rectangle 4 px right", "src/game/ScreenElements.cpp",
     "{true, 181, 182, {424, 293, 598, 330}, 25, true}", "{true, 181, 182, {428, 293, 602, 330}, 25, true}"),
    ("element 3 exact", "src/game/ScreenElements.cpp",
     "{true, 181, 182, {424, 293, 598, 330}, 25, true}", "{true, 181, 182, {424, 293, 598, 330}, 25, false}"),
    ("element 4 rectangle 4 px lower", "src/game/ScreenElements.cpp",
     "{true, 179, 180, {311, 386, 414, 417}, 25, true}", "{true, 179, 180, {311, 390, 414, 421}, 25, true}"),
    ("element 4 tolerance 20", "src/game/ScreenElements.cpp",
     "{true, 179, 180, {311, 386, 414, 417}, 25, true}", "{true, 179, 180, {311, 386, 414, 417}, 20, true}"),
    ("element 5 tolerance 45", "src/game/ScreenElements.cpp",
     "{true, 176, 177, {-149, -41, -79, 10}, 55, true}", "{true, 176, 177, {-149, -41, -79, 10}, 45, true}"),
    ("element 5 rectangle 4 px up", "src/game/ScreenElements.cpp",
     "{true, 176, 177, {-149, -41, -79, 10}, 55, true}", "{true, 176, 177, {-149, -45, -79, 6}, 55, true}"),
    ("element 6 rectangle 4 px right", "src/game/ScreenElements.cpp",
     "{true, 174, 175, {201, 41, 310, 77}, 25, false}", "{true, 174, 175, {205, 41, 314, 77}, 25, false}"),
    ("element 6 lenient", "src/game/ScreenElements.cpp",
     "{true, 174, 175, {201, 41, 310, 77}, 25, false}", "{true, 174, 175, {201, 41, 310, 77}, 25, true}"),
    ("element 6 second place 4 px lower", "src/game/ScreenElements.h",
     "ElementSixSecondOffsets{218, 314, 337, 352}", "ElementSixSecondOffsets{218, 318, 337, 356}"),
    ("element 7 rectangle 4 px left", "src/game/ScreenElements.cpp",
     "{true, 171, 172, {-36, -169, 91, -140}, 25, false}", "{true, 171, 172, {-40, -169, 87, -140}, 25, false}"),
    ("element 7 tolerance 30", "src/game/ScreenElements.cpp",
     "{true, 171, 172, {-36, -169, 91, -140}, 25, false}", "{true, 171, 172, {-36, -169, 91, -140}, 30, false}"),
    ("element 8 exact", "src/game/ScreenElements.cpp",
     "{true, 166, 167, {-105, -244, -57, -202}, 25, true}", "{true, 166, 167, {-105, -244, -57, -202}, 25, false}"),
    ("element 8 rectangle 4 px lower", "src/game/ScreenElements.cpp",
     "{true, 166, 167, {-105, -244, -57, -202}, 25, true}", "{true, 166, 167, {-105, -240, -57, -198}, 25, true}"),
    ("element 9 rectangle 4 px right", "src/game/ScreenElements.cpp",
     "{true, 183, 184, {-18, -15, 97, 16}, 25, false}", "{true, 183, 184, {-14, -15, 101, 16}, 25, false}"),
    ("element 10 rectangle 4 px lower", "src/game/ScreenElements.cpp",
     "{true, 188, 189, {721, 460, 753, 496}, 25, false}", "{true, 188, 189, {721, 464, 753, 500}, 25, false}"),
    ("element 10 tolerance 20", "src/game/ScreenElements.cpp",
     "{true, 188, 189, {721, 460, 753, 496}, 25, false}", "{true, 188, 189, {721, 460, 753, 496}, 20, false}"),
    ("elements searched at 15 % instead of 10 %", "src/game/ElementDetectors.cpp",
     "ElementMismatchPercent = 10;", "ElementMismatchPercent = 15;"),
    # What a found element's rectangle becomes.
    ("element 0 pressed 4 px further left", "src/game/ElementDetectors.cpp",
     "rect = Rect{hit.x - 89, hit.y - 29, hit.x + 50, hit.y + 16};",
     "rect = Rect{hit.x - 93, hit.y - 29, hit.x + 46, hit.y + 16};"),
    ("Play fill pressed 4 px shorter", "src/game/ElementDetectors.cpp",
     "rect = Rect{hit.x - 9, hit.y - 9, hit.x + 85, hit.y + 10};",
     "rect = Rect{hit.x - 9, hit.y - 9, hit.x + 81, hit.y + 10};"),
    ("Play label pressed 4 px further right", "src/game/ElementDetectors.cpp",
     "rect = Rect{hit.x + 30, hit.y - 12, hit.x + 152, hit.y + 15};",
     "rect = Rect{hit.x + 34, hit.y - 12, hit.x + 156, hit.y + 15};"),
    ("Play edge searched 4 px further right", "src/game/ScreenElements.h",
     "PlayButtonEdgeAreaOffsets{-82, -66, 216, 86}", "PlayButtonEdgeAreaOffsets{-78, -66, 220, 86}"),
    # The anchors and the Play button's checks.
    ("board anchors tried before the gold piece", "src/discovery/Anchors.cpp",
     "    {{157}, 2},\n    {{168, 178, 190, 191}, 1},", "    {{168, 178, 190, 191}, 1},\n    {{157}, 2},"),
    ("Play fill tried after the magenta tile", "src/discovery/Anchors.cpp",
     "    {{183, 184}, PlayButtonScreenKind},\n    {{192, 193}, 5},",
     "    {{192, 193}, 5},\n    {{183, 184}, PlayButtonScreenKind},"),
    ("label grey tolerance 8", "src/discovery/Anchors.cpp",
     "LabelTolerance = 5;", "LabelTolerance = 8;"),
    ("label needs 60 pixels", "src/discovery/Anchors.cpp", "LabelMinPixels = 50;", "LabelMinPixels = 60;"),
    ("no black label", "src/discovery/Anchors.cpp",
     "labelPixels(LabelGrey) < LabelMinPixels && labelPixels(LabelBlack) < LabelMinPixels",
     "labelPixels(LabelGrey) < LabelMinPixels"),
    ("border needs 12 pixels", "src/discovery/Anchors.cpp", "BorderMinPixels = 10;", "BorderMinPixels = 12;"),
    ("border tolerance 30", "src/discovery/Anchors.cpp", "BorderTolerance = 35;", "BorderTolerance = 30;"),
    ("no upper border", "src/discovery/Anchors.cpp",
     "return borderPixels(12, 28) >= BorderMinPixels || borderPixels(-23, -7) >= BorderMinPixels;",
     "return borderPixels(12, 28) >= BorderMinPixels;"),
    ("label counted 4 px further right", "src/discovery/Anchors.cpp",
     "a.x + 35, a.y - 8, a.x + 140, a.y + 10", "a.x + 39, a.y - 8, a.x + 144, a.y + 10"),
    # Locating the game.
    ("anchors at tolerance 20", "src/discovery/GameLocation.cpp", "AnchorTolerance = 25;", "AnchorTolerance = 20;"),
    ("Play edge at tolerance 30", "src/discovery/Anchors.h",
     "PlayButtonEdgeTolerance = 35;", "PlayButtonEdgeTolerance = 30;"),
    ("Play edge detected at tolerance 30", "src/game/ElementDetectors.cpp",
     "    MatchTolerance = PlayButtonEdgeTolerance;", "    MatchTolerance = 30;"),
    ("Play edge located at tolerance 30", "src/discovery/GameLocation.cpp",
     "    MatchTolerance = PlayButtonEdgeTolerance;", "    MatchTolerance = 30;"),
    ("square around the anchor 4 px smaller", "src/discovery/GameLocation.cpp",
     "LocatedHalfSquare = 25;", "LocatedHalfSquare = 21;"),
    ("bands 4 px narrower", "src/discovery/GameLocation.cpp", "BandHalfWidth = 30;", "BandHalfWidth = 26;"),
    ("quarters swapped", "src/discovery/GameLocation.cpp",
     "case 1: return {0, 0, w / 2, h / 2};\n        case 2: return {w / 2, 0, w, h / 2};",
     "case 2: return {0, 0, w / 2, h / 2};\n        case 1: return {w / 2, 0, w, h / 2};"),
    ("settle 2500 ms", "src/discovery/GameLocation.cpp", "SettleMs = 3000;", "SettleMs = 2500;"),
    ("home icon searched 4 px further in", "src/discovery/GameLocation.cpp", "w - 55, 70, w, 375", "w - 51, 70, w, 375"),
    ("home icon at 10 %", "src/discovery/GameLocation.cpp",
     "HomeIconMismatchPercent = 15;", "HomeIconMismatchPercent = 10;"),
    ("uncounted games in the left quarter", "src/discovery/GameLocation.cpp",
     "s.LastAnchor.x < w / 3", "s.LastAnchor.x < w / 4"),
    # Which windows can show the game.
    ("Progman no longer skipped", "src/discovery/WindowFilters.cpp", '"Progman",', '"Progmann",'),
    ("Qt5QWindow no longer skipped", "src/discovery/WindowFilters.cpp", '"Qt5QWindow",', '"Qt5QWindoww",'),
    ("windows of 450 pixels taken", "src/discovery/WindowFilters.cpp",
     "MinWidthExclusive = 450;", "MinWidthExclusive = 449;"),
    ("windows of 401 pixels refused", "src/discovery/WindowFilters.cpp",
     "MinHeightExclusive = 400;", "MinHeightExclusive = 401;"),
    # The board.
    ("layout 3 point 2 4 px lower", "src/game/BoardReading.cpp", "{426, 104}", "{426, 108}"),
    ("layout 4 point 5 4 px right", "src/game/BoardReading.cpp", "{116, 171}", "{120, 171}"),
    ("default point 1 4 px right", "src/game/BoardReading.cpp", "{{{319, 61}", "{{{323, 61}"),
    ("layout 2 point 1 4 px right", "src/game/BoardReading.cpp", "{{{331, 77}", "{{{335, 77}"),
    ("marker tolerance 4", "src/game/BoardReading.cpp", "MarkerTolerance = 2;", "MarkerTolerance = 4;"),
    ("marker area 4 px further right", "src/game/BoardReading.h",
     "MarkerAreaOffsets{42, 70, 691, 410}", "MarkerAreaOffsets{46, 70, 695, 410}"),
    ("found markers outlined 3 px out", "src/game/BoardReading.cpp", "OutlineHalfSide = 2;", "OutlineHalfSide = 3;"),
    ("board picture 4 px lower", "src/game/BoardReading.h",
     "BoardPictureOffsets{40, -34, 683, 421}", "BoardPictureOffsets{40, -30, 683, 425}"),
    # The numbers.
    ("layout number read 4 px further right", "src/game/TextRecog.h",
     "2004, {240, 479, 324, 507}", "2004, {244, 479, 328, 507}"),
    ("choice number read 4 px lower", "src/game/TextRecog.h", "2005, {-32, 22, 27, 54}", "2005, {-32, 26, 27, 58}"),
    ("tokens read 4 px higher", "src/game/TextRecog.h", "2001, {99, 190, 237, 217}", "2001, {99, 186, 237, 213}"),
    ("score read 4 px further left", "src/game/TextRecog.h",
     "2003, {-94, -222, 164, -172}", "2003, {-98, -222, 160, -172}"),
    ("score ink tolerance 15", "src/game/TextRecog.h",
     "RGB(18, 72, 106), 5, RGB(255, 255, 255)", "RGB(18, 72, 106), 15, RGB(255, 255, 255)"),
    ("tokens ink tolerance 10", "src/game/TextRecog.h",
     "RGB(36, 35, 35), 25, RGB(255, 255, 255)", "RGB(36, 35, 35), 10, RGB(255, 255, 255)"),
    ("layout glyphs at threshold 90", "src/game/GlyphTable.cpp", "2004, 95, 0,", "2004, 90, 0,"),
    ("token glyphs at threshold 80", "src/game/GlyphTable.cpp", "2001, 75, 0,", "2001, 80, 0,"),
    # Deciding and playing.
    ("the blue mark pressed only below element 10", "src/game/Engine.cpp",
     "record.layoutNumber == 0 && HasX(signature, BlueMarkPosition)", "HasX(signature, BlueMarkPosition)"),
    ("markers before the blue mark", "src/game/Engine.cpp",
     """        if (record.layoutNumber == 0 && HasX(signature, BlueMarkPosition)) {
            return ActionList{static_cast<std::int32_t>(BlueMarkPosition)};
        }
        if (!record.markerPoints.empty()) {
            TargetPoint.Store(record.markerPoints.front());
            return ActionList{PressTargetCode};
        }""",
     """        if (!record.markerPoints.empty()) {
            TargetPoint.Store(record.markerPoints.front());
            return ActionList{PressTargetCode};
        }
        if (record.layoutNumber == 0 && HasX(signature, BlueMarkPosition)) {
            return ActionList{static_cast<std::int32_t>(BlueMarkPosition)};
        }"""),
    ("settings changes not counted", "src/game/Engine.cpp", """        changed = true;
        SettingsChanged = false;""", """        SettingsChanged = false;"""),
    ("cursor lifted 20 pixels", "src/app/cycle/PlayCycle.cpp", "CursorLift = 25;", "CursorLift = 20;"),
    ("layout 5 without a choice names no point", "src/game/Engine.cpp",
     "if (r.layoutNumber == 5) return pointNumber(ClickPointCount);", ""),
    ("target pressed 2 px from the edge", "src/game/PlayActions.cpp", "TargetMargin = 3;", "TargetMargin = 2;"),
    ("target held 80 ms", "src/game/PlayActions.cpp", "TargetHoldMs = 100;", "TargetHoldMs = 80;"),
    ("cursor back after 30 ms", "src/game/PlayActions.cpp", "CursorReturnMs = 20;", "CursorReturnMs = 30;"),
    ("300 ms between two presses", "src/game/PlayActions.cpp",
     "PauseMsPerSpeedStep = 301;", "PauseMsPerSpeedStep = 300;"),
    ("AutoPlay period 300 ms a step", "src/app/cycle/PlayCycle.cpp",
     "speed * 101 + 100 : speed * 301", "speed * 101 + 100 : speed * 300"),
    ("fast period 100 ms a step", "src/app/cycle/PlayCycle.cpp",
     "speed * 101 + 100 : speed * 301", "speed * 100 + 100 : speed * 301"),
    ("hold to stop after 2500 ms", "src/app/cycle/PlayCycle.cpp", "HoldToStopMs = 3000;", "HoldToStopMs = 2500;"),
    ("hold moves up to 20 pixels", "src/app/cycle/PlayCycle.cpp", "HoldMoveLimit = 15.0f;", "HoldMoveLimit = 20.0f;"),
    ("single move waits 2500 ms", "src/app/cycle/PlayCycle.cpp",
     "SingleMoveTimeoutMs = 3000;", "SingleMoveTimeoutMs = 2500;"),
]

UNIT_PROGRAMS = None  # found after the first build


def run(args, cwd, **kw):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True, **kw)


def prepare(scratch):
    if not os.path.isdir(scratch):
        subprocess.run(["git", "worktree", "add", "--detach", scratch, "HEAD"], cwd=ROOT, check=True,
                       capture_output=True)
    else:
        subprocess.run(["git", "checkout", "--detach", "--force", "HEAD"], cwd=scratch, check=True,
                       capture_output=True)
        head = run(["git", "rev-parse", "HEAD"], ROOT).stdout.strip()
        subprocess.run(["git", "reset", "--hard", head], cwd=scratch, check=True, capture_output=True)
    # The working tree's own changes come along.
    changed = run(["git", "diff", "--name-only", "HEAD"], ROOT).stdout.split()
    changed += run(["git", "ls-files", "--others", "--exclude-standard"], ROOT).stdout.split()
    for path in changed:
        source = os.path.join(ROOT, path)
        if os.path.isfile(source):
            os.makedirs(os.path.dirname(os.path.join(scratch, path)), exist_ok=True)
            shutil.copy2(source, os.path.join(scratch, path))
    build = os.path.join(scratch, "build")
    launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"] if shutil.which("ccache") else []
    subprocess.run(["cmake", "-S", scratch, "-B", build, "-G", "Ninja", "-DZEN_BUILD_BENCH=OFF"] + launcher,
                   check=True, capture_output=True)
    return build


def test_programs(build):
    programs = []
    for folder in ("unit", "sim"):
        for dirpath, _, files in os.walk(os.path.join(build, "tests", folder)):
            for f in files:
                path = os.path.join(dirpath, f)
                if f.startswith("zen_") and f.endswith("tests") and os.access(path, os.X_OK):
                    programs.append(path)
    return sorted(programs)


def build_all(build, programs=None):
    targets = []
    for program in programs or []:
        targets += ["--target", os.path.basename(program)]
    result = run(["cmake", "--build", build, "-j", str(os.cpu_count() or 2)] + targets, build)
    return result.returncode == 0, result.stdout[-3000:]


def failing_programs(programs):
    """The programs whose tests fail, run side by side, one per processor."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env.pop("DISPLAY", None)
    failed, running, waiting = [], [], list(programs)
    while waiting or running:
        while waiting and len(running) < (os.cpu_count() or 2):
            program = waiting.pop(0)
            running.append((program, subprocess.Popen([program, "--gtest_brief=1", "--gtest_fail_fast"],
                                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                                      env=env, cwd=os.path.dirname(program))))
        time.sleep(0.05)
        for program, process in list(running):
            if process.poll() is not None:
                running.remove((program, process))
                if process.returncode != 0:
                    failed.append(os.path.basename(program))
    return sorted(failed)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scratch", default="/tmp/zen-mutate")
    parser.add_argument("--only", nargs="*", help="names (or parts of names) of the changes to try")
    parser.add_argument("--list", action="store_true")
    options = parser.parse_args()
    chosen = [m for m in MUTATIONS if not options.only or any(o in m[0] for o in options.only)]
    if options.list:
        for m in chosen:
            print(m[0])
        return 0

    build = prepare(os.path.abspath(options.scratch))
    ok, log = build_all(build)
    if not ok:
        print(log)
        raise SystemExit("mutate: the scratch copy does not build")
    programs = test_programs(build)
    baseline = failing_programs(programs)
    if baseline:
        raise SystemExit("mutate: tests fail before any change: %s" % baseline)

    survived = stale = caught = 0
    for name, path, text, replacement in chosen:
        target = os.path.join(options.scratch, path)
        with open(target) as f:
            original = f.read()
        if original.count(text) != 1:
            print("%-48s stale: the text occurs %d times in %s" % (name, original.count(text), path), flush=True)
            stale += 1
            continue
        started = time.monotonic()
        with open(target, "w") as f:
            f.write(original.replace(text, replacement))
        try:
            ok, log = build_all(build, programs)
            if not ok:
                print("%-48s stale: does not build" % name, flush=True)
                stale += 1
                continue
            failed = failing_programs(programs)
        finally:
            with open(target, "w") as f:
                f.write(original)
        spent = time.monotonic() - started
        if failed:
            caught += 1
            print("%-48s caught by %s (%.0f s)" % (name, ", ".join(failed), spent), flush=True)
        else:
            survived += 1
            print("%-48s SURVIVED (%.0f s)" % (name, spent), flush=True)
    build_all(build)
    print("%d caught, %d survived, %d stale" % (caught, survived, stale))
    return 1 if survived or stale else 0


if __name__ == "__main__":
    sys.exit(main())
