#!/usr/bin/env bash
# Sets up the machine, builds the benchmarks in a Release build of their own
# (build/bench, or ZARN_BENCH_DIR) and runs every one with a short minimum time
# (ZARN_BENCH_MIN_TIME), then prints one table (scripts/bench_table.py says its
# columns). Each program's JSON, log and exit status stay in <build>/results.
# Exits non-zero, naming each, when a benchmark program fails (or runs past
# ZARN_BENCH_TIMEOUT seconds), a benchmark skips with an error or prints no figure.
# Without a DISPLAY the windowed benchmarks get a virtual X server of their own,
# stopped at the end; Vulkan is lavapipe unless VK_ICD_FILENAMES names another.
# Arguments go to every benchmark program (for example --benchmark_filter=Lzss).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZARN_BENCH_DIR:-$root/build/bench}"
min_time="${ZARN_BENCH_MIN_TIME:-0.05}"
# The longest program, the game's intro over 10,110 frames at each of two
# resolutions, takes twelve minutes at the console's frame rate and gives up by
# itself after 34 a resolution.
timeout_seconds="${ZARN_BENCH_TIMEOUT:-3600}"

[ -n "${ZARN_SKIP_SETUP:-}" ] || "$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARN_BUILD_TESTS=OFF \
  -DZARN_BENCH_OUTPUT_DIR="$build" >/dev/null
cmake --build "$build"

xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop_xvfb EXIT
if [ -z "${DISPLAY:-}" ]; then
  display=110
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1280x960x24 -nolisten tcp -noreset -fp built-ins >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -S "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
  done
  [ -S "/tmp/.X11-unix/X$display" ] || echo "bench: Xvfb :$display did not start" >&2
  export DISPLAY=":$display"
fi
export VK_ICD_FILENAMES="${VK_ICD_FILENAMES:-/usr/share/vulkan/icd.d/lvp_icd.x86_64.json}"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$build/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi

results="$build/results"
rm -rf "$results"
mkdir -p "$results"
for program in "$build"/bench_*; do
  [ -x "$program" ] || continue
  name="$(basename "$program")"
  echo "bench: $name" >&2
  status=0
  timeout --kill-after=30 "$timeout_seconds" "$program" --benchmark_min_time="$min_time" --benchmark_format=console \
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
