# Sourced by the comparison scripts: ms CMD... prints the best of three wall-clock runs of CMD
# in milliseconds (its output thrown away). CMD reads nothing: inside a `while read` loop it
# would otherwise swallow the lines still to come (ffmpeg reads its standard input).
ms() {
  local best=
  for _ in 1 2 3; do
    local s e
    s=$(date +%s%N)
    "$@" </dev/null >/dev/null 2>&1
    e=$(date +%s%N)
    local t=$(((e - s) / 1000000))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}
