#!/usr/bin/env bash
# Opens a generated 6000x4000 JPEG in Vardex's picture window and compares the time to its
# first paint with ImageMagick's single-threaded decode of the same file (and, for reference,
# vipsthumbnail's shrink-on-load to 1920). Best of five for each.
#   bench/picture-open/compare.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
bench=$build/bin/bench-picture-open
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in=$work/big.jpg
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=6000x4000" -frames:v 1 -q:v 3 "$in"

best() {  # best of five wall times in ms of a command
  local b=999999 t
  for _ in 1 2 3 4 5; do
    /usr/bin/time -o "$work/time" -f '%e' "$@" >/dev/null 2>&1
    t=$(tail -1 "$work/time")
    t=$(awk -v s="$t" 'BEGIN {printf "%d", s * 1000}')
    (( t < b )) && b=$t
  done
  echo "$b"
}
convert_ms=$(best /usr/bin/convert "$in" -limit thread 1 rgb:/dev/null)
vips_ms=$(best vipsthumbnail "$in" -s 1920 -o "$work/thumb.jpg")
echo "convert -limit thread 1 (decode): ${convert_ms} ms"
echo "vipsthumbnail -s 1920 (reference): ${vips_ms} ms"

bd=999999 bp=999999 bs=999999 br=999999
for _ in 1 2 3 4 5; do
  out=$(QT_QPA_PLATFORM=offscreen "$bench" "$in")
  d=$(awk '/^decode-ms/ {print $2}' <<<"$out"); p=$(awk '/^first-paint-ms/ {print $2}' <<<"$out")
  s=$(awk '/^snapshot-ms/ {print $2}' <<<"$out"); r=$(awk '/^dispatch-ms/ {print $2}' <<<"$out")
  (( d < bd )) && bd=$d; (( p < bp )) && bp=$p; (( s < bs )) && bs=$s; (( r < br )) && br=$r
done
echo "bench-picture-open: decode-ms $bd, first-paint-ms $bp, snapshot-ms $bs, dispatch-ms $br"
echo "first paint / convert decode: $(awk -v a="$bp" -v b="$convert_ms" 'BEGIN {printf "%.2f", a / b}') (target 1.5 or less)"
