#!/usr/bin/env bash
# Times our slide-show transitions against ffmpeg's xfade filter on the same two pictures at
# 1920 x 1080, both on one thread, 101 frames each (FRAMES=N for more: with few frames xfade's
# share is lost in the noise of the subtraction below).
#   [FRAMES=N] bench/transitions/compare.sh [A B]   (default: two pictures made here)
# Both are counted in processor time, so other work on a shared machine does not count: xfade's
# time is its command's time less that of the same command without xfade (reading and
# converting both pictures to planar RGB with alpha), best of three runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bench=${BENCH_TRANSITIONS:-$root/build/bin/bench-transitions}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
a=${1:-}
b=${2:-}
if [ -z "$a" ]; then
  a=$work/a.png
  b=$work/b.png
  ffmpeg -v error -f lavfi -i "testsrc2=size=1920x1080" -frames:v 1 "$a"
  ffmpeg -v error -f lavfi -i "mandelbrot=size=1920x1080" -frames:v 1 "$b"
fi
# Both pictures as the show prepares them: fitted into 1920 x 1080 on black.
fit="scale=1920:1080:force_original_aspect_ratio=decrease,pad=1920:1080:(ow-iw)/2:(oh-ih)/2:black"
ffmpeg -v error -i "$a" -vf "$fit" -frames:v 1 "$work/A.png"
ffmpeg -v error -i "$b" -vf "$fit" -frames:v 1 "$work/B.png"

ms() {  # best of three, in milliseconds of processor time (user + system), as the bench counts
  local best=
  for _ in 1 2 3; do
    local t
    t=$( { TIMEFORMAT='%3U %3S'; time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%d", ($1 + $2) * 1000 }')
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}
# N frames at 25 frames/s last N / 25 s: every frame lies inside the transition.
frames=${FRAMES:-101}
span=$(awk -v n="$frames" 'BEGIN { printf "%.2f", n / 25 }')
ff() {
  ffmpeg -v error -nostdin -threads 1 -filter_threads 1 -filter_complex_threads 1 \
    -loop 1 -framerate 25 -t $((frames / 25 + 1)) -i "$work/A.png" \
    -loop 1 -framerate 25 -t $((frames / 25 + 1)) -i "$work/B.png" \
    -filter_complex "[0]format=gbrap[a];[1]format=gbrap[b];$1" -frames:v "$frames" -f null -
}
base=$(ms ff "[b]nullsink;[a]null")

declare -A ours
while read -r name _ fps; do ours[$name]=$fps; done < <("$bench" "$work/A.png" "$work/B.png")

printf '%-16s %10s %10s %10s %7s\n' transition "ours fps" "ours ms" "xfade ms" ratio
for pair in Fade:fade Dissolve:dissolve Slide:slideleft Wipe:wipeleft Circle:circleopen Pixelate:pixelize \
            Blinds:- SwirlTransition:-; do
  name=${pair%%:*}
  kind=${pair#*:}
  fps=${ours[$name]}
  per=$(awk -v f="$fps" 'BEGIN { printf "%.2f", 1000 / f }')
  if [ "$kind" = - ]; then
    printf '%-16s %10s %10s %10s %7s\n' "$name" "$fps" "$per" - -
    continue
  fi
  t=$(ms ff "[a][b]xfade=transition=$kind:duration=$span:offset=0")
  x=$(awk -v t="$t" -v b="$base" -v n="$frames" 'BEGIN { d = (t - b) / n; if (d < 0.01) d = 0.01; printf "%.2f", d }')
  ratio=$(awk -v p="$per" -v x="$x" 'BEGIN { printf "%.2f", p / x }')
  printf '%-16s %10s %10s %10s %7s\n' "$name($kind)" "$fps" "$per" "$x" "$ratio"
done
