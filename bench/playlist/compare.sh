#!/usr/bin/env bash
# The time from the end of one list item to the first picture or sound of the next, against
# ffmpeg's time to a first frame of the same next clip.
#   bench/playlist/compare.sh [CLIP...]   (default: three 1080p videos and three songs made here)
# ffmpeg's time is `ffmpeg -v quiet -i NEXT -frames:v 1 -f null -` (for a song: its first
# audio frame), best of three runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=${BENCH_PLAYLIST:-$root/build/bin/bench-playlist}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clips=("$@")
if [ ${#clips[@]} -eq 0 ]; then
  for i in 1 2 3; do
    ffmpeg -v error -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=3" \
      -f lavfi -i "sine=frequency=$((300 * i)):duration=3" -c:v libx264 -pix_fmt yuv420p -c:a aac \
      -shortest "$work/video$i.mp4"
    ffmpeg -v error -f lavfi -i "sine=frequency=$((200 * i)):duration=3" -c:a libmp3lame "$work/song$i.mp3"
  done
  clips=("$work"/video*.mp4 "$work"/song*.mp3)
fi

. "$root/bench/best-of-three.sh"

declare -A path
for c in "${clips[@]}"; do path[$(basename "$c")]=$c; done
printf '%-16s %10s %10s %7s\n' next "ours ms" "ffmpeg ms" ratio
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  "$bench" "${clips[@]}" | while read -r _ name t; do
  f=${path[$name]}
  case "$name" in
    *.mp3|*.wav|*.wma|*.ogg|*.flac) x=$(ms ffmpeg -v quiet -i "$f" -frames:a 1 -f null -) ;;
    *) x=$(ms ffmpeg -v quiet -i "$f" -frames:v 1 -f null -) ;;
  esac
  ratio=$(awk -v a="$t" -v b="$x" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 1) }')
  printf '%-16s %10s %10s %7s\n' "$name" "$t" "$x" "$ratio"
done
