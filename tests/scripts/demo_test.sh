#!/usr/bin/env bash
# scripts/demo.sh builds the cartridge program and the cartridge's image,
# writes the image into build/demo/ and starts the program from the build
# folder on it through the automatic boot, with a data folder of its own and
# every argument passed on; when the build fails, nothing starts. cmake, the
# image writer and the program stand in here: each records how it was called.
set -euo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
build="$scratch/build"
mkdir -p "$scratch/bin" "$build/demo" "$scratch/programs"
echo "ZARN_BENCH_OUTPUT_DIR:PATH=$scratch/programs" >"$build/CMakeCache.txt"
cat >"$scratch/bin/cmake" <<'STAND_IN'
#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
[ "$1" != --build ] || [ -z "${BUILD_FAILS:-}" ]
STAND_IN
cat >"$build/demo/game_cartridge_image" <<'STAND_IN'
#!/usr/bin/env bash
echo "image $*" >>"$CALLS"
echo cartridge >"$1"
STAND_IN
cat >"$scratch/programs/game_run_program" <<'STAND_IN'
#!/usr/bin/env bash
echo "program in $PWD [$*] data $XDG_DATA_HOME boots $(cat "$QZV_AUTOBOOT")" >>"$CALLS"
STAND_IN
chmod +x "$scratch/bin/cmake" "$build/demo/game_cartridge_image" "$scratch/programs/game_run_program"

failures=0
fail() {
  echo "FAILED: $1; calls:" >&2
  cat "$scratch/calls" >&2
  failures=$((failures + 1))
}
# demo <status variable...> -- <demo.sh arguments...>
demo() {
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  : >"$scratch/calls"
  status=0
  env "${env[@]}" PATH="$scratch/bin:$PATH" CALLS="$scratch/calls" ZARN_SKIP_SETUP=1 ZARN_BUILD_DIR="$build" \
    "$root/scripts/demo.sh" "$@" >/dev/null 2>&1 || status=$?
}

demo -- --show-console x
grep -q -- "--build $build --target game_run_program game_cartridge_image" "$scratch/calls" ||
  fail "the two programs are not built"
grep -qxF "image $build/demo/cartridge.z64" "$scratch/calls" || fail "the image is not written into build/demo"
grep -qxF "program in $build [--show-console x] data $build/demo/data boots cartridge" "$scratch/calls" ||
  fail "the program does not start in the build folder on the image written"
[ "$status" -eq 0 ] || fail "status $status"

demo BUILD_FAILS=1 --
if [ "$status" -eq 0 ] || grep -q "^image\|^program" "$scratch/calls"; then
  fail "a failed build still started something (status $status)"
fi

[ "$failures" -eq 0 ] && echo "demo.sh: every case passed"
exit "$failures"
