#!/usr/bin/env bash
# Installs what is missing, builds, and runs every benchmark program inside a
# private X server (the capture benchmark needs one), then measures what the
# running program costs at rest (scripts/rest-usage.sh), and ends with one
# short table of the figures that matter against their goals. Arguments go to
# each benchmark program, e.g. scripts/bench.sh --benchmark_repetitions=5
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
found=0
for program in build/bench/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  found=1
  name=$(basename "$program")
  echo "== $name"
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
lenient, exact = "BM_LenientTenAbsent_Noise", "BM_ExactTenAbsent_Noise"
rows = [
    ("capture / bare XShmGetImage", f"{ratio(get(shm, 'real'), get(floor, 'real'))} time "
     f"({ms(get(shm, 'real'))} / {ms(get(floor, 'real'))}), "
     f"{ratio(get(shm, 'cost'), get(floor, 'cost'))} processor", "<= 1.2x"),
    ("capture / memcpy, MIT-SHM", f"{ratio(get(shm, 'real'), get(memcpy, 'real'))} time, "
     f"{ratio(get(shm, 'cost'), get(memcpy, 'cost'))} processor", "none (the floor's own)"),
    ("capture / memcpy, XGetImage", f"{ratio(get(getimage, 'real'), get(memcpy, 'real'))} time, "
     f"{ratio(get(getimage, 'cost'), get(memcpy, 'cost'))} processor", "works"),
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
