#!/usr/bin/env bash
# scripts/hash_dump_compare.py on small dump folders written here by hand:
# read-backs in guest memory's host word order (each 32-bit word's bytes
# reversed), their 16-bit pixels' 5/5/5/1 fields told apart; pictures matched
# whatever their order. Expected figures are worked out from the pixels below.
set -euo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# put <folder> <file name> <hex bytes>
put() {
  mkdir -p "$scratch/$1"
  printf '%s' "$3" | xxd -r -p >"$scratch/$1/$2"
}

failures=0
# check <case> <expected status> <expected line>...: compares $scratch/<case>/{b,a}.
check() {
  local name="$1" status="$2"
  shift 2
  local out seen=0
  out="$(python3 "$root/scripts/hash_dump_compare.py" "$scratch/$name/b" "$scratch/$name/a")" || seen=$?
  if [ "$seen" -ne "$status" ]; then
    echo "FAIL $name: status $seen, expected $status"$'\n'"$out"
    failures=$((failures + 1))
  fi
  local line
  for line in "$@"; do
    if ! grep -qxF -- "$line" <<<"$out"; then
      echo "FAIL $name: no line \"$line\""$'\n'"$out"
      failures=$((failures + 1))
    fi
  done
}

rb=readback-00100000-000000-2.bin
# The same 16-bit read-back: identical, 0 five-bit units.
put same/b $rb 00000108
put same/a $rb 00000108
check same 0 "readback 1 1 0 0 0 0 0" identical

# Console pixels 0x0801 0x0000 (red 1) against 0x0001 0x0000: red one
# 5-bit step, 8 in 8-bit units (1 expands to 8). Read without undoing the
# word order it would be the second pixel, green 4 against 0.
put step/b $rb 00000108
put step/a $rb 00000100
check step 1 "readback 1 0 1 1 8 1 0" different

# Green 2 against 0 (0x0080 against 0x0000): two steps, 16 in 8-bit units.
put two/b $rb 00008000
put two/a $rb 00000000
check two 1 "readback 1 0 1 1 16 2 1" different

# Read-backs matched n with n as far as the shorter run goes.
put short/b readback-00100000-000000-2.bin 00000108
put short/b readback-00100000-000001-2.bin 00000000
put short/a readback-00100000-000000-2.bin 00000108
check short 0 "readback 1 1 0 0 0 0 0"

# Two pictures presented in the other order: both found, identical.
put order/b picture-00200000-000000-4.bin 0102030405060708
put order/b picture-00200000-000001-4.bin 1112131415161718
put order/a picture-00200000-000000-4.bin 1112131415161718
put order/a picture-00200000-000001-4.bin 0102030405060708
check order 0 "picture 2 2 0 0 0 - 0" identical

# A 32-bit pair row one channel 9 apart (one 5-bit step at most), another
# pixel 10 apart (more): the first within, the second over.
put near/b frame-pair-00300000-000000-4.bin 1020304050607080
put near/a frame-pair-00300000-000000-4.bin 1920304050607080
put near/b frame-pair-00300000-000001-4.bin 1020304050607080
put near/a frame-pair-00300000-000001-4.bin 1020304050607086
put near/a frame-pair-00300000-000001-4.bin 10203040506A7080
check near 1 "frame-pair 2 0 2 1 10 - 1"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "hash_dump_compare: all cases pass"
