#!/usr/bin/env bash
# check_install.sh BUILD-DIR SOURCE-DIR: cmake --install into a scratch prefix, then checks
# that every file is in its XDG place and that the installed program starts.
set -euo pipefail
build="$1"
source="$2"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "check_install: $*" >&2; exit 1; }
for f in bin/zentaro lib/zentaro/zentaro-sound.so share/applications/zentaro.desktop share/icons/hicolor/32x32/apps/zentaro.png \
         share/zentaro/help/index.html; do
  [ -s "$prefix/$f" ] || fail "missing $f"
done
[ -x "$prefix/bin/zentaro" ] || fail "bin/zentaro is not executable"
if [ -f "$source/practice/index.html" ]; then
  [ -s "$prefix/share/zentaro/practice/index.html" ] || fail "the practice game is not installed"
  # Every script the page loads and every picture it draws, where the page looks for them.
  python3 - "$prefix/share/zentaro/practice" <<'PY' || fail "the practice game misses files it loads"
import json, os, re, sys
page = sys.argv[1]
missing = []
html = open(os.path.join(page, "index.html")).read()
for src in re.findall(r'<script src="([^"]+)"', html):
    if not os.path.isfile(os.path.join(page, src)):
        missing.append(src)
layout = open(os.path.join(page, "layout.js")).read()
data = json.loads(layout[layout.index("{"):layout.rindex("}") + 1])
ids = {data["board"]["marker"]}
for e in data["elements"].values():
    ids.update(e["pictures"], e.get("edgePictures", []))
for s in data["screens"].values():
    ids.update(s["anchors"])
for i in ids:
    if not os.path.isfile(os.path.join(page, "..", "res", "%d.bmp" % i)):
        missing.append("../res/%d.bmp" % i)
glyphs = open(os.path.join(page, "..", "res", "glyphs", "glyphs.js")).read()
for sheet in json.loads(glyphs[glyphs.index("["):glyphs.rindex("]") + 1]):
    if not os.path.isfile(os.path.join(page, "..", "res", "glyphs", sheet["file"])):
        missing.append("../res/glyphs/" + sheet["file"])
if missing:
    print("missing: " + ", ".join(missing), file=sys.stderr)
    sys.exit(1)
PY
fi
desktop-file-validate "$prefix/share/applications/zentaro.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=zentaro' "$prefix/share/applications/zentaro.desktop" || fail "the desktop entry runs something else"
grep -qx 'Icon=zentaro' "$prefix/share/applications/zentaro.desktop" || fail "the desktop entry names another icon"
# Every picture the instructions show is installed beside them.
for img in $(grep -o 'src="[^"]*"' "$prefix/share/zentaro/help/index.html" | cut -d'"' -f2); do
  [ -s "$prefix/share/zentaro/help/$img" ] || fail "the instructions show $img, which is not installed"
done
grep -q 'id="questions-wishes-and-bug-reports"' "$prefix/share/zentaro/help/index.html" ||
  fail "the instructions lack the section the contact link opens"
grep -q 'id="menus-and-the-tray-icon"' "$prefix/share/zentaro/help/index.html" ||
  fail "the instructions lack the section the game page falls back to"
"$prefix/bin/zentaro" --help | grep -q -- '--autoplay' || fail "the installed program does not run"
# Scripts find the window by the caption the program tells.
[ "$("$prefix/bin/zentaro" --version)" = "Zentaro 1.3 - Pogo version" ] ||
  fail "the program tells another caption than its window's: $("$prefix/bin/zentaro" --version)"
echo "check_install: ok"
