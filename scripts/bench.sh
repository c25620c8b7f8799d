#!/usr/bin/env bash
# Sets up the machine, builds the benchmarks in a Release build of their own
# (build/bench) and runs every one with a short minimum time, then prints one
# table: benchmark, figure, floor, ratio. A figure and its floor are the
# counters "<what>" and "floor_<what>"; the ratio is "ratio_to_floor", or the
# benchmark's own ratio counter ("vs_*", "*ratio*") where it names no floor.
# Arguments go to every benchmark program (for example --benchmark_filter=Lzss).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZARN_BENCH_DIR:-$root/build/bench}"
min_time="${ZARN_BENCH_MIN_TIME:-0.05}"

[ -n "${ZARN_SKIP_SETUP:-}" ] || "$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARN_BUILD_TESTS=OFF \
  -DZARN_BENCH_OUTPUT_DIR="$build" >/dev/null
cmake --build "$build"

results="$build/results"
rm -rf "$results"
mkdir -p "$results"
status=0
for program in "$build"/bench_*; do
  [ -x "$program" ] || continue
  name="$(basename "$program")"
  echo "bench: $name" >&2
  if ! "$program" --benchmark_min_time="$min_time" --benchmark_format=console \
      --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@" \
      >"$results/$name.log" 2>&1; then
    echo "bench: $name failed (see $results/$name.log)" >&2
    status=1
  fi
done

python3 - "$results" <<'PY'
import json, pathlib, sys

def number(value):
    if value is None:
        return "-"
    if value != 0 and (abs(value) >= 1e5 or abs(value) < 1e-2):
        return f"{value:.3g}"
    return f"{value:.3f}".rstrip("0").rstrip(".")

rows = []
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
    try:
        runs = json.loads(path.read_text()).get("benchmarks", [])
    except ValueError:
        continue
    for run in runs:
        if run.get("run_type") == "aggregate":
            continue
        # Counters are the run's numbers beyond those the library always writes.
        fixed = {"iterations", "real_time", "cpu_time", "repetitions", "repetition_index", "threads",
                 "family_index", "per_family_instance_index"}
        counters = {k: v for k, v in run.items() if isinstance(v, (int, float)) and k not in fixed}
        floors = [k for k in counters if k.startswith("floor_") and k[6:] in counters]
        figure_name = floor = figure = ratio = None
        if floors:
            figure_name = floors[0][6:]
            figure, floor = counters[figure_name], counters[floors[0]]
            ratio = counters.get("ratio_to_floor")
        else:
            own = [k for k in counters if k.startswith("vs_") or "ratio" in k]
            if own:
                figure_name, ratio = own[0], counters[own[0]]
            else:
                figure_name = f"time_{run.get('time_unit', 'ns')}"
                figure = run.get("real_time")
        label = f"{figure_name}={number(figure)}" if figure is not None else figure_name
        rows.append((run["name"], label, number(floor), number(ratio)))

header = ("benchmark", "figure", "floor", "ratio")
widths = [max(len(r[i]) for r in rows + [header]) for i in range(4)]
for row in [header] + rows:
    print("  ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)).rstrip())
PY
exit $status
