#!/usr/bin/env python3
"""The table of scripts/bench.sh, from the results folder it fills.

For each benchmark program the folder holds "<name>.json" (its runs),
"<name>.log" and "<name>.exit" (its exit status; 124 when it ran
past bench.sh's time limit). The table's columns, from
the counters of bench/support/bench_compare.hpp:
  benchmark  the run's name
  figure     "<what>=<value>": the figure with a floor or a budget, else the
             row's lone figure ("figure_<what>"), else the run's real time
  floor      the same work by the same code path less only what the row
             measures, timed in the same run ("floor_<what>"), or
             "budget <value>" ("budget_<what>": the time the work may take,
             mostly a 60 Hz frame), or "-"
  ratio      figure / floor, or figure / budget; "-" where there is neither
  tail       "<what> p50=.. p99=.. max=.. n=..", only from at least 10,000
             samples; a whole-frame row's "<what> p50=.. p99=.. max=..
             frames=..", from at least 300 frames
  more       the row's other figures ("also_<what>"), "<what>=<value>"
Other counters stay in the JSON and log files.

Exits with status 1, naming each, when a program failed or left no results,
or a run skipped with an error, printed no figure, has more than one
yardstick or a whole-frame tail of fewer than 300 frames. With --filtered
(the programs were given a benchmark filter) a program none of whose
benchmarks matched is left out, unless none matched anywhere.
"""
import json
import math
import pathlib
import sys

TAIL_SAMPLES = 10000
FRAME_TAIL_FRAMES = 300
# Numbers the library writes for every run.
FIXED = {"iterations", "real_time", "cpu_time", "repetitions", "repetition_index", "threads",
         "family_index", "per_family_instance_index"}


def number(value):
    if value is None:
        return "-"
    if value != 0 and (abs(value) >= 1e5 or abs(value) < 1e-2):
        return f"{value:.3g}"
    return f"{value:.3f}".rstrip("0").rstrip(".")


def finite(value):
    return isinstance(value, (int, float)) and math.isfinite(value)


def positive(value):
    return finite(value) and value > 0


def tail_keys(counters):
    """The tails' counts: "<what>_samples" or "<what>_frames" beside "<what>_p50"."""
    return [(key, key[:-len(suffix)], suffix) for key in counters for suffix in ("_samples", "_frames")
            if key.endswith(suffix) and key[:-len(suffix)] + "_p50" in counters]


def tail_cells(counters, failures):
    cells = []
    for key, what, suffix in tail_keys(counters):
        count = counters[key]
        least, label = (FRAME_TAIL_FRAMES, "frames") if suffix == "_frames" else (TAIL_SAMPLES, "n")
        if count < least:
            if suffix == "_frames":
                failures.append(f"{what}: {int(count)} frames, fewer than {least}")
            continue
        cells.append(" ".join([what] + [f"{p}={number(counters.get(what + '_' + p))}" for p in ("p50", "p99", "max")]
                              + [f"{label}={int(count)}"]))
    return "; ".join(cells) if cells else "-"


def row(run):
    """The row's cells and the reasons it fails."""
    failures = []
    counters = {k: v for k, v in run.items() if isinstance(v, (int, float)) and not isinstance(v, bool) and k not in FIXED}
    if run.get("error_occurred"):
        failures.append("skipped: " + str(run.get("error_message", "")))
    of_tails = {what + part for _, what, suffix in tail_keys(counters) for part in (suffix, "_p50", "_p99", "_max")}
    tail = tail_cells(counters, failures)
    counters = {k: v for k, v in counters.items() if k not in of_tails}
    floors = [k[len("floor_"):] for k in counters if k.startswith("floor_") and k[len("floor_"):] in counters]
    budgets = [k[len("budget_"):] for k in counters if k.startswith("budget_") and k[len("budget_"):] in counters]
    others = [k for k in counters if k.startswith("also_")]
    lone = [k for k in counters if k.startswith("figure_")]
    if len(floors) + len(budgets) > 1:
        failures.append(f"{len(floors) + len(budgets)} yardsticks")
    beside = lone if floors or budgets else lone[1:]
    more = [f"{k.split('_', 1)[1]}={number(counters[k])}" for k in beside + others]
    if floors or budgets:
        kind, what = ("floor", floors[0]) if floors else ("budget", budgets[0])
        figure, yardstick = counters[what], counters[f"{kind}_{what}"]
        figure_cell = f"{what}={number(figure)}"
        floor_cell = number(yardstick) if kind == "floor" else f"budget {number(yardstick)}"
        ratio_cell = number(figure / yardstick) if positive(yardstick) else "-"
        if not positive(figure) or not positive(yardstick):
            failures.append(f"no figure: {what}={figure}, {kind} {yardstick}")
    elif lone:
        value = counters[lone[0]]
        figure_cell = f"{lone[0].split('_', 1)[1]}={number(value)}"
        floor_cell = ratio_cell = "-"
        if not finite(value):
            failures.append("no figure")
    else:
        value = run.get("real_time")
        figure_cell = f"time_{run.get('time_unit', 'ns')}={number(value)}"
        floor_cell = ratio_cell = "-"
        if not positive(value):
            failures.append("no figure")
    return (run.get("name", "?"), figure_cell, floor_cell, ratio_cell, tail, " ".join(more) or "-"), failures


def main(folder, filtered=False):
    folder = pathlib.Path(folder)
    rows = []
    failed = []
    programs = sorted({p.stem for p in folder.glob("*.exit")} | {p.stem for p in folder.glob("*.json")})
    for program in programs:
        exit_file = folder / f"{program}.exit"
        status = exit_file.read_text().strip() if exit_file.exists() else "0"
        if status != "0":
            # timeout(1)'s status: the program ran past bench.sh's limit.
            late = " (ran past the time limit)" if status == "124" else ""
            failed.append(f"{program}: exited with status {status}{late} (see {folder / (program + '.log')})")
        runs = []
        try:
            runs = json.loads((folder / f"{program}.json").read_text()).get("benchmarks", [])
        except (OSError, ValueError):
            pass
        runs = [r for r in runs if r.get("run_type") != "aggregate"]
        if not runs and not (filtered and status == "0"):
            failed.append(f"{program}: printed no figure (no results)")
        for run in runs:
            cells, failures = row(run)
            if failures:
                cells = (cells[0], "FAILED: " + "; ".join(failures)) + cells[2:]
            rows.append(cells)
            failed += [f"{program}: {cells[0]}: {reason}" for reason in failures]

    if filtered and not rows:
        failed.append("no benchmark matched the filter")
    header = ("benchmark", "figure", "floor", "ratio", "tail", "more")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for r in [header] + rows:
        print("  ".join(cell.ljust(widths[i]) for i, cell in enumerate(r)).rstrip())
    for reason in failed:
        print(f"bench: failed: {reason}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    arguments = sys.argv[1:]
    filtered = "--filtered" in arguments
    arguments = [a for a in arguments if a != "--filtered"]
    if len(arguments) != 1:
        print("usage: bench_table.py [--filtered] <results folder>", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(arguments[0], filtered))
