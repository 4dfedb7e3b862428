#!/usr/bin/env bash
# The Database tab on a generated 1,000,000-row SQLite table and two views of it beside the
# sqlite3 program, and the workbook reader on a generated 100,000-row, 10-column workbook beside
# python3-openpyxl, all in the same run.
#   bench/db/compare.sh [BUILD_DIR] [ROWS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
rows=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds() { local start=$(date +%s.%N); "$@" >"$work/out" 2>"$work/err"; echo "$(date +%s.%N) - $start" | bc; }

db=$work/big.sdb
sqlite3 "$db" "CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(20), notes TEXT, qty INTEGER);
WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i < $rows)
INSERT INTO t SELECT i, 'name ' || i, 'notes of row ' || i, i % 1000 FROM c;"
echo "SQLite table: $rows rows, $(stat -c %s "$db") bytes"
"$build/bin/bench-dbview" "$db" t
ref=$(seconds sqlite3 "$db" "select count(*) from t; select * from t limit 40")
echo "sqlite3 count and first 40 rows: ${ref} s"

# Views of the same rows: one in an order SQLite reads straight from the table (its key, from
# the end), one sorted by a column without an index, which SQLite can only give once it has read
# and sorted every row.
sqlite3 "$db" "CREATE VIEW newest AS SELECT * FROM t ORDER BY id DESC;
CREATE VIEW by_notes AS SELECT * FROM t ORDER BY notes DESC;"
for view in newest by_notes; do
  echo "SQLite view $view: $rows rows"
  "$build/bin/bench-dbview" "$db" "$view"
  ref=$(seconds sqlite3 "$db" "select count(*) from $view; select * from $view limit 40")
  echo "sqlite3 count and first 40 rows: ${ref} s"
  ref=$(seconds sqlite3 "$db" "select * from $view limit 40")
  echo "sqlite3 first 40 rows: ${ref} s"
done

# The same rows in a table declared WITHOUT ROWID (read in its key's order, a page after the
# other by the key), and a view whose rows each hold a 5 MB text made from nothing.
sqlite3 "$db" "CREATE TABLE keyed (id INTEGER PRIMARY KEY, name VARCHAR(20), notes TEXT, qty INTEGER) WITHOUT ROWID;
INSERT INTO keyed SELECT * FROM t;
CREATE VIEW huge AS WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM c WHERE i < 299)
SELECT i, printf('%.*c', 5000000, 'x') || i AS text FROM c;"
echo "SQLite table keyed (WITHOUT ROWID): $rows rows"
"$build/bin/bench-dbview" "$db" keyed
echo "SQLite view huge: 300 rows of 5 MB texts"
"$build/bin/bench-dbview" "$db" huge
ref=$(seconds sqlite3 "$db" "select i, substr(text, 1, 40) from huge")
echo "sqlite3 every row's head: ${ref} s"

xlsx=$work/big.xlsx
/usr/bin/python3 - "$xlsx" <<'PY'
import sys, openpyxl
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet('Data')
for r in range(100000):
    ws.append(['text %d' % r, r, r * 0.5, 'more', r % 7, 'x' * 8, r + 1, 'abc', 3.25, 'end'])
wb.save(sys.argv[1])
PY
echo "workbook: 100000 rows x 10 columns, $(stat -c %s "$xlsx") bytes"
ours=$(seconds "$build/bin/bench-xlsx" "$xlsx")
cat "$work/out"
echo "bench-xlsx: ${ours} s"
theirs=$(seconds /usr/bin/python3 -c '
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
n = 0
for ws in wb.worksheets:
    for row in ws.iter_rows(values_only=True):
        for v in row:
            if v is not None: n += 1
print("cells", n)
' "$xlsx")
cat "$work/out"
echo "openpyxl read_only: ${theirs} s"
echo "ratio: $(echo "scale=2; $ours / $theirs" | bc)"
