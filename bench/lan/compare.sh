#!/usr/bin/env bash
# Times bench-lan against socat moving the same file over one loopback TCP connection into the
# same folder, best of three each. SIZE_MB (default 1024) sets the file's size.
# Run it in a network namespace of its own, as the tests:
#   unshare -n -- sh -c 'ip link set lo up && bench/lan/compare.sh'
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BIN_DIR:-$root/build/bin}
work=$(mktemp -d "${WORK_DIR:-${TMPDIR:-/tmp}}/lan-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
size_mb=${SIZE_MB:-1024}
head -c "$((size_mb * 1024 * 1024))" /dev/urandom > "$work/src"
bytes=$(stat -c %s "$work/src")

best() { grep . | sort -n | head -1; }
now_ms() { date +%s%3N; }

ours=""
rss=""
for _ in 1 2 3; do
  out=$("$bin/bench-lan" "$work/src")
  ours+="$(awk '/^ms /{print $2}' <<<"$out")"$'\n'
  rss=$(awk '/^maxrss_kb /{print "sender " $3 " kB, receiver " $5 " kB"}' <<<"$out")
done
ours=$(best <<<"$ours")

port=47555
theirs=$(for _ in 1 2 3; do
  rm -f "$work/dst"
  socat -u TCP-LISTEN:$port,reuseaddr,bind=127.0.0.1 OPEN:"$work/dst",creat,trunc &
  listener=$!
  for _ in $(seq 1 100); do ss -ltn | grep -q ":$port " && break; sleep 0.05; done
  t0=$(now_ms)
  socat -u FILE:"$work/src" TCP:127.0.0.1:$port
  wait "$listener"
  echo $(( $(now_ms) - t0 ))
  [ "$(stat -c %s "$work/dst")" = "$bytes" ] || { echo "compare: socat lost bytes" >&2; exit 1; }
done | best)

echo "send ${bytes} bytes on loopback: ours ${ours} ms, socat ${theirs} ms"
echo "peak memory: ${rss}"
awk -v o="$ours" -v s="$theirs" 'BEGIN{printf "throughput ratio ours/socat %.2f (target 0.80)\n", s/o}'
