#!/usr/bin/env bash
# Moving the reference point with the arrow keys on a 1 GiB dump file: the median time of one
# key press and the repaint of the view with the data inspector following it, against the same
# without the inspector in the same run (the anchor), and the inspector's own update at places
# spread over the file.
# Target: the inspector's update under 1 ms.
set -euo pipefail

dir=$BYZEL_BENCH_DIR
file=$dir/dump-1g.bin
presses=${BYZEL_BENCH_PRESSES:-400}
[ -f "$file" ] || head -c 1G /dev/urandom > "$file"

# The working copy made at open goes to the bench folder, not to a small /tmp.
read -r bare with update < <(TMPDIR=$dir "$BYZEL_BUILD/bench/inspector_update" "$file" "$presses")
awk -v b="$bare" -v w="$with" -v u="$update" 'BEGIN {
    printf "%-40s %8.3f ms  without %6.3f ms  ratio %.2f\n",
           "arrow key and repaint with the inspector", w / 1e6, b / 1e6, w / b
    printf "%-40s %8.3f ms  (target < 1 ms)\n", "  inspector update alone", u / 1e6 }'
