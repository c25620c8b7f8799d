#!/usr/bin/env python3
"""Compares two folders of hash dumps (QZV_HASH_DUMP) pixel by pixel.

Files "<kind>-<address>-<n>-<bytes a pixel>.bin" of one kind and address are
matched in order, n with n, as far as the shorter run goes. Kinds named by
--unordered (pictures by default: two runs present them in their own order)
are matched first by equal bytes, then each one left with the closest one
left of the other run among the next and previous --window ones.

Per kind: items compared, identical, differing, the most differing pixels,
the largest difference of a channel in 8-bit units and, for 16-bit images
(5/5/5/1), in 5-bit units. Prints the worst items too; exits 1 when any
differs, 0 when all are identical."""
import argparse
import collections
import functools
import hashlib
import os
import re
import sys

NAME = re.compile(r"^(?P<kind>[a-z-]+)-(?P<address>[0-9A-F]{8})-(?P<n>\d+)-(?P<bpp>\d+)\.bin$")


def listing(folder):
    """(kind, address) -> [(n, bytes a pixel, path)] in order of n."""
    items = collections.defaultdict(list)
    for name in os.listdir(folder):
        match = NAME.match(name)
        if match:
            key = (match["kind"], int(match["address"], 16))
            items[key].append((int(match["n"]), int(match["bpp"]), os.path.join(folder, name)))
    for entries in items.values():
        entries.sort()
    return items


def console_order(kind, address, data):
    """A read-back's bytes as the console addresses them: guest memory holds
    each 32-bit word in host order."""
    if kind != "readback" or address % 4 or len(data) % 4:
        return data
    out = bytearray(len(data))
    for i in range(4):
        out[i::4] = data[3 - i :: 4]
    return bytes(out)


def channels(pixel, bpp):
    """The channels of one pixel: (value, bits) each."""
    if bpp == 2:
        v = pixel[0] << 8 | pixel[1]
        return ((v >> 11, 5), (v >> 6 & 31, 5), (v >> 1 & 31, 5), (v & 1, 1))
    return tuple((b, 8) for b in pixel)


def expand(value, bits):
    """A channel in 8-bit units, its top bits repeated below."""
    if bits == 8:
        return value
    if bits == 5:
        return value << 3 | value >> 2
    return 255 if value else 0


def difference(a, b, bpp):
    """(differing pixels, largest 8-bit difference, largest 5-bit difference or None)."""
    size = max(bpp, 1)
    if len(a) != len(b):
        return (max(len(a), len(b)) // size, 255, 31 if bpp == 2 else None)
    pixels = 0
    worst8 = 0
    worst5 = 0
    chunk = 256 * size
    for start in range(0, len(a), chunk):
        if a[start : start + chunk] == b[start : start + chunk]:
            continue
        for at in range(start, min(start + chunk, len(a)) - size + 1, size):
            pa, pb = a[at : at + size], b[at : at + size]
            if pa == pb:
                continue
            pixels += 1
            for (va, bits), (vb, _) in zip(channels(pa, bpp), channels(pb, bpp)):
                worst8 = max(worst8, abs(expand(va, bits) - expand(vb, bits)))
                if bits == 5:
                    worst5 = max(worst5, abs(va - vb))
    return (pixels, worst8, worst5 if bpp == 2 else None)


def inode(path):
    """The dump's file: items of equal bytes are links to one file."""
    stat = os.stat(path)
    return (stat.st_dev, stat.st_ino)


@functools.lru_cache(maxsize=16)
def read_file(node, kind, address, path):
    with open(path, "rb") as f:
        return console_order(kind, address, f.read())


def read(kind, address, path):
    return read_file(inode(path), kind, address, path)


@functools.lru_cache(maxsize=None)
def digest(node, path):
    with open(path, "rb") as f:
        return hashlib.blake2b(f.read()).digest()


@functools.lru_cache(maxsize=None)
def difference_of(node_b, node_a, kind, address, path_b, path_a, bpp):
    return difference(read_file(node_b, kind, address, path_b), read_file(node_a, kind, address, path_a), bpp)


def compare(kind, address, eb, ea):
    return difference_of(inode(eb[2]), inode(ea[2]), kind, address, eb[2], ea[2], eb[1])


def pairs_in_order(before, after):
    return list(zip(before, after))


def pairs_by_content(kind, address, before, after, window):
    """Equal bytes first; each one left then with the closest left nearby."""
    data_b = [digest(inode(e[2]), e[2]) for e in before]
    data_a = [digest(inode(e[2]), e[2]) for e in after]
    free = collections.defaultdict(collections.deque)
    for j, d in enumerate(data_a):
        free[d].append(j)
    used = set()
    result = []
    left = []
    for i, d in enumerate(data_b):
        if free[d]:
            j = free[d].popleft()
            used.add(j)
            result.append((before[i], after[j], (0, 0, 0 if before[i][1] == 2 else None)))
        else:
            left.append(i)
    for i in left:
        best = None
        near = min(range(len(after)), key=lambda j: abs(after[j][0] - before[i][0]), default=None)
        if near is None:
            continue
        for j in range(max(0, near - window), min(len(after), near + window + 1)):
            if j in used:
                continue
            found = compare(kind, address, before[i], after[j])
            if best is None or found[0] < best[1][0]:
                best = (j, found)
        if best is not None:
            used.add(best[0])
            result.append((before[i], after[best[0]], best[1]))
    return result


def main():
    parser = argparse.ArgumentParser(description="Compares two QZV_HASH_DUMP folders pixel by pixel.")
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--unordered", action="append", default=None, help="a kind matched by content (picture)")
    parser.add_argument("--window", type=int, default=8)
    parser.add_argument("--worst", type=int, default=5, help="differing items to print per kind")
    args = parser.parse_args()
    unordered = set(args.unordered if args.unordered is not None else ["picture"])
    before, after = listing(args.before), listing(args.after)
    kinds = sorted({k for k, _ in before} | {k for k, _ in after})
    any_differ = False
    print("kind compared identical differing most_pixels max_diff_8bit max_diff_5bit over_one_5bit_step")
    worst_lines = []
    for kind in kinds:
        compared = identical = over = 0
        most_pixels = worst8 = 0
        worst5 = None
        differing = []
        for key in sorted(k for k in set(before) | set(after) if k[0] == kind):
            address = key[1]
            b, a = before.get(key, []), after.get(key, [])
            if kind in unordered:
                matched = pairs_by_content(kind, address, b, a, args.window)
            else:
                matched = []
                for eb, ea in zip(b, a):
                    found = compare(kind, address, eb, ea)
                    matched.append((eb, ea, found))
            for eb, ea, (pixels, d8, d5) in matched:
                compared += 1
                if eb[1] == 2:
                    worst5 = max(worst5 or 0, d5)
                if pixels == 0:
                    identical += 1
                    continue
                most_pixels = max(most_pixels, pixels)
                worst8 = max(worst8, d8)
                # One 5-bit step: 16-bit images by their fields; others by
                # a 5-bit value's step in 8-bit units (8 or 9).
                if (d5 > 1) if eb[1] == 2 else d8 > 9:
                    over += 1
                differing.append((d5 if d5 is not None else d8 / 8, pixels, eb[2], ea[2], d8, d5))
        any_differ = any_differ or identical != compared
        shown5 = "-" if worst5 is None else str(worst5)
        print(f"{kind} {compared} {identical} {compared - identical} {most_pixels} {worst8} {shown5} {over}")
        for _, pixels, pb, pa, d8, d5 in sorted(differing, reverse=True)[: args.worst]:
            worst_lines.append(
                f"  {kind}: {os.path.basename(pb)} vs {os.path.basename(pa)}: {pixels} pixels, 8-bit {d8}, 5-bit {d5}"
            )
    for line in worst_lines:
        print(line)
    print("identical" if not any_differ else "different")
    return 1 if any_differ else 0


if __name__ == "__main__":
    sys.exit(main())
