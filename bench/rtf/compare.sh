#!/usr/bin/env bash
# Times the Documents tab's load path on a generated 5 MB RTF document against unrtf --text on the
# same file (best of five each), then the longest stall of the window's event loop while the shown
# tab loads it.
#   bench/rtf/compare.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath "${1:-$root/build}")
bench=$build/bin/bench-rtf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
doc=$work/bench.rtf
# unrtf writes the pictures it meets into the current folder: keep them in the work folder.
cd "$work"
python3 "$here/make_rtf.py" "$doc" $((5 * 1024 * 1024))
echo "document: $(stat -c %s "$doc") bytes"

best() {  # best wall time in ms of five runs of a command
  local b=""
  for _ in 1 2 3 4 5; do
    local s e
    s=$(date +%s%N)
    "$@" >/dev/null 2>&1
    e=$(date +%s%N)
    local ms=$(((e - s) / 1000000))
    if [ -z "$b" ] || [ "$ms" -lt "$b" ]; then b=$ms; fi
  done
  echo "$b"
}

ours=$(best "$bench" "$doc")
theirs=$(best unrtf --text "$doc")
inner=""
for _ in 1 2 3 4 5; do
  ms=$("$bench" "$doc" 2>/dev/null | awk '/^ms/ {print $2}')
  if [ -z "$inner" ] || [ "$ms" -lt "$inner" ]; then inner=$ms; fi
done
echo "bench-rtf, whole process (best of 5): ${ours} ms"
echo "bench-rtf, load path alone (best of 5): ${inner} ms"
echo "unrtf --text, whole process (best of 5): ${theirs} ms"
echo "ratio, process to process: $(awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "%.2f", a / b}')"
echo "ratio, load path to unrtf: $(awk -v a="$inner" -v b="$theirs" 'BEGIN {printf "%.2f", a / b}')"
"$bench" --window "$doc"
