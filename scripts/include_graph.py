#!/usr/bin/env python3
"""Prints the include graph between the tree's folders and checks that it points down.

    scripts/include_graph.py [--root DIR] [--build-dir DIR] [--folders]

Every quoted include of the production sources (C, C++ and HLSL) is resolved to
the file it names, as the compiler's include path would (beside the including
file, then the libraries' include/ and src/ folders). Each file belongs to a
library (a folder of the tree that builds one) and, in the libraries that keep
floors of their own, to one of those floors (the first folder under src/ or
include/<name>/; the files directly in them are the library's top).

It prints one line per pair of libraries an include joins, with the count,
and with --folders the same between the floors inside a library. It fails
when:
- a library of the runtime includes one above it (RUNTIME_FLOORS);
- anything under renderer/ includes a file under lib/;
- more than one include inside renderer/ points up its floors (RENDERER_FLOORS);
- with --build-dir, a link line of build.ninja names one archive twice.
"""

import argparse
import collections
import os
import re
import shlex
import sys

# Libraries by folder, the longest folder first when one holds another.
LIBRARIES = [
    ("lib/N64VetrinRuntime/guest", "zarn_guest"),
    ("lib/N64VetrinRuntime/vetrin", "vetrin"),
    ("lib/N64VetrinRuntime/libzarn", "zarn"),
    ("lib/N64VetrinRuntime/N64Zarn", "n64zarn"),
    ("lib/ZarnFrontend/input", "zarninput"),
    ("lib/ZarnFrontend/markup", "markup"),
    ("lib/ZarnFrontend/zarnui", "zarnui"),
    ("renderer/rhi", "kestra_rhi"),
    ("renderer", "lanth"),
    ("platform", "platform"),
    ("rsp", "vosk_rsp"),
    ("game", "game"),
    ("src/main", "zarn_host"),
]

# The runtime's libraries, lowest first: a library includes only those on a
# lower floor (libraries on one floor do not include each other).
RUNTIME_FLOORS = {
    "platform": 0,
    "zarn_guest": 1,
    "vetrin": 2,
    "n64zarn": 2,
    "zarn": 3,
}

# The renderer's folders, lowest first; "" is the top of src/ and
# include/lanth/ (the helpers every folder uses), and "shaders-hlsl" the HLSL
# programs in renderer/shaders/.
RENDERER_FLOORS = [
    "",
    "records",
    "workers",
    "shaders",
    "shaders-hlsl",
    "textures",
    "framebuffers",
    "inspector",
    "core",
]
# Libraries whose folders under src/ and include/<name>/ are floors to print.
FLOORED = {"lanth", "zarn", "zarnui"}

SOURCE_SUFFIXES = (".c", ".h", ".cpp", ".hpp", ".inl", ".hlsl", ".hlsli")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)


def library_of(path):
    for folder, name in LIBRARIES:
        if path == folder or path.startswith(folder + "/"):
            return folder, name
    return None, None


def floor_of(path, folder, name):
    """The floor of a file inside its library, or None where the library keeps none."""
    if name not in FLOORED:
        return None
    rest = path[len(folder) + 1 :]
    parts = rest.split("/")
    if name == "lanth" and parts[0] == "shaders":
        return "shaders-hlsl"
    if parts[0] == "src":
        inner = parts[1:]
    elif parts[0] == "include" and len(parts) > 2:
        inner = parts[2:]
    else:
        return ""
    return inner[0] if len(inner) > 1 else ""


def tracked_files(root):
    files = []
    for folder, _ in LIBRARIES:
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            rel_dir = os.path.relpath(dirpath, root)
            # A library folder inside another is walked as itself.
            dirnames[:] = [
                d
                for d in dirnames
                if library_of(os.path.join(rel_dir, d))[0] == folder and not d.startswith(".")
            ]
            for f in filenames:
                if f.endswith(SOURCE_SUFFIXES):
                    files.append(os.path.normpath(os.path.join(rel_dir, f)))
    return sorted(set(files))


def include_roots(root):
    roots = []
    for folder, _ in LIBRARIES:
        for sub in ("include", "src"):
            path = os.path.join(folder, sub)
            if os.path.isdir(os.path.join(root, path)):
                roots.append(path)
    roots.append("renderer/shaders")
    return roots


def resolve(root, including, name, roots, own_roots):
    candidates = [os.path.join(os.path.dirname(including), name)]
    candidates += [os.path.join(r, name) for r in own_roots]
    candidates += [os.path.join(r, name) for r in roots]
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def build_graph(root):
    roots = include_roots(root)
    edges = []  # (from_path, line, to_path)
    for path in tracked_files(root):
        folder, _ = library_of(path)
        own_roots = [r for r in roots if r.startswith(folder + "/")]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            target = resolve(root, path, match.group(1), roots, own_roots)
            if target is None:
                continue
            line = text.count("\n", 0, match.start()) + 1
            edges.append((path, line, target))
    return edges


def link_lines_with_repeats(build_dir):
    """(target, archive) for each archive a link line of build.ninja names twice."""
    ninja = os.path.join(build_dir, "build.ninja")
    repeats = []
    target = None
    with open(ninja, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("build ") and "_LINKER__" in line:
                target = line.split(":")[0][len("build ") :].strip()
            elif line.startswith("  LINK_LIBRARIES = ") and target is not None:
                words = shlex.split(line[len("  LINK_LIBRARIES = ") :])
                archives = [w for w in words if w.endswith(".a")]
                seen = set()
                for archive in archives:
                    if archive in seen:
                        repeats.append((target, archive))
                    seen.add(archive)
                target = None
    return sorted(set(repeats))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--build-dir", help="also check the link lines of this build folder's build.ninja")
    parser.add_argument("--folders", action="store_true", help="also print the graph between floors inside a library")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    edges = build_graph(root)
    libraries = collections.Counter()
    floors = collections.Counter()
    failures = []
    renderer_up = []
    for source, line, target in edges:
        sfolder, sname = library_of(source)
        tfolder, tname = library_of(target)
        where = f"{source}:{line}: includes {target}"
        if sname != tname:
            libraries[(sname, tname)] += 1
        elif sname in FLOORED:
            sfloor = floor_of(source, sfolder, sname)
            tfloor = floor_of(target, tfolder, tname)
            if sfloor != tfloor:
                floors[(sname, sfloor or "(top)", tfloor or "(top)")] += 1
            if sname == "lanth" and sfloor in RENDERER_FLOORS and tfloor in RENDERER_FLOORS:
                if RENDERER_FLOORS.index(tfloor) > RENDERER_FLOORS.index(sfloor):
                    renderer_up.append(where)
        if sname in RUNTIME_FLOORS and tname in RUNTIME_FLOORS and sname != tname:
            if RUNTIME_FLOORS[tname] >= RUNTIME_FLOORS[sname]:
                failures.append(f"{where} (runtime: {sname} is not above {tname})")
        if source.startswith("renderer/") and target.startswith("lib/"):
            failures.append(f"{where} (the renderer includes nothing under lib/)")
    if len(renderer_up) > 1:
        failures += [f"{w} (up the renderer's floors; at most one may)" for w in renderer_up]

    print("Includes between libraries (from -> to: count):")
    for (s, t), count in sorted(libraries.items()):
        print(f"  {s} -> {t}: {count}")
    if args.folders:
        print("Includes between floors inside a library (library: from -> to: count):")
        for (lib, s, t), count in sorted(floors.items()):
            print(f"  {lib}: {s} -> {t}: {count}")
    print(f"Includes up the renderer's floors: {len(renderer_up)}")
    for w in renderer_up:
        print(f"  {w}")

    if args.build_dir:
        repeats = link_lines_with_repeats(args.build_dir)
        print(f"Archives named twice on a link line of build.ninja: {len(repeats)} link lines")
        for target, archive in repeats:
            failures.append(f"{target}: the link line names {archive} twice")

    if failures:
        for failure in failures:
            print(failure, file=sys.stderr)
        print(f"include_graph.py: {len(failures)} includes or link lines point the wrong way", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
