#!/usr/bin/env bash
# The overview strip of a 1 GiB dump file of random bytes (no block is skipped as one value):
# the time until every block is summarised against reading the file with cat in the same run
# (target: at most 3 times), and the frame time of a 1920 x 1080 dump view with the strip shown
# against hidden, 5000 markers in its band (target: at most 1.2 times).
set -euo pipefail

dir=$BYZEL_BENCH_DIR
file=$dir/dump-1g.bin
frames=${BYZEL_BENCH_FRAMES:-60}
[ -f "$file" ] || head -c 1G /dev/urandom > "$file"

cat "$file" > /dev/null
start=$(date +%s%N)
cat "$file" > /dev/null
catNs=$(( $(date +%s%N) - start ))

# The working copy made at open goes to the bench folder, not to a small /tmp.
read -r summarised shown hidden < <(TMPDIR=$dir "$BYZEL_BUILD/bench/overview_strip" "$file" "$frames")
awk -v s="$summarised" -v c="$catNs" -v f="$shown" -v h="$hidden" 'BEGIN {
    printf "%-40s %8.3f s   cat %6.3f s  ratio %.2f (target <= 3)\n",
           "overview strip of 1 GiB", s / 1e9, c / 1e9, s / c
    printf "%-40s %8.3f ms  hidden %6.3f ms  ratio %.2f (target <= 1.2)\n",
           "dump view frame with the strip", f / 1e6, h / 1e6, f / h }'
