#!/usr/bin/env bash
# Times our effects against ImageMagick on one picture, both on one thread.
#   bench/filters/compare.sh [PICTURE]   (default: a 3000 x 2000 picture made here)
# ImageMagick's time is its command's time less the time of the same command without the
# operation (reading the picture), with the operation done five times in the command to rise
# above the noise, divided by five; best of three runs. Ours excludes reading as well.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=${BENCH_FILTERS:-$root/build/bin/bench-filters}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
picture=${1:-}
if [ -z "$picture" ]; then
  picture=$work/picture.ppm
  convert -size 3000x2000 gradient:red-blue \( -size 3000x2000 pattern:checkerboard -blur 0x2 \) \
    -compose overlay -composite -swirl 90 "$picture"
fi

. "$root/bench/best-of-three.sh"

# ImageMagick reads its own cache format almost without cost, which keeps the subtraction small.
convert "$picture" "$work/cache.mpc"
im() { convert -limit thread 1 "$work/cache.mpc" "$@" null:; }

base=$(ms im)
declare -A ours
while read -r name t; do ours[$name]=$t; done < <("$bench" "$picture")

printf '%-28s %8s %8s %7s\n' "effect (ImageMagick)" "ours ms" "IM ms" "ratio"
row() {  # name, ImageMagick arguments...
  local name=$1
  shift
  local t args=()
  for _ in 1 2 3 4 5; do args+=("$@"); done
  t=$(ms im "${args[@]}")
  t=$(((t - base) / 5))
  [ "$t" -lt 1 ] && t=1
  printf '%-28s %8s %8s %7s\n' "$name ($*)" "${ours[$name]}" "$t" \
    "$(awk -v a="${ours[$name]}" -v b="$t" 'BEGIN{printf "%.2f", a/b}')"
}
row BoxBlur -blur 0x3.7
row Sharpen -unsharp 0x1+1
row Contrast -modulate 120,100,100
row HueAdjust -modulate 100,100,150
row Monochrome -colorspace Gray
row Invert -negate
echo "reading the picture alone: ${base} ms (taken off ImageMagick's times)"
echo "all of ours:"
"$bench" "$picture"
