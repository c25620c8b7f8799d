#!/usr/bin/env bash
# Runs the probe's cases through CTest with ZARN_VERDICT_PROBE set and checks
# the verdict CTest gives each. Arguments: the ctest program, this folder's
# build folder.
set -u
ctest=$1
test_dir=$2

output=$(ZARN_VERDICT_PROBE=1 "$ctest" --test-dir "$test_dir" -R '^VerdictProbe' 2>&1)
result=$?

wrong=""
while read -r name verdict; do
    if ! grep -Eq "Test +#[0-9]+: $name \.* *\*{0,3}$verdict " <<<"$output"; then
        wrong+="  $name: expected $verdict"$'\n'
    fi
done <<'CASES'
VerdictProbe.Passes Passed
VerdictProbe.SkipsItself Skipped
VerdictProbe.Fails Failed
VerdictProbeSetUpFails.NeverRuns Failed
CASES
if [ "$result" -eq 0 ]; then
    wrong+="  CTest passed a run with failing tests"$'\n'
fi
if [ -n "$wrong" ]; then
    printf 'Wrong verdicts:\n%sCTest said:\n%s\n' "$wrong" "$output"
    exit 1
fi
