#!/usr/bin/env python3
"""Fails when a file of src/ includes a header it may not: one of a higher layer than its own
(the order is src/layers.txt), or one of a library that its own library does not declare (the
build's libraries.txt, written by CMake from the libraries' entries).

    scripts/check-layers.py [SRC-DIR] [LIBRARIES-FILE]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(src):
    with open(os.path.join(src, "layers.txt")) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def read_libraries(path):
    """{folder or file under src/: (target, set of declared targets)}"""
    libraries = {}
    with open(path) as f:
        for line in f:
            if ":" not in line:
                continue
            head, deps = line.split(":", 1)
            target, place = head.split()
            libraries[place] = (target, set(deps.split()))
    return libraries


def owner(path, libraries):
    """The library folder (or program file) that a path under src/ belongs to."""
    if path in libraries:
        return path
    folder = os.path.dirname(path)
    return folder if folder in libraries else None


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src")
    libraries_file = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "build", "libraries.txt")
    layers = read_layers(src)
    libraries = read_libraries(libraries_file)

    def layer(place):
        top = place.split("/")[0]
        return layers.index(top) if top in layers else None

    faults = []
    targets = {target: deps for target, deps in libraries.values()}
    for place, (target, deps) in sorted(libraries.items()):
        for dep in sorted(deps):
            if target in targets.get(dep, ()):
                faults.append("%s and %s declare each other: one of them must be the lower" % (target, dep))
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), src)
            own = owner(path, libraries)
            if own is None or layer(own) is None:
                faults.append("%s: belongs to no library of a layer" % path)
                continue
            with open(os.path.join(src, path), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = match.group(1)
                    where = "%s:%d: %s" % (path, number, header)
                    if ".." in header.split("/") or "/" not in header:
                        faults.append("%s: includes are written from src/, as folder/File.h" % where)
                        continue
                    theirs = owner(header, libraries)
                    if theirs is None:
                        faults.append("%s: no library holds it" % where)
                    elif layer(theirs) > layer(own):
                        faults.append("%s: %s is a higher layer than %s (src/layers.txt)"
                                      % (where, theirs.split("/")[0], own.split("/")[0]))
                    elif theirs != own and libraries[theirs][0] not in libraries[own][1]:
                        faults.append("%s: %s does not declare %s" % (where, libraries[own][0], libraries[theirs][0]))
    for fault in faults:
        print(fault)
    if faults:
        print("check-layers: %d include(s) out of place" % len(faults))
        return 1
    print("check-layers: every include of src/ runs down the layers to a declared library")
    return 0


if __name__ == "__main__":
    sys.exit(main())
