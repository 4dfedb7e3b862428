#!/usr/bin/env bash
# Compares the engine's decode-and-convert path with ffmpeg's single-threaded decode on the same
# generated 1080p clip of 30 s, then measures the processor time of normal-speed playback.
# Wall time and processor time (user + system) are both shown: on a busy machine the second is
# the steadier figure.
#   bench/decode/compare.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
bench=$build/bin/bench-decode
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip=$work/clip1080.mp4
sound=$work/clip1080-sound.mp4
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=30" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p "$clip"
ffmpeg -hide_banner -loglevel error -y -i "$clip" -f lavfi -i "sine=frequency=440:duration=30" \
  -c:v copy -c:a aac -shortest "$sound"

TIMEFORMAT='%R %U %S'
# Runs a command; prints "wall cpu" in seconds.
measure() {
  local t
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  echo "$t" | awk '{printf "%.3f %.3f", $1, $2 + $3}'
}

read -r ff_wall ff_cpu <<<"$(measure ffmpeg -hide_banner -loglevel error -threads 1 -i "$clip" -f null -)"
echo "ffmpeg -threads 1 -i clip -f null -: wall ${ff_wall} s, cpu ${ff_cpu} s, $(awk -v w="$ff_wall" 'BEGIN {printf "%.1f", 900 / w}') fps"
for threads in 1 0; do
  read -r wall cpu <<<"$(measure "$bench" "$clip" --threads "$threads")"
  frames=$("$bench" "$clip" --threads "$threads" | awk '/^frames/ {print $2}')
  echo "bench-decode --threads $threads: frames $frames, wall ${wall} s ($(awk -v a="$wall" -v b="$ff_wall" 'BEGIN {printf "%.2f", a / b}')x ffmpeg), cpu ${cpu} s ($(awk -v a="$cpu" -v b="$ff_cpu" 'BEGIN {printf "%.2f", a / b}')x ffmpeg)"
done

echo "playback at normal speed (1080p30 with sound, 20 s): $(SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$bench" --play "$sound" --seconds 20 | tr '\n' ' ')"
