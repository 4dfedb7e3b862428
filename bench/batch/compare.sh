#!/usr/bin/env bash
# Times the distribution window's copy, zip and cabinet against cp -p, zip -q -r and
# gcab -c -z -n on the same 10,000 files (best of three each).
#   bench/batch/compare.sh [BUILD_DIR] [FILES]
exec "$(dirname "$0")/../copy-archive-compare.sh" bench-batch copy,zip,cab "$@"
