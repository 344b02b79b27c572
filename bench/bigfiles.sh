#!/usr/bin/env bash
# Files far past 2 GiB, made sparse so that they cost no disk, a few runs each, medians compared
# as ratios to an anchor measured in the same run:
# - "byzel --snapshot" of a 16 GiB sparse dump file against a 4 KiB one: no working copy may
#   be started for it, nor anything read but the first page. Target: ratio at most 1.5.
# - byzel-cli search over a 4 GiB sparse file for a 12-byte pattern that lies at its very end,
#   against grep -F -c -a with the same pattern. Target: ratio at most 0.5.
set -euo pipefail

dir=$BYZEL_BENCH_DIR
cli=$BYZEL_BUILD/src/cli/byzel-cli
repetitions=${BYZEL_BENCH_REPETITIONS:-5}
huge=$dir/sparse-16g.bin
big=$dir/sparse-4g.bin
small=$dir/dump-4k.bin
pattern='Byzel-search'
rm -f "$huge" "$big"
truncate -s 16G "$huge"
truncate -s 4G "$big"
printf '%s' "$pattern" | dd of="$big" bs=1 seek=$(((4 << 30) - ${#pattern})) conv=notrunc \
    status=none
head -c 4096 /dev/urandom > "$small"
trap 'rm -f "$huge" "$big"' EXIT

elapsed_ns() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $((end - start))
}
snapshot_ns() {
    local ns
    ns=$(elapsed_ns env TMPDIR="$dir" QT_QPA_PLATFORM=offscreen \
        "$BYZEL_BUILD/src/program/byzel" --snapshot "$dir/shot.png" "$1")
    [ -s "$dir/shot.png" ] || { echo "no snapshot of $1" >&2; exit 1; }
    rm -f "$dir/shot.png"
    echo "$ns"
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
row() { # label figure-ns anchor-name anchor-ns target
    awk -v l="$1" -v f="$2" -v n="$3" -v a="$4" -v t="$5" 'BEGIN {
        printf "%-44s %8.3f s   %-5s %7.3f s   ratio %.2f (target <= %s)\n",
               l, f / 1e9, n, a / 1e9, f / a, t }'
}

large_ns=()
small_ns=()
for ((i = 0; i < repetitions; i++)); do
    small_ns+=("$(snapshot_ns "$small")")
    large_ns+=("$(snapshot_ns "$huge")")
done
row "snapshot of 16 GiB sparse dump file" "$(median "${large_ns[@]}")" "4 KiB" \
    "$(median "${small_ns[@]}")" 1.50

hex=$(printf '%s' "$pattern" | od -An -tx1 | tr -d ' \n')
[ "$("$cli" search "$big" "$hex")" = $(((4 << 30) - ${#pattern})) ] ||
    { echo "search of the 4 GiB sparse file missed its pattern" >&2; exit 1; }
grep_ns=()
search_ns=()
for ((i = 0; i < repetitions; i++)); do
    grep_ns+=("$(elapsed_ns env LC_ALL=C grep -F -c -a -- "$pattern" "$big")")
    search_ns+=("$(elapsed_ns "$cli" search "$big" "$hex")")
done
row "search 4 GiB sparse, pattern at the end" "$(median "${search_ns[@]}")" grep \
    "$(median "${grep_ns[@]}")" 0.50
