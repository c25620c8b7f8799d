#!/usr/bin/env bash
# Sets up the machine, builds the program and runs it from the build folder,
# which holds the UI's assets.
#
#   scripts/run.sh [--rom-hash <digest>] [program arguments...]
#
# The supported ROM's digest (XXH3-64 of the ROM in big-endian order, see
# README.md) comes from --rom-hash or from ZARN_ROM_HASH in the environment;
# once given, the build folder's cache keeps it for later runs. Sixteen digits
# without a prefix, as xxhsum prints the digest, are read as hexadecimal. The
# other arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZARN_BUILD_DIR:-$root/build}"

rom_hash="${ZARN_ROM_HASH:-}"
case "${1:-}" in
--rom-hash)
  [ $# -ge 2 ] || { echo "run.sh: --rom-hash needs the digest" >&2; exit 2; }
  rom_hash="$2"
  shift 2
  ;;
--rom-hash=*)
  rom_hash="${1#--rom-hash=}"
  shift
  ;;
esac

[ -n "${ZARN_SKIP_SETUP:-}" ] || "$root/scripts/setup.sh"

if [[ "$rom_hash" =~ ^[0-9a-fA-F]{16}$ ]]; then
  rom_hash="0x$rom_hash"
fi

configure=(-S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ -n "$rom_hash" ]; then
  configure+=("-DZARN_ROM_HASH=$rom_hash")
fi
cmake "${configure[@]}" >/dev/null
cmake --build "$build" --target VoskZarnmolded

cd "$build"
exec ./VoskZarnmolded "$@"
