#!/usr/bin/env bash
# Makes FILES files of 1-64 KB in one folder (10,000 unless told), then on the same file system and
# in the same run times a bench program's copy against cp of the set into an empty folder, its zip
# against zip -q -r of the folder and, when KINDS names cab, its cabinet against gcab -c -z -n of
# the files (best of three each). The program is called as PROGRAM copy|zip|cab LIST LOCATION.
#   bench/copy-archive-compare.sh PROGRAM KINDS [BUILD_DIR] [FILES]      KINDS: copy,zip[,cab]
set -euo pipefail
program=$1
cab=no
case $2 in *cab*) cab=yes ;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-$root/build}
count=${4:-10000}
work=$(mktemp -d "${TMPDIR:-/tmp}/$program.XXXXXX")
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
  "$build/bin/$program" copy "$work/list" "$work/ours")
[ "$(ls "$work/ours" | wc -l)" -eq "$count" ] || { echo "copy: not every file arrived" >&2; exit 1; }

zip_ms=$(best 'rm -f "$work/ref.zip"' sh -c "cd '$work/src' && zip -q -r '$work/ref.zip' .")
ours_zip=$(best 'rm -f "$work/ours.zip"' "$build/bin/$program" zip "$work/list" "$work/ours.zip")
[ "$(unzip -Z1 "$work/ours.zip" | wc -l)" -eq "$count" ] || { echo "zip: entries missing" >&2; exit 1; }

if [ "$cab" = yes ]; then
gcab_ms=$(best 'rm -f "$work/ref.cab"' sh -c "cd '$work/src' && gcab -c -z -n '$work/ref.cab' *")
ours_cab=$(best 'rm -f "$work/ours.cab"' "$build/bin/$program" cab "$work/list" "$work/ours.cab")
cabextract -t "$work/ours.cab" >/dev/null || { echo "cab: cabextract -t failed" >&2; exit 1; }
fi

ratio() { echo "$1 / $2" | bc -l; }
printf 'copy: ours %6d ms  cp -p %6d ms  ratio %.2f (target <= 1.2)\n' "$ours_copy" "$cp_ms" "$(ratio "$ours_copy" "$cp_ms")"
printf 'zip:  ours %6d ms  zip   %6d ms  ratio %.2f (target <= 1.2)\n' "$ours_zip" "$zip_ms" "$(ratio "$ours_zip" "$zip_ms")"
printf 'zip sizes: ours %d KB, zip %d KB\n' "$(( $(stat -c %s "$work/ours.zip") / 1024 ))" \
  "$(( $(stat -c %s "$work/ref.zip") / 1024 ))"
if [ "$cab" = yes ]; then
  printf 'cab:  ours %6d ms  gcab  %6d ms  ratio %.2f (target <= 1.2)\n' "$ours_cab" "$gcab_ms" "$(ratio "$ours_cab" "$gcab_ms")"
  printf 'cab sizes: ours %d KB, gcab %d KB\n' "$(( $(stat -c %s "$work/ours.cab") / 1024 ))" \
    "$(( $(stat -c %s "$work/ref.cab") / 1024 ))"
fi
