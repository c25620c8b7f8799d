#!/usr/bin/env bash
# scripts/check-format.sh judges only the C and C++ lines changed since the last
# commit .git-blame-ignore-revs lists, committed or not, by the tree's
# .clang-format: an unformatted one fails it, an untouched one never does.
# Each case runs in a scratch repository holding the tree's style and the check.
set -euo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t \
  GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t
repo="$scratch/repo"
mkdir -p "$repo/scripts"
cp "$root/.clang-format" "$repo/"
cp "$root/scripts/check-format.sh" "$repo/scripts/"
cd "$repo"
git init -q -b main
# One line of the old style stays untouched in every case.
cat >a.cpp <<'SOURCE'
int old_style( int x ){return x;}

int formatted(int x) {
    return x + 1;
}
SOURCE
git add -A
git commit -qm start
formatting="$(git rev-parse HEAD)"

failures=0
# expect <status> <text the output must hold, or ""> <case>
expect() {
  local want="$1" text="$2" name="$3" status=0 output
  output="$(scripts/check-format.sh 2>&1)" || status=$?
  if [ "$status" -ne "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" <<<"$output"; }; then
    echo "FAILED: $name: status $status (wanted $want), output:" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi
}
back_to() {
  git reset -q --hard "$1"
  git clean -qfd
}

# No formatting recorded: nothing is judged, not even an unformatted change.
echo 'int  unrecorded( ){return 0;}' >>a.cpp
expect 0 "no whole-tree formatting" "no formatting recorded"
back_to "$formatting"

printf '# The tree formatted whole.\n%s\n' "$formatting" >.git-blame-ignore-revs
git add .git-blame-ignore-revs
git commit -qm record
recorded="$(git rev-parse HEAD)"
expect 0 "" "nothing changed"

cat >>a.cpp <<'SOURCE'

int added(int x) {
    return x * 2;
}
SOURCE
expect 0 "" "a formatted change beside an untouched old line"
back_to "$recorded"

sed -i 's/return x + 1;/return  x+1;/' a.cpp
expect 1 "a.cpp" "an unformatted change in the working tree"
back_to "$recorded"

sed -i 's/return x + 1;/return  x+1;/' a.cpp
git commit -qam unformatted
expect 1 "return x + 1;" "an unformatted committed change"
back_to "$recorded"

printf 'struct B{int b;};\n' >b.hpp
git add b.hpp
expect 1 "b.hpp" "a new unformatted header"
back_to "$recorded"

echo 'not  C++ {at all}' >notes.txt
git add notes.txt
expect 0 "" "a change outside the C and C++ sources"
back_to "$recorded"

# A formatting commit the branch does not hold.
git checkout -q --orphan elsewhere
git commit -qm elsewhere
elsewhere="$(git rev-parse HEAD)"
git checkout -q main
printf '%s\n%s\n' "$formatting" "$elsewhere" >.git-blame-ignore-revs
expect 1 "does not hold" "the last listed commit is not in the branch"
back_to "$recorded"

# Outside a git checkout there are no changes to judge.
mkdir -p "$scratch/plain/scripts"
cp "$root/scripts/check-format.sh" "$scratch/plain/scripts/"
status=0
GIT_CEILING_DIRECTORIES="$scratch" "$scratch/plain/scripts/check-format.sh" >/dev/null 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAILED: outside a checkout: status $status" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "check-format.sh: every case passed"
exit "$failures"
