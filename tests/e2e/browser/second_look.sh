#!/usr/bin/env bash
# Zentaro and the practice game's second look, on the X display of the test run:
#   second_look.sh ZENTARO OUT-FOLDER
set -euo pipefail
zentaro="$1"
out="$2"
root="$(cd "$(dirname "$0")/../../.." && pwd)"
rm -rf "$out"
mkdir -p "$out"

echo "== Zentaro's own look on look 2, 20 s: it must find nothing"
python3 "$root/scripts/practice.py" --page-look 2 --never-located --seconds 20 --seed 7 --speed 1 --fresh \
  --zentaro "$zentaro" --out "$out/untaught"

echo "== look 2 taught from the page's held screens"
python3 "$root/scripts/teach-look.py" --page-look 2 --look "$out/look" --zentaro "$zentaro"

echo "== look 2 exported as one file and imported under another name: the same files"
"$zentaro" --export-look "$out/look" --to "$out/look2.zlook"
# A name is a look of the user's data folder: this run's own.
export XDG_DATA_HOME="$out/data"
"$zentaro" --import-look "$out/look2.zlook" --as second-look
diff -r "$out/look" "$XDG_DATA_HOME/zentaro/looks/second-look"

echo "== look 2 played with the look imported"
python3 "$root/scripts/practice.py" --page-look 2 --look second-look --games 3 --seconds 150 --seed 7 --speed 1 \
  --fresh --check --zentaro "$zentaro" --out "$out/imported"
