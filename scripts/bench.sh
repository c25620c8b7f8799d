#!/usr/bin/env bash
# Sets up the machine, builds the benchmarks in a Release build of their own
# (build/bench, or ZARN_BENCH_DIR) and runs every one with a short minimum time
# (ZARN_BENCH_MIN_TIME), then prints one table (scripts/bench_table.py says its
# columns). Each program's JSON, log and exit status stay in <build>/results.
# Exits non-zero, naming each, when a benchmark program fails, a benchmark skips
# with an error or prints no figure.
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
for program in "$build"/bench_*; do
  [ -x "$program" ] || continue
  name="$(basename "$program")"
  echo "bench: $name" >&2
  status=0
  "$program" --benchmark_min_time="$min_time" --benchmark_format=console \
    --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@" \
    >"$results/$name.log" 2>&1 || status=$?
  echo "$status" >"$results/$name.exit"
  if [ "$status" -ne 0 ]; then
    echo "bench: $name failed with status $status (see $results/$name.log)" >&2
  fi
done

filtered=()
for argument in "$@"; do
  case "$argument" in --benchmark_filter*) filtered=(--filtered) ;; esac
done
python3 "$root/scripts/bench_table.py" "${filtered[@]}" "$results"
