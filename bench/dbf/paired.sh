#!/usr/bin/env bash
# Paired runs of the whole-table read: each run times dbfread (/usr/bin/python3) and bench-dbf
# (the whole process) back to back on the same generated table, in alternating order, so both
# sides of a pair see the same load; the figure is the median of the runs' ratios. With
# OLD_BUILD_DIR, that build's bench-dbf runs in the same pairs too (before and after).
#   bench/dbf/paired.sh [BUILD_DIR] [RUNS] [RECORDS] [OLD_BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-7}
records=${3:-200000}
old=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table=$work/read.dbf
/usr/bin/python3 "$root/bench/dbf/make_table.py" "$table" "$records"

dbfread() { /usr/bin/python3 "$root/bench/dbf/dbfread_all.py" "$1"; }

# ms CMD...: one wall-clock run of CMD in milliseconds (bash's own clock, no process started).
ms() {
  local s e
  s=$EPOCHREALTIME
  "$@" </dev/null >/dev/null 2>&1
  e=$EPOCHREALTIME
  echo "($e - $s) * 1000" | bc -l
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

dbfread "$table" >/dev/null  # warm the page cache and python's own files
"$build/bin/bench-dbf" "$table" >/dev/null 2>&1
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
: >"$work/ratios"
: >"$work/old-ratios"
for i in $(seq 1 "$runs"); do
  if [ $((i % 2)) -eq 1 ]; then
    py=$(ms dbfread "$table")
    engine=$(ms "$build/bin/bench-dbf" "$table")
  else
    engine=$(ms "$build/bin/bench-dbf" "$table")
    py=$(ms dbfread "$table")
  fi
  line=$(printf 'run %d: dbfread %6.0f ms  engine %5.1f ms = %5.1fx' "$i" "$py" "$engine" "$(echo "$py / $engine" | bc -l)")
  echo "$py / $engine" | bc -l >>"$work/ratios"
  if [ -n "$old" ]; then
    before=$(ms "$old/bin/bench-dbf" "$table")
    echo "$py / $before" | bc -l >>"$work/old-ratios"
    line+=$(printf '   before %5.1f ms = %5.1fx' "$before" "$(echo "$py / $before" | bc -l)")
  fi
  echo "$line"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf 'median of %d paired runs: engine %.1fx faster than dbfread\n' "$runs" "$(median <"$work/ratios")"
[ -n "$old" ] && printf 'median of %d paired runs: before %.1fx faster than dbfread\n' "$runs" "$(median <"$work/old-ratios")"
exit 0
