#!/usr/bin/env bash
# The database window on a generated workbook of about four million cells (2 sheets of 199,000 rows of 10
# columns under ".XLS", as Vardex is given one): the longest time its window thread answered
# nothing while the window filled, three runs.
#   bench/vardex-dbwindow/compare.sh [BUILD_DIR] [ROWS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
rows=${2:-199000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/make_workbook.py" "$work/BIG.XLS" "$rows" 10 2
for i in 1 2 3; do
  QT_QPA_PLATFORM=offscreen "$build/bin/bench-vardex-dbwindow" "$work/BIG.XLS" --seconds 10
  rm -f "$work/BIG.xlsx"
done
