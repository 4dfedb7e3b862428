#!/usr/bin/env bash
# The media window against ffmpeg's real-time decode of the same clip: a 1080p30 H.264 clip with
# sound made here, played 20 s by each; then the gap between the files of a play list of
# one-second sounds.
#   bench/media-window/compare.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
bench=$build/bin/bench-media-window
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip=$work/clip.mp4
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=25" \
  -f lavfi -i "sine=frequency=440:duration=25" -c:v libx264 -preset veryfast -pix_fmt yuv420p \
  -c:a aac -shortest "$clip"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=660:sample_rate=44100:duration=1" \
  -c:a pcm_s16le "$work/tone.wav"

TIMEFORMAT='%R %U %S'
read -r ff_wall ff_cpu <<<"$( { time timeout 20 ffmpeg -hide_banner -loglevel error -re -i "$clip" -f null - \
  >/dev/null 2>&1 || true; } 2>&1 | awk '{printf "%.3f %.3f", $1, $2 + $3}')"
ff_pct=$(awk -v c="$ff_cpu" -v w="$ff_wall" 'BEGIN {printf "%.1f", 100 * c / w}')
echo "ffmpeg -re -i clip.mp4 -f null - over ${ff_wall} s: cpu-pct $ff_pct"

out=$(QT_QPA_PLATFORM=offscreen "$bench" "$clip" --seconds 20)
echo "$out" | sed 's/^/media window: /'
ours=$(echo "$out" | awk '/^cpu-pct/ {print $2}')
echo "cpu ratio: $(awk -v a="$ours" -v b="$ff_pct" 'BEGIN {printf "%.2f", a / b}') (target 1.5 or less)"

QT_QPA_PLATFORM=offscreen "$bench" "$work/tone.wav" --list 10 | sed 's/^/play list: /'
echo "gap target: under 100 ms"
