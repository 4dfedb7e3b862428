#!/usr/bin/env bash
# Makes the media tests' clips with the ffmpeg command: one short clip per container the players
# open, a red-then-blue clip with a single key frame (a seek that is not accurate lands on red),
# and tones for the clock and tempo checks.
#   make-clips.sh OUTDIR
set -euo pipefail
out=$1
# Made once for each version of this script.
stamp=$(sha1sum "$0" | cut -c1-40)
if [ -f "$out/ready" ] && [ "$(cat "$out/ready")" = "$stamp" ]; then exit 0; fi
mkdir -p "$out"
cd "$out"
rm -f ready
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
pic="testsrc=size=160x120:rate=25:duration=2"
tone="sine=frequency=440:sample_rate=44100:duration=2"

ff -f lavfi -i "$pic" -f lavfi -i "$tone" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest clip.mp4
ff -f lavfi -i "$pic" -f lavfi -i "$tone" -c:v mpeg4 -c:a pcm_s16le -shortest clip.avi
ff -f lavfi -i "$pic" -f lavfi -i "$tone" -c:v wmv2 -c:a wmav2 -shortest clip.wmv
ff -f lavfi -i "$pic" -f lavfi -i "$tone" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest clip.mov
ff -f lavfi -i "$pic" -f lavfi -i "$tone" -c:v flv -c:a libmp3lame -shortest clip.flv
ff -f lavfi -i "$pic" -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2" \
   -c:v mpeg1video -c:a mp2 -shortest clip.mpg
ff -f lavfi -i "$tone" -c:a libmp3lame -b:a 128k song.mp3
ff -f lavfi -i "$tone" -c:a pcm_s16le sound.wav
ff -f lavfi -i "$tone" -c:a wmav2 song.wma
ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=8" -c:a pcm_s16le tone8.wav
ff -f lavfi -i "$pic" -c:v libx264 -pix_fmt yuv420p silent.mp4
ff -f lavfi -i "color=c=red:size=160x120:rate=25:duration=1.2" \
   -f lavfi -i "color=c=blue:size=160x120:rate=25:duration=1.8" \
   -filter_complex "[0][1]concat=n=2:v=1:a=0" \
   -c:v libx264 -pix_fmt yuv420p -x264-params keyint=250:min-keyint=250:scenecut=0 redblue.mp4
# A wide picture stored with non-square pixels: 160x120 shown as 16:9.
ff -f lavfi -i "color=c=green:size=160x120:rate=25:duration=1" -vf setsar=4/3 \
   -c:v libx264 -pix_fmt yuv420p wide.mp4
ff -f lavfi -i "$pic" -f lavfi -i "$tone" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest -f mpegts segment.ts
# The classic media window's clip: 10 pictures a second with a tone; and one-second tones.
ff -f lavfi -i "testsrc=size=160x120:rate=10:duration=2" -f lavfi -i "$tone" \
   -c:v libx264 -pix_fmt yuv420p -g 10 -c:a aac -shortest clip10.mp4
for f in 440 660 880; do
  ff -f lavfi -i "sine=frequency=$f:sample_rate=44100:duration=1" -c:a pcm_s16le "tone1-$f.wav"
done
echo "$stamp" > ready
