#!/usr/bin/env python3
"""Compares two hash logs (QZV_HASH_LOG): the same read-backs and pictures,
as many of each, whatever order the processes that wrote them interleaved
their lines in. Prints the counts; exits 1 when the logs differ.

With --in-order, for the logs of one process each that may have stopped at
different frames (two runs of the program): the lines of each kind and address
are compared one by one in the order they were written, as far as the shorter
of the two goes."""
import collections
import sys


def entries(path):
    with open(path) as log:
        return collections.Counter(line.strip() for line in log if line.strip())


def compare_counts(before, after):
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
    return not only_before and not only_after


# Each kind and address's lines (byte count and hash) in the order written.
def sequences(path):
    found = collections.defaultdict(list)
    with open(path) as log:
        for line in log:
            fields = line.split()
            if len(fields) == 4:
                found[(fields[0], fields[1])].append((fields[2], fields[3]))
    return found


def compare_in_order(before, after):
    same = True
    for key in sorted(set(before) | set(after)):
        first, second = before.get(key, []), after.get(key, [])
        compared = min(len(first), len(second))
        differing = [i for i in range(compared) if first[i] != second[i]]
        line = f"{key[0]} {key[1]}: {len(first)} before, {len(second)} after, {compared} compared"
        if differing:
            line += f", {len(differing)} differ (first at line {differing[0] + 1} of the two)"
            same = False
        print(line)
    return same


def main():
    args = sys.argv[1:]
    in_order = "--in-order" in args
    paths = [a for a in args if a != "--in-order"]
    if len(paths) != 2 or len(args) - len(paths) > 1:
        print("usage: hash_log_compare.py [--in-order] BEFORE AFTER", file=sys.stderr)
        return 2
    if in_order:
        same = compare_in_order(sequences(paths[0]), sequences(paths[1]))
    else:
        same = compare_counts(entries(paths[0]), entries(paths[1]))
    print("identical" if same else "different")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
