#!/usr/bin/env bash
# Peak memory of `calvora-book import` on the largest files a book takes, each generated and imported into
# an empty folder: a JSON file and a CSV file of about 255 MB as the export writes them (65,535 cocktails of
# 60 or 48 lines over 167 ingredients, every rating given, the JSON indented), and a JSON file and a CSV file
# as dense as they can be (one-letter names, no rating, no space, the CSV's id column left empty: 200 and 300
# lines per cocktail).
# Each program given is run on the same files one after another, so that two builds compare side by side in
# one run (for instance main's and this one's). Each run is capped by `ulimit -v` (CALVORA_IMPORT_CAP_KB,
# 16 GiB by default) so that a program that needs more fails instead of taking the machine.
# Usage: import-memory.sh CALVORA-BOOK [CALVORA-BOOK...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 CALVORA-BOOK [CALVORA-BOOK...]" >&2; exit 2; }
cap=${CALVORA_IMPORT_CAP_KB:-16777216}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'GENERATE'
import sys
work = sys.argv[1]
cocktails = 65535
keys = ["note", "beaute", "arome", "fraicheur", "douceur", "longueur"]

def rating(c, r):
    return ((c * 31 + r * 17) % 1000) / 1000

# As the export writes a book: names, every rating, the JSON indented.
ingredients = [(i + 1, "Ingrédient n° %d" % (i + 1)) for i in range(167)]
names = dict(ingredients)

def line_of(c, k):
    return ingredients[(c * 7 + k * 13) % len(ingredients)][0], (c + k) % 101

with open(work + "/export.json", "w", encoding="utf-8") as out:
    out.write('{\n  "format": "calvora-book",\n  "version": 1,\n  "ingredients": [\n')
    out.write(",\n".join('    {\n      "id": %d,\n      "name": "%s"\n    }' % i for i in ingredients))
    out.write('\n  ],\n  "cocktails": [\n')
    for c in range(cocktails):
        items = ",\n".join('        {\n          "id": %d,\n          "share": %d\n        }' % line_of(c, k)
                           for k in range(60))
        ratings = ",\n".join('      "%s": %s' % (key, rating(c, r)) for r, key in enumerate(keys))
        out.write('    {\n      "name": "Cocktail n° %d",\n      "lines": [\n%s\n      ],\n%s\n    }%s\n'
                  % (c, items, ratings, "," if c + 1 < cocktails else ""))
    out.write("  ]\n}\n")
with open(work + "/export.csv", "w", encoding="utf-8", newline="") as out:
    out.write("cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\r\n")
    for c in range(cocktails):
        ratings = ",".join(str(rating(c, r)) for r in range(6))
        for k in range(48):
            i, share = line_of(c, k)
            out.write("Cocktail n° %d,%s,%d,%d,%s\r\n" % (c, names[i], i, share, ratings))

# As dense as a file can be: one-letter names, no ratings, the most lines the bytes allow.
letters = [chr(ord("a") + i) for i in range(26)]
with open(work + "/dense.json", "w", encoding="utf-8") as out:
    out.write('{"format":"calvora-book","version":1,"ingredients":[')
    out.write(",".join('{"id":%d,"name":"%s"}' % (i, n) for i, n in enumerate(letters)))
    out.write('],"cocktails":[')
    line = ",".join('{"id":%d,"share":%d}' % (k % 10, k % 10) for k in range(200))
    out.write(",".join('{"name":"%s","lines":[%s]}' % (letters[c % 26], line) for c in range(cocktails)))
    out.write("]}")
with open(work + "/dense.csv", "w", encoding="utf-8", newline="") as out:
    out.write("cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\n")
    for c in range(cocktails):
        name = letters[c % 26]
        out.write("".join("%s,%s,,%d,,,,,,\n" % (name, letters[k % 26], k % 10) for k in range(300)))
GENERATE

for file in export.json export.csv dense.json dense.csv; do
  size=$(stat -c %s "$work/$file")
  echo "$file: $((size / 1000000)) MB"
  for program in "$@"; do
    rm -rf "$work/book"
    set +e
    ( ulimit -v "$cap"; /usr/bin/time -f '%M %e %x' -o "$work/time" "$program" import "$work/$file" "$work/book" \
        >"$work/out" 2>"$work/err" )
    set -e
    read -r rss seconds code < <(tail -n 1 "$work/time") || true
    echo "  $program: peak RSS $((rss / 1024)) MiB ($(awk -v r="$rss" -v s="$size" 'BEGIN{printf "%.1f", r * 1024 / s}') x the file), ${seconds} s, exit ${code}: $(cat "$work/out" "$work/err" | tr '\n' ' ' | cut -c 1-160)"
  done
done
