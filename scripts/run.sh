#!/usr/bin/env bash
# Sets up the machine, builds the program and runs it from the build folder,
# which holds the UI's assets. Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZARN_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target VoskZarnmolded

cd "$build"
exec ./VoskZarnmolded "$@"
