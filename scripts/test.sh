#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZARN_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

jobs="$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"

# The same runtime core built for Windows, its tests under Wine (ZARN_SKIP_WINDOWS=1 skips it).
if [ -z "${ZARN_SKIP_WINDOWS:-}" ]; then
  ZARN_SKIP_SETUP=1 "$root/scripts/test-windows.sh"
fi
