#!/usr/bin/env python3
"""Compares two hash logs (QZV_HASH_LOG): the same read-backs and pictures,
as many of each, whatever order the processes that wrote them interleaved
their lines in. Prints the counts; exits 1 when the logs differ."""
import collections
import sys


def entries(path):
    with open(path) as log:
        return collections.Counter(line.strip() for line in log if line.strip())


def main():
    if len(sys.argv) != 3:
        print("usage: hash_log_compare.py BEFORE AFTER", file=sys.stderr)
        return 2
    before, after = entries(sys.argv[1]), entries(sys.argv[2])
    kinds = sorted({line.split()[0] for line in before} | {line.split()[0] for line in after})
    for kind in kinds:
        count = lambda c: sum(n for line, n in c.items() if line.split()[0] == kind)
        print(f"{kind}: {count(before)} before, {count(after)} after")
    only_before = before - after
    only_after = after - before
    for line, n in list(only_before.items())[:10]:
        print(f"only before ({n}): {line}")
    for line, n in list(only_after.items())[:10]:
        print(f"only after ({n}): {line}")
    same = not only_before and not only_after
    print("identical" if same else "different")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
