#!/usr/bin/env bash
# Tile pictures of 1,000 generated photos (4000 × 3000 JPEG) through bench-thumbs beside
# vipsthumbnail in as many parallel processes as bench-thumbs has threads (best of three each),
# then the ThumbNails tab on a folder of 10,000 names hard-linked to them: first from an empty
# cache, then from the cache the first run left.
#   bench/thumbs/compare.sh [BUILD_DIR] [THREADS]   (defaults: build, the number of processors)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
threads=${2:-$(nproc)}
bench=$build/bin/bench-thumbs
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
  for i in $(seq 1 10000); do
    ln -f "$photos/p$(printf %04d $(( (i - 1) % 1000 + 1 )))".jpg "$names/n$(printf %05d "$i").jpg"
  done
fi

best=""
for run in 1 2 3; do
  ms=$("$bench" "$photos" --threads "$threads" | awk '/^ms/ {print $2}')
  [ -z "$best" ] || [ "$ms" -lt "$best" ] && best=$ms
done
echo "bench-thumbs --threads $threads: 1000 files, best ${best} ms"

vips_best=""
for run in 1 2 3; do
  out=$(mktemp -d)
  start=$(date +%s%N)
  find "$photos" -name '*.jpg' -print0 | xargs -0 -n 50 -P "$threads" vipsthumbnail -s 128 -o "$out/%s.png"
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  rm -rf "$out"
  [ -z "$vips_best" ] || [ "$ms" -lt "$vips_best" ] && vips_best=$ms
done
echo "vipsthumbnail -s 128 in $threads processes: 1000 files, best ${vips_best} ms"
echo "ratio bench-thumbs / vipsthumbnail: $(awk -v a="$best" -v b="$vips_best" 'BEGIN {printf "%.2f", a / b}')"

cache=$work/cache
rm -rf "$cache"
echo "window, empty cache:"
QT_QPA_PLATFORM=offscreen "$bench" --window "$names" --cache "$cache" | sed 's/^/  /'
echo "window, warm cache:"
QT_QPA_PLATFORM=offscreen "$bench" --window "$names" --cache "$cache" | sed 's/^/  /'
