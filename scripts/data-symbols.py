#!/usr/bin/env python3
"""Lists the writable data symbols that the program's libraries define (nm's b, B, d, D and u:
.bss, .data and unique globals), with what Qt, the standard library and the compiler put there of
their own left out, and counts them. Each one is process-wide state.

    scripts/data-symbols.py [LIMIT] [--build DIR]

Without LIMIT it only prints; with it, it fails when more than LIMIT symbols are listed.
DIR is the build folder holding libzen_*.a (build/ unless told).

Left out, since no line of ours declares them:
- the compiler's own: the guard flag of a function's static (the static itself stays listed),
  typeinfo and vtables (read-only once relocated), the static-init functions of a file, and what
  the sanitizers and coverage add in an instrumented build;
- the standard library's own: statics of its templates and inline variables that its headers
  put into our objects (std::, __gnu_cxx::);
- Qt's own: the version tag every file using Qt carries, its meta-type registrations
  (QtPrivate::, QMetaTypeId...::metatype_id) and what moc and rcc generate for a class or a
  resource file;
- wayland-scanner's: the interface descriptions it makes of a Wayland protocol (*-protocol.c),
  tables of pointers to each other, read-only once relocated.
Kept, although not all of it is written: a constant table of pointers sits in .data (d, D) until
the program is relocated, and an inline constant of ours is a unique global (u) like an inline
variable. An inline variable or a function's static in an inline function is defined in every
object that uses it and is one variable in the program: such a symbol (u) counts once.
"""
import argparse
import glob
import os
import re
import subprocess
import sys

DATA_TYPES = set("bBdDu")

COMPILER = re.compile(
    r"^(guard variable for |typeinfo for |typeinfo name for |vtable for |VTT for |construction vtable for "
    r"|_GLOBAL__|__static_initialization_and_destruction"
    r"|__asan_|__odr_asan|__tsan_|__ubsan_|__sancov_|__gcov|__llvm_)"
)
STANDARD_LIBRARY = re.compile(r"^(std::|__gnu_cxx::|__cxxabiv1::)")
QT = re.compile(
    r"^(qt_version_tag|QtPrivate::|QMetaTypeId|qt_meta_|qt_static_metacall|qt_resource_|qt_incomplete_metaTypeArray)"
    r"|::staticMetaObject$|::qt_staticMetaObject|qInitResources|qCleanupResources"
)


def own(name):
    return not (COMPILER.search(name) or STANDARD_LIBRARY.search(name) or QT.search(name))


def symbols(libraries):
    """(library, object, type, name) of each data symbol that is ours, a unique global once."""
    out = subprocess.run(["nm", "-C", "--defined-only"] + libraries, check=True, capture_output=True, text=True)
    found = []
    seen_unique = set()
    library = member = ""
    for line in out.stdout.splitlines():
        if line.endswith(":") and " " not in line.strip():
            part = line[:-1]
            if part.endswith(".a"):
                library = os.path.basename(part)
            else:
                member = part
            continue
        fields = line.split(None, 2)
        if len(fields) != 3 or fields[1] not in DATA_TYPES:
            continue
        kind, name = fields[1], fields[2]
        if not own(name) or member.endswith("-protocol.c.o"):
            continue
        if kind == "u":
            if name in seen_unique:
                continue
            seen_unique.add(name)
        found.append((library, member, kind, name))
    return found


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Writable data symbols of the program's libraries.")
    parser.add_argument("limit", nargs="?", type=int, help="fail when more symbols than this are listed")
    parser.add_argument("--build", default=os.path.join(root, "build"), help="the build folder (build/)")
    args = parser.parse_args()
    libraries = sorted(glob.glob(os.path.join(args.build, "libzen_*.a")))
    if not libraries:
        sys.exit("no libzen_*.a in %s: build first (scripts/setup.sh build)" % args.build)
    found = symbols(libraries)
    for library, member, kind, name in found:
        print("%-20s %-28s %s %s" % (library, member, kind, name))
    print("%d writable data symbols" % len(found))
    if args.limit is not None and len(found) > args.limit:
        print("more than %d" % args.limit, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
