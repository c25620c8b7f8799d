#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZARN_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

# Tests labelled xvfb open windows on display :99; start a virtual X server
# there unless one already runs, and stop only the one started here.
display=99
xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop_xvfb EXIT
xvfb_running() {
  local lock="/tmp/.X$display-lock"
  [ -f "$lock" ] && kill -0 "$(tr -d ' ' <"$lock")" 2>/dev/null && [ -S "/tmp/.X11-unix/X$display" ]
}
if ! xvfb_running; then
  Xvfb ":$display" -screen 0 1280x960x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    xvfb_running && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "test.sh: Xvfb :$display did not start" >&2
      xvfb_pid=""
      break
    fi
    sleep 0.1
  done
fi

jobs="$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"

# The same runtime core built for Windows, its tests under Wine (ZARN_SKIP_WINDOWS=1 skips it).
if [ -z "${ZARN_SKIP_WINDOWS:-}" ]; then
  ZARN_SKIP_SETUP=1 "$root/scripts/test-windows.sh"
fi
