#!/usr/bin/env bash
# Makes 10,000 files of 1-64 KB in one folder, then on the same file system and in the same run
# times the Distribute tab's copy against cp of the same set into an empty folder, and its zip
# against zip -q -r of the folder.
#   bench/distribute/compare.sh [BUILD_DIR] [FILES]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
count=${2:-10000}
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-distribute.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
/usr/bin/python3 - "$work/src" "$count" <<'PY'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz ") for _ in range(rng.randint(3, 9))) for _ in range(500)]
for i in range(count):
    size = rng.randint(1024, 65536)
    # Half text-like (compresses), half random bytes (does not), as a folder of mixed files.
    if i % 2:
        data = os.urandom(size)
    else:
        out = bytearray()
        while len(out) < size:
            out += rng.choice(words) + b" "
        data = bytes(out[:size])
    with open(os.path.join(folder, "file%05d.txt" % i), "wb") as f:
        f.write(data)
PY
find "$work/src" -type f | sort >"$work/list"
echo "set: $(wc -l <"$work/list") files, $(du -sk "$work/src" | cut -f1) KB"
sync

ms() { local start=$(date +%s%N); "$@" >/dev/null; echo $(( ($(date +%s%N) - start) / 1000000 )); }
best() {  # the best of three runs of a step, each after its own reset and with no dirty pages
  local reset=$1; shift
  local b=""
  for _ in 1 2 3; do
    eval "$reset"
    sync
    local t; t=$(ms "$@")
    if [ -z "$b" ] || [ "$t" -lt "$b" ]; then b=$t; fi
  done
  echo "$b"
}

cp_ms=$(best 'rm -rf "$work/cp"; mkdir "$work/cp"' cp -p "$work"/src/* "$work/cp/")
ours_copy=$(best 'rm -rf "$work/ours"; mkdir "$work/ours"' \
  "$build/bin/bench-distribute" copy "$work/list" "$work/ours")
[ "$(ls "$work/ours" | wc -l)" -eq "$count" ] || { echo "copy: not every file arrived" >&2; exit 1; }

zip_ms=$(best 'rm -f "$work/ref.zip"' sh -c "cd '$work/src' && zip -q -r '$work/ref.zip' .")
ours_zip=$(best 'rm -f "$work/ours.zip"' \
  "$build/bin/bench-distribute" zip "$work/list" "$work/ours.zip")
[ "$(/usr/bin/python3 -c 'import sys, zipfile; print(len(zipfile.ZipFile(sys.argv[1]).namelist()))' "$work/ours.zip")" -eq "$count" ] || { echo "zip: entries missing" >&2; exit 1; }

printf 'copy: ours %6d ms  cp -p %6d ms  ratio %.2f (target <= 1.2)\n' "$ours_copy" "$cp_ms" \
  "$(echo "$ours_copy / $cp_ms" | bc -l)"
printf 'zip:  ours %6d ms  zip   %6d ms  ratio %.2f (target <= 1.2)\n' "$ours_zip" "$zip_ms" \
  "$(echo "$ours_zip / $zip_ms" | bc -l)"
printf 'zip sizes: ours %d KB, zip %d KB\n' "$(( $(stat -c %s "$work/ours.zip") / 1024 ))" \
  "$(( $(stat -c %s "$work/ref.zip") / 1024 ))"
