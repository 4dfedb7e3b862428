#!/usr/bin/env bash
# Times every numbered transition effect of the classic edition's slide show at 1920 x 1080 on
# one thread (processor time of that thread, 101 frames each, the first making the effect's
# pattern) and lists them slowest first, with the ones under 60 frames/s (what a 60 Hz screen
# shows) and under 75 (the goal, so that a loaded machine still shows 60) counted at the end.
#   bench/transitions/effects.sh [BUILD_DIR] [A B]   (default: two generated pictures)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
shift || true
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bench=$build/bin/bench-transitions
if [ ! -x "$bench" ]; then
  echo "No $bench: build it with BUILD_TARGETS=bench-transitions scripts/build" >&2
  exit 1
fi
results=$(mktemp)
trap 'rm -f "$results"' EXIT
"$bench" --effects "$@" > "$results"
printf '%4s %10s  %s\n' no. "frames/s" effect
sort -t$'\t' -k2,2g "$results" | awk -F'\t' '{ printf "%4d %10.1f  %s\n", $1, $2, $3 }'
awk -F'\t' '
  NR == 1 || $2 + 0 < min { min = $2 + 0; name = $3 }
  $2 + 0 < 60 { slow++ }
  $2 + 0 < 75 { short++ }
  END {
    printf "\n%d effects; slowest %.1f frames/s (%s); under 60 frames/s: %d; under 75 frames/s: %d\n",
           NR, min, name, slow + 0, short + 0
  }
' "$results"
