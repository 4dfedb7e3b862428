#!/usr/bin/env bash
# Compares the engine's decode-and-convert path with ffmpeg's single-threaded decode on the same
# generated 1080p clip of 30 s, then measures the processor time of normal-speed playback.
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

now() { date +%s.%N; }
t0=$(now)
ffmpeg -hide_banner -loglevel error -threads 1 -i "$clip" -f null -
t1=$(now)
ff=$(echo "$t1 $t0" | awk '{printf "%.3f", $1 - $2}')
ff_fps=$(echo "$ff" | awk '{printf "%.1f", 900 / $1}')
echo "ffmpeg -threads 1 -f null: ${ff} s, ${ff_fps} fps"

for threads in 1 0; do
  out=$("$bench" "$clip" --threads "$threads")
  secs=$(echo "$out" | awk '/^seconds/ {print $2}')
  echo "bench-decode --threads $threads: $(echo "$out" | tr '\n' ' ')ratio $(echo "$secs $ff" | awk '{printf "%.2f", $1 / $2}')x ffmpeg"
done

echo "playback at normal speed (1080p with sound, 20 s): $(SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$bench" --play "$sound" --seconds 20 | tr '\n' ' ')"
