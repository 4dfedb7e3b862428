#!/usr/bin/env bash
# The database window's query against sqlite3 on the same data, in the same run: bench/dbf's
# 1,000,000-record table is exported to CSV by dbfread (outside the timing); sqlite3 then
# creates a typed table, imports the CSV and runs the same query; bench-dbquery opens the table
# in the window, makes its copy and runs the query through the builder.
#   bench/dbquery/compare.sh [BUILD_DIR] [RECORDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
records=${2:-1000000}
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
sqlite_all=$(ms import_and_query)
sqlite_rows=$(query_only | wc -l)
sqlite_query=$(ms query_only)
echo "sqlite3 rows $sqlite_rows import+query-ms $sqlite_all query-ms $sqlite_query"

best_total= ; best_second= ; best_first= ; out=
for _ in 1 2 3; do
  out=$("$build/bin/bench-dbquery" "$table" 2>/dev/null)
  total=$(awk '$1=="ms"{print $2}' <<<"$out")
  second=$(awk '$1=="second-query-ms"{print $2}' <<<"$out")
  first=$(awk '$1=="first-screen-ms"{print $2}' <<<"$out")
  if [ -z "$best_total" ] || [ "$total" -lt "$best_total" ]; then best_total=$total; fi
  if [ -z "$best_second" ] || [ "$second" -lt "$best_second" ]; then best_second=$second; fi
  if [ -z "$best_first" ] || [ "$first" -lt "$best_first" ]; then best_first=$first; fi
done
echo "$out"
printf 'window stage+query %d ms = %.2fx sqlite3 import+query (target <= 2)\n' "$best_total" "$(echo "$best_total / $sqlite_all" | bc -l)"
printf 'window second query %d ms = %.2fx sqlite3 query alone (target <= 1.5)\n' "$best_second" "$(echo "$best_second / $sqlite_query" | bc -l)"
printf 'first screen %d ms (target < 100)\n' "$best_first"
