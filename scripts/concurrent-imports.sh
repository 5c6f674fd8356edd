#!/usr/bin/env bash
# Measures whether concurrent `calvora-book import`s into one book folder lose each other's work: starts
# COUNT imports at once (default 2600), each of one cocktail of its own name, then counts the imports
# that exited 0 and those of them whose cocktail is missing from the book afterwards ("lost"). Imports
# that exit non-zero (the folder was busy for too long) said so and are not lost.
#   bash scripts/concurrent-imports.sh [PATH/TO/calvora-book] [COUNT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/cli/calvora-book}
count=${2:-2600}
work=$(mktemp -d /tmp/calvora-concurrent-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/livre" "$work/in" "$work/rc"
printf 'Gin\t1\t' >"$work/livre/ingredients.txt"
: >"$work/livre/cocktails.txt"
for i in $(seq 1 "$count"); do
  printf 'cocktail,ingredient,id,share,note,beaute,arome,fraicheur,douceur,longueur\nEssai %d,Gin,1,100,0.5,0.5,0.5,0.5,0.5,0.5\n' "$i" >"$work/in/$i.csv"
done
start=$(date +%s.%N)
for i in $(seq 1 "$count"); do
  ( set +e; "$program" import "$work/in/$i.csv" "$work/livre" >/dev/null 2>"$work/rc/$i.err"; echo $? >"$work/rc/$i" ) &
done
wait
end=$(date +%s.%N)
ok=0; lost=0; failed=0
for i in $(seq 1 "$count"); do
  if [ "$(cat "$work/rc/$i")" = 0 ]; then
    ok=$((ok + 1))
    grep -q "^Essai $i	" "$work/livre/cocktails.txt" || lost=$((lost + 1))
  else
    failed=$((failed + 1))
  fi
done
kept=$(grep -c '^Essai ' "$work/livre/cocktails.txt" || true)
echo "program: $program"
echo "imports: $count, exit 0: $ok, lost of those: $lost, refused (non-zero exit): $failed, cocktails in the book: $kept"
echo "wall time: $(echo "$end - $start" | bc) s"
if [ "$failed" -gt 0 ]; then
  echo "a refusal, for instance:"; for f in "$work"/rc/*.err; do if [ -s "$f" ]; then tail -1 "$f"; break; fi; done
fi
