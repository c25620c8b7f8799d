#!/usr/bin/env bash
# scripts/run.sh hands the ROM's digest to the build's configuration (from
# --rom-hash or ZARN_ROM_HASH, the option first; sixteen bare digits, as xxhsum
# prints them, as hexadecimal), leaves the cached one alone
# when given none, and passes every other argument to the program. cmake and
# the program stand in here: each records how it was called.
set -euo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/build"
cat >"$scratch/bin/cmake" <<'STAND_IN'
#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
STAND_IN
cat >"$scratch/build/VoskZarnmolded" <<'STAND_IN'
#!/usr/bin/env bash
echo "program [$*]" >>"$CALLS"
STAND_IN
chmod +x "$scratch/bin/cmake" "$scratch/build/VoskZarnmolded"

failures=0
# run <expected configure digest or "none"> <expected program line> <env...> -- <run.sh arguments...>
run() {
  local digest="$1" program="$2"
  shift 2
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  : >"$scratch/calls"
  local status=0
  env -u ZARN_ROM_HASH "${env[@]}" PATH="$scratch/bin:$PATH" CALLS="$scratch/calls" ZARN_SKIP_SETUP=1 \
    ZARN_BUILD_DIR="$scratch/build" "$root/scripts/run.sh" "$@" >/dev/null 2>&1 || status=$?
  local configure
  configure="$(grep -- ' -S ' "$scratch/calls" || true)"
  local seen="none"
  if [[ "$configure" =~ -DZARN_ROM_HASH=([^ ]*) ]]; then
    seen="${BASH_REMATCH[1]}"
  fi
  if [ "$status" -ne 0 ] || [ "$seen" != "$digest" ] || ! grep -qxF "$program" "$scratch/calls"; then
    echo "FAILED: run.sh $* (${env[*]}): status $status, digest $seen, calls:" >&2
    cat "$scratch/calls" >&2
    failures=$((failures + 1))
  fi
}

run 0x0123456789ABCDEF "program [--show-console x]" -- --rom-hash 0x0123456789ABCDEF --show-console x
run 42 "program [y]" -- --rom-hash=42 y
run 0x0123456789abcdef "program []" -- --rom-hash 0123456789abcdef
run 0x00000000DEADBEEF "program []" ZARN_ROM_HASH=00000000DEADBEEF --
run 0xFEED "program []" ZARN_ROM_HASH=0xFEED --
run 0xBEEF "program [z]" ZARN_ROM_HASH=0xFEED -- --rom-hash 0xBEEF z
run none "program [--rom-hash-later]" -- --rom-hash-later
run none "program [a --rom-hash 1]" -- a --rom-hash 1

# --rom-hash without its digest is refused before anything runs.
: >"$scratch/calls"
status=0
env -u ZARN_ROM_HASH PATH="$scratch/bin:$PATH" CALLS="$scratch/calls" ZARN_SKIP_SETUP=1 \
  ZARN_BUILD_DIR="$scratch/build" "$root/scripts/run.sh" --rom-hash >/dev/null 2>&1 || status=$?
if [ "$status" -eq 0 ] || [ -s "$scratch/calls" ]; then
  echo "FAILED: run.sh --rom-hash with no digest: status $status" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "run.sh: every case passed"
exit "$failures"
