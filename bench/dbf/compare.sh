#!/usr/bin/env bash
# Generates a 1,000,000-record dBase III table and reads it with the engine (bench-dbf), with
# dbfread (/usr/bin/python3) and with dbview, in the same run; then times the viewer's first
# screenful on it and on a ten-times smaller table.
#   bench/dbf/compare.sh [BUILD_DIR] [RECORDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
records=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table=$work/big.dbf
small=$work/small.dbf
/usr/bin/python3 "$root/bench/dbf/make_table.py" "$table" "$records"
/usr/bin/python3 "$root/bench/dbf/make_table.py" "$small" "$((records / 10))"
echo "table: $records records, $(stat -c %s "$table") bytes"

seconds() { local start=$(date +%s.%N); "$@" >"$work/out" 2>"$work/err"; echo "$(date +%s.%N) - $start" | bc; }

engine=$(seconds "$build/bin/bench-dbf" "$table")
cat "$work/out"
dbfread=$(seconds /usr/bin/python3 -c '
import sys
from dbfread import DBF
n = 0
fields = 0
for record in DBF(sys.argv[1], encoding="cp1252"):
    values = list(record.values())
    fields = len(values)
    n += 1
print("records", n)
print("fields", fields)
' "$table")
cat "$work/out"
dbview=$(seconds dbview -b "$table")
echo "dbview lines $(wc -l <"$work/out")"

printf 'engine  %8.2f s\ndbfread %8.2f s  (%.0fx the engine)\ndbview  %8.2f s  (%.1fx the engine)\n' \
  "$engine" "$dbfread" "$(echo "$dbfread / $engine" | bc -l)" "$dbview" "$(echo "$dbview / $engine" | bc -l)"

for t in "$small" "$table"; do
  QT_QPA_PLATFORM=offscreen "$build/bin/bench-dbf" --viewer "$t" 2>/dev/null
done
