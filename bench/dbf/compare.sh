#!/usr/bin/env bash
# Reads a generated dBase III table whole with the engine (bench-dbf, the whole process), with
# dbfread (/usr/bin/python3) and with dbview, in the same run; then times the viewer from process
# start to its first painted rows on a 1,000,000-record table and on a ten-times smaller one.
# Every figure is the best of three wall-clock runs; times are taken with bash's own clock
# ($EPOCHREALTIME), so starting a `date` process is not counted against the faster tool.
#   bench/dbf/compare.sh [BUILD_DIR] [RECORDS] [OLD_BUILD_DIR]
# RECORDS (200,000 by default) is the table read whole. With OLD_BUILD_DIR, that build's
# programs run in the same run too, for before and after. A build without bench-dbf-viewer (from
# before it existed) is timed with `bench-dbf --viewer`, which counts from its QApplication on.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
records=${2:-200000}
old=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table=$work/read.dbf
big=$work/big.dbf
small=$work/small.dbf
/usr/bin/python3 "$root/bench/dbf/make_table.py" "$table" "$records"
/usr/bin/python3 "$root/bench/dbf/make_table.py" "$big" 1000000
/usr/bin/python3 "$root/bench/dbf/make_table.py" "$small" 100000
echo "read whole: $records records, $(stat -c %s "$table") bytes"

# best_ms CMD...: the best of three wall-clock runs of CMD in milliseconds; its output of the
# last run stays in $work/out.
best_ms() {
  local best= s e t
  for _ in 1 2 3; do
    s=$EPOCHREALTIME
    "$@" </dev/null >"$work/out" 2>"$work/err"
    e=$EPOCHREALTIME
    t=$(echo "($e - $s) * 1000 / 1" | bc)
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

dbfread() { /usr/bin/python3 "$root/bench/dbf/dbfread_all.py" "$1"; }

py=$(best_ms dbfread "$table")
py_out=$(cat "$work/out")
dbv=$(best_ms dbview -b "$table")
echo "dbview lines $(wc -l <"$work/out")"

engine_line() {  # LABEL BUILD
  local ms
  ms=$(best_ms "$2/bin/bench-dbf" "$table")
  if [ "$(cat "$work/out")" != "$py_out" ]; then
    echo "$1: bench-dbf printed other counts than dbfread:" >&2
    cat "$work/out" >&2
    exit 1
  fi
  printf '%-7s engine  %6d ms   dbfread %6d ms = %5.1fx the engine   dbview %6d ms = %4.1fx\n' \
    "$1" "$ms" "$py" "$(echo "$py / $ms" | bc -l)" "$dbv" "$(echo "$dbv / $ms" | bc -l)"
}

viewer_line() {  # LABEL BUILD TABLE
  local best= line t i bestline=
  for i in 1 2 3; do
    if [ -x "$2/bin/bench-dbf-viewer" ]; then
      line=$(QT_QPA_PLATFORM=offscreen "$2/bin/bench-dbf-viewer" --since "$EPOCHREALTIME" "$3" 2>/dev/null)
      t=$(echo "$line" | sed -n 's/.*process start to first rows painted \([0-9]*\) ms.*/\1/p')
    else
      line=$(QT_QPA_PLATFORM=offscreen "$2/bin/bench-dbf" --viewer "$3" 2>/dev/null)
      t=$(echo "$line" | sed -n 's/.*start with the table \([0-9]*\) ms.*/\1/p')
    fi
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; bestline=$line; fi
  done
  echo "$1 $bestline"
}

engine_line after "$build"
[ -n "$old" ] && engine_line before "$old"
echo "viewer, best of three:"
for t in "$small" "$big"; do
  viewer_line after "$build" "$t"
  [ -n "$old" ] && viewer_line before "$old" "$t"
done
exit 0
