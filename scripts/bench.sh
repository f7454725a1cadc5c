#!/usr/bin/env bash
# Installs what is missing, builds, and runs every benchmark program inside a
# private X server (the capture benchmark needs one), but the screen cast's
# inside a headless sway with the desktop portal, then measures what the
# running program costs at rest (scripts/rest-usage.sh), and ends with one
# short table of the figures that matter against their goals. Arguments go to
# each benchmark program, e.g. scripts/bench.sh --benchmark_repetitions=5
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
# The screen cast's benchmark runs as the sway session's user, which writes its figures here.
chmod 711 "$results"
install -d -m 1777 "$results/session"
shim=build/tests/e2e/wayland/shm_only_shim.so
found=0
for program in build/bench/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  found=1
  name=$(basename "$program")
  echo "== $name"
  if [ "$name" = cast_bench ]; then
    if [ ! -f "$shim" ]; then
      echo "bench: no $shim (is ZEN_BUILD_TESTS off?): the screen cast is not measured" >&2
      continue
    fi
    # A portal that will not cast here costs the cast's figures only.
    ZEN_PORTAL_SHIM="$PWD/$shim" scripts/with-sway.sh --screen 1920x1080 --portal --as-session-user \
      "$PWD/$program" --benchmark_out="$results/session/$name.json" --benchmark_out_format=json "$@" ||
      echo "bench: $name failed: the screen cast is not measured" >&2
    [ -f "$results/session/$name.json" ] && mv "$results/session/$name.json" "$results/"
    continue
  fi
  scripts/with-x.sh "$program" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@"
done
if [ "$found" -eq 0 ]; then
  echo "bench: no benchmark programs in build/bench (is ZEN_BUILD_BENCH off?)" >&2
  exit 1
fi
echo "== at rest"
scripts/rest-usage.sh build 20 | tee "$results/rest.txt"

python3 - "$results" <<'PY'
import glob, json, os, re, sys

results = sys.argv[1]
runs = {}
for path in glob.glob(os.path.join(results, "*.json")):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        run = {"real": b["real_time"] * scale, "cpu": b["cpu_time"] * scale}
        if "cpu_us" in b:
            run["cost"] = b["cpu_us"] / 1000.0
        for counter in ("receive_us", "portal_us", "pipewire_us", "sway_us"):
            if counter in b:
                run[counter[:-3]] = b[counter] / 1000.0
        if "latency_ms" in b:
            run["latency"] = b["latency_ms"]
        # Of repetitions, the quickest: what the code costs when the machine lets it run.
        name = b["run_name"]
        runs[name] = {k: min(v, runs[name].get(k, v)) for k, v in run.items()} if name in runs else run

def get(name, key):
    return runs.get(name, {}).get(key)

def ratio(a, b):
    return f"{a / b:.1f}x" if a is not None and b else "n/a"

def ms(v):
    return f"{v:.2f} ms" if v is not None else "n/a"

rest = {}
for line in open(os.path.join(results, "rest.txt")):
    m = re.match(r"rest: (\w+) cpu ([\d.]+) % rss ([\d.]+) MB", line)
    if m:
        rest[m.group(1)] = (m.group(2), m.group(3))

shm, memcpy, getimage = "BM_CaptureShm/real_time", "BM_Memcpy/real_time", "BM_CaptureGetImage/real_time"
floor = "BM_ShmGetImageFloor/real_time"
cast = "BM_CastFrameToSnapshot/manual_time"
# What our process spends on a frame: the tick's copy and the PipeWire thread's conversion.
cast_parts = [get(cast, "cost"), get(cast, "receive")]
cast_own = sum(cast_parts) if None not in cast_parts else None
lenient, exact = "BM_LenientTenAbsent_Noise", "BM_ExactTenAbsent_Noise"
rows = [
    ("capture / bare XShmGetImage", f"{ratio(get(shm, 'real'), get(floor, 'real'))} time "
     f"({ms(get(shm, 'real'))} / {ms(get(floor, 'real'))}), "
     f"{ratio(get(shm, 'cost'), get(floor, 'cost'))} processor", "<= 1.2x"),
    ("capture / memcpy, MIT-SHM", f"{ratio(get(shm, 'real'), get(memcpy, 'real'))} time, "
     f"{ratio(get(shm, 'cost'), get(memcpy, 'cost'))} processor", "none (the floor's own)"),
    ("capture / memcpy, XGetImage", f"{ratio(get(getimage, 'real'), get(memcpy, 'real'))} time, "
     f"{ratio(get(getimage, 'cost'), get(memcpy, 'cost'))} processor", "works"),
    ("cast frame to snapshot / capture", f"{ratio(get(cast, 'real'), get(shm, 'real'))} time "
     f"({ms(get(cast, 'real'))} / {ms(get(shm, 'real'))}), "
     f"{ratio(get(cast, 'cost'), get(shm, 'cost'))} processor", "none (capture: MIT-SHM, Xvfb)"),
    ("cast processor a frame, ours", f"{ms(cast_own)}: snapshot {ms(get(cast, 'cost'))}, "
     f"PipeWire thread {ms(get(cast, 'receive'))}", "none"),
    ("cast processor a frame, others", f"portal {ms(get(cast, 'portal'))}, PipeWire "
     f"{ms(get(cast, 'pipewire'))}, sway {ms(get(cast, 'sway'))}", "none (sway's draws too)"),
    ("cast latency, paint to frame", f"{ms(get(cast, 'latency'))} median", "none"),
    ("lenient / exact search", f"{ratio(get(lenient, 'cpu'), get(exact, 'cpu'))}, "
     f"lenient {ms(get(lenient, 'cpu'))}", "<= 10 ms"),
    ("located tick, full HD", ms(get("LocatedTick", "cpu")), "<= 1.5 ms"),
    ("CPU share at rest", " / ".join(f"{p} {rest[p][0]} %" for p in ("monitoring", "playing") if p in rest),
     "<= 0.25 %"),
    ("resident memory, peak", " / ".join(f"{p} {rest[p][1]} MB" for p in ("monitoring", "playing") if p in rest),
     "< 40 MB"),
]
print("\n== summary: processor time, which a busy machine does not inflate (the capture's includes the"
      "\n   X server's part; its real time is shown too), and the quickest of any repetitions")
width = max(len(r[0]) for r in rows)
for what, measured, goal in rows:
    print(f"{what:<{width}}  {measured:<44}  goal {goal}")
PY
