#!/usr/bin/env bash
# Times platform/mail against curl on the test servers, best of three each:
#   - the newest 50 headers of a 10,000-message mailbox (POP3 on port 110 with STLS, one
#     connection; curl sends the same TOP commands with --next),
#   - one message with a 20 MB file attached (SMTP port 25; curl uploads the very message ours
#     built).
# Needs its own network namespace, as the tests: unshare -n -- sh -c 'ip link set lo up &&
# bench/mail/compare.sh'   (or /work/shared/tools/isolated bench/mail/compare.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BIN_DIR:-$root/build/bin}
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() { for p in "${pids[@]}"; do kill -- -"$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
for s in dovecot smtpd; do setsid "$root/scripts/servers/$s.start" "$work" & pids+=($!); done
for s in dovecot smtpd; do
  for _ in $(seq 1 300); do [ -e "$work/$s.ready" ] && break; sleep 0.1; done
  [ -e "$work/$s.ready" ] || { echo "compare: $s did not start" >&2; exit 1; }
done
ca=$work/ca/ca.pem

# 10,000 messages for the user "bench".
mkdir -m 777 -p "$work/dovecot/mail/bench"
/usr/bin/python3 - "$work/dovecot/mail/bench/inbox" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    for i in range(1, 10001):
        f.write("From sender@example.org Mon Jan  1 00:00:00 2024\n"
                "From: Sender <sender@example.org>\nTo: bench@example.org\n"
                "Subject: message %d\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\n"
                "Body of message %d\nwith a second line.\n\n" % (i, i))
PY
chmod 666 "$work/dovecot/mail/bench/inbox"
# 2,000 messages for "vbench", listed whole by Vardex's e-mail window.
mkdir -m 777 -p "$work/dovecot/mail/vbench"
head -n $((2000 * 9)) "$work/dovecot/mail/bench/inbox" > "$work/dovecot/mail/vbench/inbox"
chmod 666 "$work/dovecot/mail/vbench/inbox"
head -c 20000000 /dev/urandom > "$work/file.bin"
# Dovecot indexes the mailbox on first sight; that is not what is measured.
"$bin/bench-pop3" 127.0.0.1 110 bench pw 1 --ca "$ca" >/dev/null
"$bin/bench-vardex-pop3" 127.0.0.1 110 vbench pw --ca "$ca" >/dev/null

best() { sort -n | head -1; }
ms_of() { awk '/^ms /{print $2}'; }
now_ms() { date +%s%3N; }

ours_pop=$(for _ in 1 2 3; do "$bin/bench-pop3" 127.0.0.1 110 bench pw 50 --ca "$ca" | ms_of; done | best)
curl_args=(-s --ssl --cacert "$ca" -u bench:pw -o /dev/null "pop3://127.0.0.1:110/")
for m in $(seq 9951 10000); do
  curl_args+=(--next -s --ssl --cacert "$ca" -u bench:pw -o /dev/null -X "TOP $m 0" "pop3://127.0.0.1:110/")
done
curl_pop=$(for _ in 1 2 3; do t0=$(now_ms); curl "${curl_args[@]}"; echo $(( $(now_ms) - t0 )); done | best)

ours_vpop=$(for _ in 1 2 3; do "$bin/bench-vardex-pop3" 127.0.0.1 110 vbench pw --ca "$ca" | ms_of; done | best)
vcurl_args=(-s --ssl --cacert "$ca" -u vbench:pw -o /dev/null -X NOOP -I "pop3://127.0.0.1:110/"
            --next -s --ssl --cacert "$ca" -u vbench:pw -o /dev/null -X STAT -I "pop3://127.0.0.1:110/")
for m in $(seq 1 2000); do
  vcurl_args+=(--next -s --ssl --cacert "$ca" -u vbench:pw -o /dev/null -X "TOP $m 0" "pop3://127.0.0.1:110/")
done
curl_vpop=$(for _ in 1 2 3; do t0=$(now_ms); curl "${vcurl_args[@]}"; echo $(( $(now_ms) - t0 )); done | best)

ours_smtp=$(for _ in 1 2 3; do "$bin/bench-smtp" 127.0.0.1 25 "$work/file.bin" --save "$work/msg.eml" | ms_of; done | best)
bytes=$(stat -c %s "$work/msg.eml")
curl_smtp=$(for _ in 1 2 3; do t0=$(now_ms); curl -s --ssl --cacert "$ca" smtp://127.0.0.1:25 \
  --mail-from bench@example.org --mail-rcpt bench-rcpt@example.org --upload-file "$work/msg.eml"; \
  echo $(( $(now_ms) - t0 )); done | best)

echo "newest 50 of 10000 (POP3, STLS): ours ${ours_pop} ms, curl ${curl_pop} ms"
echo "all 2000 listed (Vardex, POP3):   ours ${ours_vpop} ms, curl ${curl_vpop} ms"
echo "send ${bytes} bytes (SMTP):       ours ${ours_smtp} ms, curl ${curl_smtp} ms"
awk -v o="$ours_pop" -v c="$curl_pop" 'BEGIN{printf "POP3 ratio %.2f (target 1.5)\n", o/c}'
awk -v o="$ours_vpop" -v c="$curl_vpop" 'BEGIN{printf "Vardex POP3 ratio %.2f (target 1.5)\n", o/c}'
awk -v o="$ours_smtp" -v c="$curl_smtp" 'BEGIN{printf "SMTP ratio %.2f (target 1.2)\n", o/c}'
