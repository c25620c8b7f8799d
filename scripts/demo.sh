#!/usr/bin/env bash
# Sets up the machine, builds the program on the game's synthetic cartridge and
# starts it there: the program running with no ROM of yours. The cartridge is
# the one the whole-program tests boot, registered as the supported game in
# the program's own start-up; the automatic boot starts it at once, with its
# intro (a picture to its music), which Return (START) leaves for the menus'
# first screen. Closing the window ends the demo.
#
#   scripts/demo.sh [program arguments...]
#
# It runs from the build folder, which holds the UI's assets, and keeps the
# cartridge and a data folder of its own in build/demo/: the program's files
# of your own ROM are never touched.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZARN_BUILD_DIR:-$root/build}"

[ -n "${ZARN_SKIP_SETUP:-}" ] || "$root/scripts/setup.sh"

# The configure step's notice that the build has no ROM digest of yours does
# not concern the demo: what it says is shown only when it fails.
if ! configured="$(cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo 2>&1)"; then
  echo "$configured" >&2
  exit 1
fi
# The cartridge program is the whole-program benchmark's; the build makes it
# unless the benchmarks are turned off.
if ! cmake --build "$build" --target game_run_program game_cartridge_image; then
  echo "demo.sh: the demo's programs did not build (they need ZARN_BUILD_BENCHMARKS=ON, the default)" >&2
  exit 1
fi
build="$(cd "$build" && pwd)"
programs="$(sed -n 's/^ZARN_BENCH_OUTPUT_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")"

demo="$build/demo"
mkdir -p "$demo/data"
"$demo/game_cartridge_image" "$demo/cartridge.z64"

cd "$build"
XDG_DATA_HOME="$demo/data" QZV_AUTOBOOT="$demo/cartridge.z64" exec "$programs/game_run_program" "$@"
