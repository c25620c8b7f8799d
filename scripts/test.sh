#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZARN_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

# Tests labelled xvfb open windows on display :99, a virtual X server without
# core fonts; start one there unless one already runs. The whole-program test
# runs a second time on a display with core fonts (SDL's error box shows
# there), started here on the first free number from 100 and named in
# ZARN_FONTS_DISPLAY. Only the servers started here are stopped.
xvfb_pids=()
stop_xvfb() {
  for pid in "${xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_xvfb EXIT
xvfb_running() {
  local lock="/tmp/.X$1-lock"
  [ -f "$lock" ] && kill -0 "$(tr -d ' ' <"$lock")" 2>/dev/null && [ -S "/tmp/.X11-unix/X$1" ]
}
start_xvfb() {
  local display=$1
  shift
  Xvfb ":$display" -screen 0 1280x960x24 -nolisten tcp -noreset "$@" >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 100); do
    xvfb_running "$display" && { xvfb_pids+=("$pid"); return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "test.sh: Xvfb :$display did not start" >&2
  return 1
}
xvfb_running 99 || start_xvfb 99 -fp built-ins || true
fonts_display=100
while [ -e "/tmp/.X$fonts_display-lock" ] || [ -e "/tmp/.X11-unix/X$fonts_display" ]; do
  fonts_display=$((fonts_display + 1))
done
if start_xvfb "$fonts_display" -fp /usr/share/fonts/X11/misc,built-ins; then
  export ZARN_FONTS_DISPLAY=":$fonts_display"
fi

jobs="$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"

# The same runtime core built for Windows, its tests under Wine (ZARN_SKIP_WINDOWS=1 skips it).
if [ -z "${ZARN_SKIP_WINDOWS:-}" ]; then
  ZARN_SKIP_SETUP=1 "$root/scripts/test-windows.sh"
fi
