#!/usr/bin/env bash
# Undo of clear all on 5000 markers and its redo, and recording the step, against encoding the
# work's marker file image in memory in the same run. Median of seven. Target: each < 50 ms.
set -euo pipefail

read -r record undo redo anchor < <("$BYZEL_BUILD/bench/undo_history" "$BYZEL_BENCH_DIR")
awk -v r="$record" -v u="$undo" -v d="$redo" -v a="$anchor" 'BEGIN {
    printf "%-40s %8.3f ms  image %6.3f ms  ratio %.2f (target < 50 ms)\n",
           "undo clear all, 5000 markers", u / 1e6, a / 1e6, u / a
    printf "%-40s %8.3f ms  image %6.3f ms  ratio %.2f (target < 50 ms)\n",
           "  redo clear all", d / 1e6, a / 1e6, d / a
    printf "%-40s %8.3f ms  image %6.3f ms  ratio %.2f\n",
           "  record clear all as a step", r / 1e6, a / 1e6, r / a }'
