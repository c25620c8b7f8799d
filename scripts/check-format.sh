#!/usr/bin/env bash
# Fails when a C or C++ line changed since the tree was last formatted as a
# whole is not formatted per .clang-format. That formatting is the last commit
# listed in .git-blame-ignore-revs; the lines judged are those that differ
# between it and the working tree (committed or not; a new file counts once
# git tracks it). Lines nobody touched since are never judged, so a change is
# asked to format only what it writes.
#
#   scripts/check-format.sh
#
# Without a recorded formatting, or outside a git checkout, there is nothing
# to judge and it says so.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
extensions=c,h,cpp,hpp

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check-format.sh: not a git checkout, no changed lines to judge"
  exit 0
fi
base=""
if [ -f .git-blame-ignore-revs ]; then
  base="$(grep -E '^[0-9a-fA-F]{40}' .git-blame-ignore-revs | tail -n 1 | cut -c1-40 || true)"
fi
if [ -z "$base" ]; then
  echo "check-format.sh: .git-blame-ignore-revs names no whole-tree formatting yet, no changed lines to judge"
  exit 0
fi
if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
  echo "check-format.sh: the formatting commit $base is not in this clone's history" \
    "(a shallow clone: git fetch --unshallow)" >&2
  exit 1
fi
if ! git merge-base --is-ancestor "$base" HEAD; then
  echo "check-format.sh: this branch does not hold the formatting commit $base; rebase it onto that commit" >&2
  exit 1
fi

# git clang-format prints the diff it would apply (some versions exit 1 with
# it), or says it has nothing to do; an error of its own exits 2.
status=0
# The style and the program are named, so a user's git settings for them do not count.
diff="$(git clang-format --diff --binary clang-format --style file --extensions "$extensions" "$base" -- 2>&1)" ||
  status=$?
case "$status:$diff" in
"0:no modified files to format" | "0:clang-format did not modify any files")
  exit 0
  ;;
[01]:diff\ --git*)
  echo "$diff"
  echo "check-format.sh: the lines above, changed since $base, are not formatted per .clang-format." >&2
  echo "Format them with: git clang-format --force --extensions $extensions $base" >&2
  exit 1
  ;;
esac
echo "check-format.sh: git clang-format failed (status $status):" >&2
echo "$diff" >&2
exit 2
