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
        # The floor pair is the one "ratio_to_floor" was taken from.
        pairs = [k[6:] for k in counters if k.startswith("floor_") and k[6:] in counters]
        ratio = counters.get("ratio_to_floor")
        def matches(what):
            floor = counters["floor_" + what]
            return ratio is not None and floor != 0 and abs(counters[what] / floor - ratio) <= 1e-6 * max(1.0, abs(ratio))
        chosen = next((w for w in pairs if matches(w)), pairs[0] if pairs else None)
        floor_cell = "-"
        if chosen is not None:
            figure_cell = f"{chosen}={number(counters[chosen])}"
            floor_cell = number(counters["floor_" + chosen])
            ratio_cell = number(ratio)
        else:
            figure_cell = f"time_{run.get('time_unit', 'ns')}={number(run.get('real_time'))}"
            own = [k for k in counters if k.startswith("vs_") or "ratio" in k]
            ratio_cell = f"{own[0]}={number(counters[own[0]])}" if own else "-"
        rows.append((run["name"], figure_cell, floor_cell, ratio_cell))

header = ("benchmark", "figure", "floor", "ratio")
widths = [max(len(r[i]) for r in rows + [header]) for i in range(4)]
for row in [header] + rows:
    print("  ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)).rstrip())
PY
exit $status
