#!/usr/bin/env bash
# Scrolling the view of a 1 TiB sparse dump file at 1920 x 1080, page by page and in big jumps
# of the scroll bar: the peak resident memory (VmHWM) after the scrolling, against the peak once
# the file is open and its first page drawn (the anchor).
# Target: under 128 MiB.
set -euo pipefail

dir=$BYZEL_BENCH_DIR
file=$dir/sparse-1t.bin
truncate -s 1T "$file"
# A few bytes near the start, the middle and the end, so that some pages show something.
for at in 4096 549755813888 1099511627000; do
    printf 'Byzel' | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
done

read -r opened scrolled < <(TMPDIR=$dir "$BYZEL_BUILD/bench/scroll_huge" "$file" \
    "${BYZEL_BENCH_PAGES:-2000}" "${BYZEL_BENCH_JUMPS:-500}")
rm -f "$file"
awk -v o="$opened" -v s="$scrolled" 'BEGIN {
    printf "%-40s %8.1f MiB  after open %6.1f MiB (target < 128 MiB)\n",
           "peak memory scrolling a 1 TiB file", s / 1024, o / 1024 }'
