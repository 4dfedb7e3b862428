#!/usr/bin/env bash
# Times the Vardex reports against stock tools on the same data, in the same run.
#   bench/vardex-print/compare.sh [BUILD_DIR] [WORK]
# Locations: the listing bench's tree shape (100,000 files in 2,000 folders) printed by the
# type-mode location report ("All Files") against find | sort, enscript -B -L 57 and ps2pdf.
# Catalog listing: a 200,000-row catalog (bench-catalog-tree --make, once, under WORK) printed in
# "File Type" order, against sqlite3 reading the same rows in the same order, two lines a row,
# through enscript (48 lines a page: 24 rows, as the listing's pages hold) and ps2pdf.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
work=${2:-${TMPDIR:-/tmp}/bench-vardex-print}
source "$here/../best-of-three.sh"
export QT_QPA_PLATFORM=offscreen
bench=$build/bin/bench-vardex-print
mkdir -p "$work"
cd "$work"
cpu() { /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null </dev/null | tail -1 | awk '{ printf "%d", ($1 + $2) * 1000 }'; }
rss() { /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null </dev/null | tail -1; }

# --- locations ---
tree=$work/tree
python3 - "$tree" "$here/.." <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import treegen
treegen.make_tree(sys.argv[1], 2000, 50, 20, lambda i, k: "file%02d.txt" % k)
PY
BENCH_LOCATIONS_KEEP=$work/ours.txt "$bench" locations "$tree" ours.pdf > ours.out
cat ours.out
ours=$(ms "$bench" locations "$tree" ours.pdf)
find_ms=$(ms sh -c "find '$tree' -type f | LC_ALL=C sort > list.txt")
enscript_ms=$(ms enscript -B -L 57 -p list.ps list.txt)
ps2pdf_ms=$(ms ps2pdf list.ps list.pdf)
sum=$((find_ms + enscript_ms + ps2pdf_ms))
ours_cpu=$(cpu "$bench" locations "$tree" ours.pdf)
sum_cpu=$(( $(cpu sh -c "find '$tree' -type f | LC_ALL=C sort > list.txt") + $(cpu enscript -B -L 57 -p list.ps list.txt) + $(cpu ps2pdf list.ps list.pdf) ))
echo "locations: ours ms $ours (max RSS $(rss "$bench" locations "$tree" ours.pdf) kB)"
echo "locations: find+sort ms $find_ms  enscript ms $enscript_ms  ps2pdf ms $ps2pdf_ms  sum ms $sum"
awk -v o="$ours" -v s="$sum" 'BEGIN { printf "locations: ratio %.2f (target <= 1.5)\n", o / s }'
awk -v o="$ours_cpu" -v s="$sum_cpu" 'BEGIN { printf "locations: processor ms ours %d stock %d, ratio %.2f\n", o, s, o / s }'
# The same paths as find's (ours walks folders in name order ignoring case: compared sorted).
if diff <(tr -d '\r' < ours.txt | LC_ALL=C sort) list.txt > /dev/null; then
  echo "locations: paths equal to find's"
else
  echo "locations: paths DIFFER from find's"
  exit 1
fi

# ---- catalog ----
if [ ! -e catalog.made ]; then
  "$build/bin/bench-catalog-tree" --make catalog.sdb 200000
  touch catalog.made
fi
"$build/bin/bench-vardex-print" catalog catalog.sdb catalog.pdf | tee catalog.out
ours=$(ms "$build/bin/bench-vardex-print" catalog catalog.sdb catalog.pdf)
query="SELECT FileName || '  ' || FileDescription || '  ' || FileLocation || char(10) || '    ' ||
       FileKeyword || '  ' || FilePriority || '  ' || FileSize || '  ' || DateTimeCreated
       FROM FileTable ORDER BY FileType, FileName, FileLocation"
sqlite_ms=$(ms sh -c "sqlite3 catalog.sdb \"$query\" > rows.txt")
enscript_ms=$(ms enscript -B -L 48 -p rows.ps rows.txt)
ps2pdf_ms=$(ms ps2pdf rows.ps rows.pdf)
sum=$((sqlite_ms + enscript_ms + ps2pdf_ms))
ours_cpu=$(cpu "$build/bin/bench-vardex-print" catalog catalog.sdb catalog.pdf)
sqlite_cpu=$(cpu sh -c "sqlite3 catalog.sdb \"$query\" > rows.txt")
enscript_cpu=$(cpu enscript -B -L 48 -p rows.ps rows.txt)
ps2pdf_cpu=$(cpu ps2pdf rows.ps rows.pdf)
sum_cpu=$((sqlite_cpu + enscript_cpu + ps2pdf_cpu))
echo "catalog: ours ms $ours"
echo "catalog: sqlite3 ms $sqlite_ms  enscript ms $enscript_ms  ps2pdf ms $ps2pdf_ms  sum ms $sum"
awk -v o="$ours" -v s="$sum" 'BEGIN { printf "catalog: ratio %.2f (target <= 1.5)\n", o / s }'
echo "catalog: processor ms: ours $ours_cpu  sqlite3 $sqlite_cpu  enscript $enscript_cpu  ps2pdf $ps2pdf_cpu  sum $sum_cpu"
awk -v o="$ours_cpu" -v s="$sum_cpu" 'BEGIN { printf "catalog: processor ratio %.2f\n", o / s }'
# Both print every row: the stock pipeline's pages hold the same 24 rows.
rows=$(awk '/^rows/ { print $2 }' catalog.out)
pages=$(awk '/^pages/ { print $2 }' catalog.out)
stock_pages=$(pdfinfo rows.pdf | awk '/^Pages:/ { print $2 }')
echo "catalog: rows $rows, pages $pages, stock pages $stock_pages"
[ "$rows" -eq 200000 ] && [ "$pages" -eq "$stock_pages" ]
