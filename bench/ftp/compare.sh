#!/usr/bin/env bash
# Times platform/ftp against curl on the test FTP server (pyftpdlib on 127.0.0.1:21), best of
# three each: a 1 GB file uploaded and downloaded again. bench-ftp checks its copy; curl's is
# checked here too.
# Needs its own network namespace, as the tests: unshare -n -- sh -c 'ip link set lo up &&
# bench/ftp/compare.sh'   (or /work/shared/tools/isolated bench/ftp/compare.sh)
# SIZE_MB=... makes a smaller file for a quick look.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BIN_DIR:-$root/build/bin}
work=$(mktemp -d)
chmod 755 "$work"
pid=
cleanup() { [ -n "$pid" ] && kill -- -"$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
setsid "$root/scripts/servers/ftp.start" "$work" & pid=$!
for _ in $(seq 1 300); do [ -e "$work/ftp.ready" ] && break; sleep 0.1; done
[ -e "$work/ftp.ready" ] || { echo "compare: the FTP server did not start" >&2; exit 1; }

size_mb=${SIZE_MB:-1024}
head -c $((size_mb * 1024 * 1024)) /dev/urandom > "$work/big.bin"
bytes=$(stat -c %s "$work/big.bin")
best() { sort -n | head -1; }
now_ms() { date +%s%3N; }
field() { awk -v k="$1" '$0 ~ "^"k" ms " {print $3}'; }

ours=$(for _ in 1 2 3; do "$bin/bench-ftp" 127.0.0.1 bench " pw" "$work/big.bin"; done)
ours_up=$(echo "$ours" | field upload | best)
ours_down=$(echo "$ours" | field download | best)

url="ftp://127.0.0.1/big-curl.bin"
curl_up=$(for _ in 1 2 3; do t0=$(now_ms); curl -s --ipv4 -u "bench: pw" -T "$work/big.bin" "$url"; \
  echo $(( $(now_ms) - t0 )); done | best)
curl_down=$(for _ in 1 2 3; do rm -f "$work/curl.bin"; t0=$(now_ms); curl -s --ipv4 -u "bench: pw" -o "$work/curl.bin" "$url"; \
  echo $(( $(now_ms) - t0 )); done | best)
cmp -s "$work/big.bin" "$work/curl.bin" || { echo "compare: curl's copy differs" >&2; exit 1; }

echo "bytes $bytes"
echo "upload:   ours ${ours_up} ms, curl ${curl_up} ms"
echo "download: ours ${ours_down} ms, curl ${curl_down} ms"
# Throughput ratio ours/curl = curl time / our time; the target is at least 0.9 each way.
awk -v o="$ours_up" -v c="$curl_up" 'BEGIN{printf "upload throughput ratio %.2f (target 0.9 or more)\n", c/o}'
awk -v o="$ours_down" -v c="$curl_down" 'BEGIN{printf "download throughput ratio %.2f (target 0.9 or more)\n", c/o}'
