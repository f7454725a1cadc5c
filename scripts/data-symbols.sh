#!/usr/bin/env bash
# Lists the writable data the product's libraries define (.bss and .data), Qt's and the
# compiler's own left out: every one of them is state shared by the whole process.
#   scripts/data-symbols.sh [build folder] [--max N]   fails when there are more than N
set -euo pipefail
build=build
max=""
while [ $# -gt 0 ]; do
    case "$1" in
    --max) max="$2"; shift 2 ;;
    *) build="$1"; shift ;;
    esac
done
shopt -s nullglob
libs=("$build"/libzen_*.a)
if [ ${#libs[@]} -eq 0 ]; then
    echo "data-symbols: no libzen_*.a in $build: build first" >&2
    exit 2
fi
# Qt's meta-object data, typeinfo and vtables, the guards of function statics, and the
# standard library's own tables are the toolkit's and the compiler's, not ours.
symbols=$(nm -C --defined-only "${libs[@]}" 2>/dev/null |
    grep -E '^[0-9a-f]+ [bBdDu] ' |
    cut -d' ' -f3- |
    grep -vE '^(qt_|Qt|QMetaType|typeinfo |vtable |guard variable |std::)|staticMetaObject|::qt_metatype_id' |
    sort -u || true)
count=$(printf '%s' "$symbols" | grep -c . || true)
printf '%s\n' "$symbols"
echo "data-symbols: $count writable data symbols in ${#libs[@]} libraries"
if [ -n "$max" ] && [ "$count" -gt "$max" ]; then
    echo "data-symbols: more than $max: state was added that the whole process shares" >&2
    exit 1
fi
