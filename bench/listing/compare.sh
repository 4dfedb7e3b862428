#!/usr/bin/env bash
# Times the folder listing print against find | sort, enscript and ps2pdf on the same tree:
# 100,000 ".txt" files in 2,000 folders (made here once, under WORK).
#   bench/listing/compare.sh [BUILD_DIR] [WORK]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
work=${2:-${TMPDIR:-/tmp}/bench-listing}
source "$here/../best-of-three.sh"
root=$work/tree
if [ ! -e "$work/.made" ]; then
  rm -rf "$work"
  mkdir -p "$root"
  python3 - "$root" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(2000):
    folder = os.path.join(root, "g%02d" % (d // 100), "folder%04d" % d)
    os.makedirs(folder, exist_ok=True)
    for f in range(50):
        open(os.path.join(folder, "file%02d.txt" % f), "w").close()
PY
  touch "$work/.made"
fi
cd "$work"
BENCH_LISTING_KEEP=$work/ours.txt "$build/bin/bench-listing" "$root" ours.pdf > ours.out
cat ours.out
ours=$(ms "$build/bin/bench-listing" "$root" ours.pdf)
find_ms=$(ms sh -c "find '$root' -type f | LC_ALL=C sort > list.txt")
enscript_ms=$(ms enscript -B -L 47 -p list.ps list.txt)
ps2pdf_ms=$(ms ps2pdf list.ps list.pdf)
sum=$((find_ms + enscript_ms + ps2pdf_ms))
# On a shared, loaded machine wall-clock times mostly measure waiting for a processor: the
# processor time (user + system) of each, best of three as well, is shown beside them.
cpu() {
  local best= t
  for _ in 1 2 3; do
    t=$(/usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null </dev/null | tail -1 | awk '{ printf "%d", ($1 + $2) * 1000 }')
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}
ours_cpu=$(cpu "$build/bin/bench-listing" "$root" ours.pdf)
find_cpu=$(cpu sh -c "find '$root' -type f | LC_ALL=C sort > list.txt")
enscript_cpu=$(cpu enscript -B -L 47 -p list.ps list.txt)
ps2pdf_cpu=$(cpu ps2pdf list.ps list.pdf)
sum_cpu=$((find_cpu + enscript_cpu + ps2pdf_cpu))
echo "ours ms $ours"
echo "find+sort ms $find_ms  enscript ms $enscript_ms  ps2pdf ms $ps2pdf_ms  sum ms $sum"
awk -v o="$ours" -v s="$sum" 'BEGIN { printf "ratio %.2f (target <= 1.5)\n", o / s }'
echo "processor ms: ours $ours_cpu  find+sort $find_cpu  enscript $enscript_cpu  ps2pdf $ps2pdf_cpu  sum $sum_cpu"
awk -v o="$ours_cpu" -v s="$sum_cpu" 'BEGIN { printf "processor ratio %.2f\n", o / s }'
# The listed paths equal find's (ours keeps folders in ordinal order, names within a folder
# ignoring case: the same set, compared sorted).
if diff <(tr -d '\r' < ours.txt | LC_ALL=C sort) list.txt > /dev/null; then
  echo "paths: equal to find's"
else
  echo "paths: DIFFER from find's"
  exit 1
fi
