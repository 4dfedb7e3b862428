#!/usr/bin/env bash
# Makes catalogs of 100,000 and 1,000,000 rows and times the Catalog page's tree build against
# sqlite3 reading the same rows in the same order (a fresh copy of the file for each run).
# Usage: bench/catalog-tree/compare.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
bench=$build/bin/bench-catalog-tree
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
ms() { local s=$(date +%s%N); "$@" >/dev/null; echo $(( ($(date +%s%N) - s) / 1000000 )); }
for n in 100000 1000000; do
  "$bench" --make "$work/base.sdb" "$n"
  for entry in 1 0; do
    case $entry in
      1) cols='"FileType", "FileName", "FileLocation"'; caption="File Type" ;;
      0) cols='"FileName", "FileLocation"'; caption="File Name" ;;
    esac
    cp "$work/base.sdb" "$work/tree.sdb"
    tree=$("$bench" "$work/tree.sdb" "$entry" | tr '\n' ' ')
    cp "$work/base.sdb" "$work/sql.sdb"
    sql=$(ms sqlite3 "$work/sql.sdb" "SELECT * FROM FileTable ORDER BY $cols")
    echo "$n rows, $caption: $tree sqlite3-ms $sql"
  done
done
