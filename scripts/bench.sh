#!/usr/bin/env bash
# Sets up the machine, builds the benchmarks in a Release build of their own
# (build/bench) and runs every one with a short minimum time, then prints one
# table. Its columns, from the counters of bench/support/bench_compare.hpp:
#   benchmark  the run's name
#   figure     "<what>=<value>": the figure with a floor or a budget, else the
#              row's lone figure ("figure_<what>"), else the run's real time
#   floor      the same work done by the plainest host code in the same run
#              ("floor_<what>"), or "budget <value>" ("budget_<what>": the time
#              the work may take, a 60 Hz frame), or "-"
#   ratio      figure / floor, or figure / budget; "-" where there is neither
#   tail       "<what> p50=.. p99=.. max=.. n=..": p99 and max only from at
#              least 10,000 samples, else the median and the count alone
#   more       the row's other figures ("also_<what>") and yardsticks, "<what>=<value>"
# Other counters stay in the JSON and log files of build/bench/results.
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

def pairs(counters, prefix):
    return [k[len(prefix):] for k in counters if k.startswith(prefix) and k[len(prefix):] in counters]

def tails(counters):
    cells = []
    for key in counters:
        if not key.endswith("_samples"):
            continue
        what = key[:-len("_samples")]
        parts = [f"{what}", f"p50={number(counters.get(what + '_p50'))}"]
        if what + "_p99" in counters and counters[key] >= 10000:
            parts += [f"p99={number(counters[what + '_p99'])}", f"max={number(counters.get(what + '_max'))}"]
        parts.append(f"n={int(counters[key])}")
        cells.append(" ".join(parts))
    return "; ".join(cells) if cells else "-"

def row(run):
    counters = {k: v for k, v in run.get("counters", {}).items()}
    # A tail's own counters pair with nothing.
    tail_keys = {key[:-len("_samples")] + suffix for key in counters if key.endswith("_samples")
                 for suffix in ("_samples", "_p50", "_p99", "_max")}
    all_counters = counters
    counters = {k: v for k, v in counters.items() if k not in tail_keys}
    floors = pairs(counters, "floor_")
    budgets = pairs(counters, "budget_")
    figures = [k for k in counters if k.startswith("figure_")] + [k for k in counters if k.startswith("also_")]
    more = []
    ratio = counters.get("ratio_to_floor")
    def matches(what):
        floor = counters["floor_" + what]
        return ratio is not None and floor != 0 and abs(counters[what] / floor - ratio) <= 1e-6 * max(1.0, abs(ratio))
    chosen = next((w for w in floors if matches(w)), floors[0] if floors else None)
    if chosen is not None:
        figure = f"{chosen}={number(counters[chosen])}"
        floor_cell = number(counters["floor_" + chosen])
        ratio_cell = number(counters[chosen] / counters["floor_" + chosen]) if counters["floor_" + chosen] else "-"
        for other in floors:
            if other != chosen:
                more.append(f"{other}={number(counters[other])} floor={number(counters['floor_' + other])}")
        for other in budgets:
            more.append(f"{other}={number(counters[other])} budget={number(counters['budget_' + other])}")
    elif budgets:
        what = budgets[0]
        figure = f"{what}={number(counters[what])}"
        floor_cell = f"budget {number(counters['budget_' + what])}"
        ratio_cell = number(counters[what] / counters["budget_" + what]) if counters["budget_" + what] else "-"
        for other in budgets[1:]:
            more.append(f"{other}={number(counters[other])} budget={number(counters['budget_' + other])}")
    elif figures:
        key = figures.pop(0)
        figure = f"{key.split('_', 1)[1]}={number(counters[key])}"
        floor_cell = ratio_cell = "-"
    else:
        figure = f"time_{run.get('time_unit', 'ns')}={number(run.get('real_time'))}"
        floor_cell = ratio_cell = "-"
    more += [f"{key.split('_', 1)[1]}={number(counters[key])}" for key in figures]
    return (run["name"], figure, floor_cell, ratio_cell, tails(all_counters), " ".join(more) or "-")

# Counters are the run's numbers beyond those the library always writes.
fixed = {"iterations", "real_time", "cpu_time", "repetitions", "repetition_index", "threads",
         "family_index", "per_family_instance_index"}
rows = []
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.json")):
    try:
        runs = json.loads(path.read_text()).get("benchmarks", [])
    except ValueError:
        continue
    for run in runs:
        if run.get("run_type") == "aggregate":
            continue
        run["counters"] = {k: v for k, v in run.items() if isinstance(v, (int, float)) and k not in fixed}
        rows.append(row(run))

header = ("benchmark", "figure", "floor", "ratio", "tail", "more")
widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
for r in [header] + rows:
    print("  ".join(cell.ljust(widths[i]) for i, cell in enumerate(r)).rstrip())
PY
exit $status
