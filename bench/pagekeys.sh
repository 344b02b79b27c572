#!/usr/bin/env bash
# Holding Page Down and Page Up on a full 1920 x 1080 view of a 1 GiB dump file with 5000
# markers and linked scrolling on: the median time of handling one key press and of painting the
# new page it shows, against painting the same page again in the same run (the anchor). A held
# key repeats about 30 times a second.
# Target: key and new page together under 16 ms, one frame at 60 Hz.
set -euo pipefail

dir=$BYZEL_BENCH_DIR
file=$dir/dump-1g.bin
presses=${BYZEL_BENCH_PRESSES:-400}
[ -f "$file" ] || head -c 1G /dev/urandom > "$file"

# The working copy made at open goes to the bench folder, not to a small /tmp.
read -r key page repaint < <(TMPDIR=$dir "$BYZEL_BUILD/bench/page_keys" "$file" "$presses")
awk -v k="$key" -v p="$page" -v r="$repaint" 'BEGIN {
    printf "%-40s %8.3f ms  repaint %6.3f ms  ratio %.2f (target < 16 ms)\n",
           "page key on a 1 GiB file, 1920x1080", (k + p) / 1e6, r / 1e6, (k + p) / r
    printf "%-40s %8.3f ms\n", "  of which the key itself", k / 1e6 }'
