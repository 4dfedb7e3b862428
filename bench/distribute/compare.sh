#!/usr/bin/env bash
# Times the Distribute tab's copy and zip against cp -p and zip -q -r on the same 10,000 files
# (best of three each).
#   bench/distribute/compare.sh [BUILD_DIR] [FILES]
exec "$(dirname "$0")/../copy-archive-compare.sh" bench-distribute copy,zip "$@"
