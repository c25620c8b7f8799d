#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZARN_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"

# A changed line that is not formatted fails the run before anything is built.
"$root/scripts/check-format.sh"

# A warning in the project's own code fails the run (a plain cmake build leaves
# ZARN_WARNINGS_AS_ERRORS off). The Windows build keeps its warnings as warnings.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARN_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build"

# Tests labelled xvfb open windows on display :99, a virtual X server without
# core fonts; start one there unless one already runs. The whole-program test
# runs a second time on a display with core fonts (SDL's error box shows
# there), started here on the first free number from 100 and named in
# ZARN_FONTS_DISPLAY, and a third time on a 1920 x 1080 screen, larger than
# the program's window, on the next free number, named in ZARN_WIDE_DISPLAY.
# Only the servers started here are stopped.
xvfb_pids=()
windows_build=""
stop_started() {
  if [ -n "$windows_build" ]; then
    kill -- "-$windows_build" 2>/dev/null || true
    wait "$windows_build" 2>/dev/null || true
  fi
  for pid in "${xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_started EXIT
xvfb_running() {
  local lock="/tmp/.X$1-lock"
  [ -f "$lock" ] && kill -0 "$(tr -d ' ' <"$lock")" 2>/dev/null && [ -S "/tmp/.X11-unix/X$1" ]
}
start_xvfb() {
  local display=$1
  local size=$2
  shift 2
  Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp -noreset "$@" >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 100); do
    xvfb_running "$display" && { xvfb_pids+=("$pid"); return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "test.sh: Xvfb :$display did not start" >&2
  return 1
}
xvfb_running 99 || start_xvfb 99 1280x960 -fp built-ins || true
free_display() {
  local display=$1
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
  done
  echo "$display"
}
fonts_display="$(free_display 100)"
if start_xvfb "$fonts_display" 1280x960 -fp /usr/share/fonts/X11/misc,built-ins; then
  export ZARN_FONTS_DISPLAY=":$fonts_display"
fi
wide_display="$(free_display $((fonts_display + 1)))"
if start_xvfb "$wide_display" 1920x1080 -fp built-ins; then
  export ZARN_WIDE_DISPLAY=":$wide_display"
fi

# The same runtime core built for Windows, its tests under Wine after the native
# ones (ZARN_SKIP_WINDOWS=1 skips it). It is built beside the native tests, at the
# scheduler's idle priority: it takes only the processor time that they leave
# unused (their waits for windows, the GPU driver and child programs), so the
# tests run as they would alone. Its own process group, stopped with this script.
windows_log="$build/windows-build.log"
if [ -z "${ZARN_SKIP_WINDOWS:-}" ]; then
  ZARN_SKIP_SETUP=1 ZARN_WINDOWS_STEP=build setsid chrt --idle 0 "$root/scripts/test-windows.sh" \
    >"$windows_log" 2>&1 </dev/null &
  windows_build=$!
fi

jobs="$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"

if [ -n "$windows_build" ]; then
  windows_status=0
  wait "$windows_build" || windows_status=$?
  windows_build=""
  cat "$windows_log"
  if [ "$windows_status" -ne 0 ]; then
    echo "test.sh: the Windows build failed (status $windows_status)" >&2
    exit "$windows_status"
  fi
  ZARN_SKIP_SETUP=1 ZARN_WINDOWS_STEP=test "$root/scripts/test-windows.sh"
fi
