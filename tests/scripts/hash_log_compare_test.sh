#!/usr/bin/env bash
# scripts/hash_log_compare.py: by counts, two logs match whatever order their
# lines came in; in order, each kind and address's lines match one by one as
# far as the shorter log goes, whatever the kinds and addresses interleaved.
set -euo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
compare="$root/scripts/hash_log_compare.py"

failures=0
# expect <status> <text the output must hold> <case> <arguments...>
expect() {
  local want="$1" text="$2" name="$3" status=0 output
  shift 3
  output="$(python3 "$compare" "$@" 2>&1)" || status=$?
  if [ "$status" -ne "$want" ] || ! grep -qF -- "$text" <<<"$output"; then
    echo "FAILED: $name: status $status (wanted $want), output:" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi
}

cd "$scratch"
printf '%s\n' "readback 0x100 16 AAAA" "picture 0x0 64 CCCC" "readback 0x100 16 BBBB" >run.txt
printf '%s\n' "picture 0x0 64 CCCC" "readback 0x100 16 AAAA" "readback 0x100 16 BBBB" >reordered.txt
printf '%s\n' "readback 0x100 16 AAAA" "picture 0x0 64 DDDD" "readback 0x100 16 BBBB" >changed.txt
printf '%s\n' "readback 0x100 16 AAAA" "picture 0x0 64 CCCC" >shorter.txt
printf '%s\n' "readback 0x100 16 BBBB" "picture 0x0 64 CCCC" "readback 0x100 16 AAAA" >swapped.txt

expect 0 "identical" "the same lines in another order" run.txt reordered.txt
expect 0 "readback: 2 before, 2 after" "the counts of each kind" run.txt reordered.txt
expect 1 "only after (1): picture 0x0 64 DDDD" "a changed hash" run.txt changed.txt
expect 1 "different" "a run that stopped earlier, by counts" run.txt shorter.txt
expect 0 "readback 0x100: 2 before, 1 after, 1 compared" "a run that stopped earlier, in order" \
  --in-order run.txt shorter.txt
expect 0 "identical" "kinds interleaved otherwise, in order" --in-order run.txt reordered.txt
expect 1 "2 differ (first at line 1 of the two)" "one address's lines swapped, in order" \
  --in-order run.txt swapped.txt
expect 1 "picture 0x0: 1 before, 1 after, 1 compared, 1 differ" "a changed picture, in order" \
  --in-order run.txt changed.txt
expect 2 "usage" "one log only" run.txt

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "hash_log_compare: all cases passed"
