#!/usr/bin/env bash
# The database window's query against sqlite3 on the same data, in the same run: bench/dbf's
# 1,000,000-record table is exported to CSV by dbfread (outside the timing); sqlite3 then
# creates a typed table, imports the CSV and runs the same query; bench-dbquery opens the table
# in the window, makes its copy and runs the query through the builder. Every figure is the best
# of three runs, wall clock and processor time (sqlite3: user + system; the window: its thread's).
#   bench/dbquery/compare.sh [BUILD_DIR] [RECORDS] [OLD_BUILD_DIR]
# With OLD_BUILD_DIR, that build's bench-dbquery runs in the same run too, for before and after.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
records=${2:-1000000}
old=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/bench/best-of-three.sh"
table=$work/BIG.DBF
/usr/bin/python3 "$root/bench/dbf/make_table.py" "$table" "$records"
/usr/bin/python3 -c '
import csv, sys
from dbfread import DBF
with open(sys.argv[2], "w", newline="") as out:
    w = csv.writer(out)
    for r in DBF(sys.argv[1], encoding="cp1252"):
        w.writerow(["" if v is None else (("1" if v else "0") if isinstance(v, bool) else v)
                    for v in r.values()])
' "$table" "$work/big.csv"
echo "table: $records records, $(stat -c %s "$table") bytes"

query='SELECT "NAME", "CITY", "QTY", "PRICE", "BORN", "OK" FROM t WHERE "QTY" > 50000 AND "CITY" = '"'Oslo'"' ORDER BY "NAME" ASC;'
import_and_query() {
  rm -f "$work/s.db"
  sqlite3 "$work/s.db" <<SQL
PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;
CREATE TABLE t ("NAME" TEXT COLLATE NOCASE, "CITY" TEXT COLLATE NOCASE, "QTY" NUMERIC, "PRICE" NUMERIC, "BORN" DATE, "OK" BOOLEAN);
.mode csv
.import $work/big.csv t
$query
SQL
}
query_only() { sqlite3 "$work/s.db" "$query"; }
# best_cpu CMD...: the best of three processor times (user + system, with its children) of CMD,
# a program or a function, in milliseconds.
best_cpu() {
  local best= t TIMEFORMAT='%U %S'
  for _ in 1 2 3; do
    t=$( { time "$@" </dev/null >/dev/null 2>&1; } 2>&1 | awk '{printf "%d", ($1 + $2) * 1000}')
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}
sqlite_all=$(ms import_and_query)
sqlite_all_cpu=$(best_cpu import_and_query)
sqlite_rows=$(query_only | wc -l)
sqlite_query=$(ms query_only)
sqlite_query_cpu=$(best_cpu query_only)
echo "sqlite3 rows $sqlite_rows import+query-ms $sqlite_all (cpu $sqlite_all_cpu) query-ms $sqlite_query (cpu $sqlite_query_cpu)"

# The window's runs: before and after alternate when both are given, so a change in the machine's
# load falls on both alike. Each figure is the best of three.
declare -A before=() after=()
run_once() {  # run_once BUILD_DIR ARRAY_NAME
  local -n best=$2
  local key value
  while read -r key value; do
    if [ -z "${best[$key]:-}" ] || [ "$value" -lt "${best[$key]}" ]; then best[$key]=$value; fi
  done < <("$1/bin/bench-dbquery" "$table" 2>/dev/null)
}
report() {  # report ARRAY_NAME LABEL
  local -n best=$1
  local label=$2
  echo "$label: rows ${best[rows]:-?}"
  printf '%s: stage+query %d ms (cpu %s) = %.2fx sqlite3 import+query (target <= 2)\n' "$label" \
    "${best[ms]}" "${best[cpu-ms]:--}" "$(echo "${best[ms]} / $sqlite_all" | bc -l)"
  printf '%s: second query %d ms (cpu %s) = %.2fx sqlite3 query alone (target <= 1.5)\n' "$label" \
    "${best[second-query-ms]}" "${best[second-query-cpu-ms]:--}" "$(echo "${best[second-query-ms]} / $sqlite_query" | bc -l)"
  printf '%s: first screen %d ms (cpu %s) (target < 100)\n' "$label" "${best[first-screen-ms]}" \
    "${best[first-screen-cpu-ms]:--}"
}
for _ in 1 2 3; do
  [ -n "$old" ] && run_once "$old" before
  run_once "$build" after
done
[ -n "$old" ] && report before before
report after "$( [ -n "$old" ] && echo after || echo window)"
