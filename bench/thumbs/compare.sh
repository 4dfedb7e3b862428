#!/usr/bin/env bash
# Tile pictures of 1,000 generated photos (4000 × 3000 JPEG) through bench-thumbs beside
# vipsthumbnail in as many parallel processes as bench-thumbs has threads (best of three each,
# the runs taking turns),
# then the ThumbNails tab and Vardex's thumbnail window on a folder of 10,000 names hard-linked to
# them: first from an empty cache, then from the cache the first run left.
#   bench/thumbs/compare.sh [BUILD_DIR] [THREADS]   (defaults: build, the number of processors)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
threads=${2:-$(nproc)}
bench=$build/bin/bench-thumbs
export QT_QPA_PLATFORM=offscreen
work=${BENCH_WORK:-$(mktemp -d)}
[ -n "${BENCH_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
photos=$work/photos
names=$work/names
mkdir -p "$photos" "$names"

if [ ! -f "$photos/p1000.jpg" ]; then
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=4000x3000:rate=25" \
    -vf "noise=alls=30:allf=t+u" -frames:v 1000 -q:v 4 "$photos/p%04d.jpg"
fi
if [ ! -f "$names/n10000.jpg" ]; then
  python3 - "$photos" "$names" <<'PY'
import os, sys
photos, names = sys.argv[1], sys.argv[2]
for i in range(1, 10001):
    target = os.path.join(names, "n%05d.jpg" % i)
    if not os.path.exists(target):
        os.link(os.path.join(photos, "p%04d.jpg" % ((i - 1) % 1000 + 1)), target)
PY
fi

best="" vips_best=""
for run in 1 2 3; do
  ms=$("$bench" "$photos" --threads "$threads" | awk '/^ms/ {print $2}')
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  out=$(mktemp -d)
  start=$(date +%s%N)
  find "$photos" -name '*.jpg' -print0 | xargs -0 -n 50 -P "$threads" vipsthumbnail -s 128 -o "$out/%s.png"
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  rm -rf "$out"
  if [ -z "$vips_best" ] || [ "$ms" -lt "$vips_best" ]; then vips_best=$ms; fi
done
echo "bench-thumbs --threads $threads: 1000 files, best ${best} ms"
echo "vipsthumbnail -s 128 in $threads processes: 1000 files, best ${vips_best} ms"
echo "ratio bench-thumbs / vipsthumbnail: $(awk -v a="$best" -v b="$vips_best" 'BEGIN {printf "%.2f", a / b}')"

cache=$work/cache
rm -rf "$cache"
echo "window, empty cache:"
"$bench" --window "$names" --cache "$cache" | sed 's/^/  /'
echo "window, warm cache:"
"$bench" --window "$names" --cache "$cache" | sed 's/^/  /'

cache=$work/vcache
rm -rf "$cache"
echo "vardex window, empty cache:"
"$bench" --vardex "$names" --cache "$cache" | sed 's/^/  /'
echo "vardex window, warm cache:"
"$bench" --vardex "$names" --cache "$cache" | sed 's/^/  /'
