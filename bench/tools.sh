#!/usr/bin/env bash
# The analysis tools of byzel-cli on a 1 GiB file already in the page cache, each tool and its
# anchor in turn, a few runs each, medians compared, each as a ratio to its anchor measured in
# the same run:
# - crc of the whole file against Python's zlib.crc32 over the same file through mmap.
#   Target: ratio at most 0.3.
# - count of the whole file against reading it with cat into /dev/null. Target: ratio at most
#   4.0.
# Then the peak memory (maximum resident set, mapped pages included) of search, crc, count and
# dump on the 1 GiB file. Target: under 32 MiB each.
set -euo pipefail

dir=$BYZEL_BENCH_DIR
cli=$BYZEL_BUILD/src/cli/byzel-cli
repetitions=${BYZEL_BENCH_REPETITIONS:-5}
big=$dir/dump-1g.bin
[ -f "$big" ] || head -c 1G /dev/urandom > "$big"
cat "$big" > /dev/null

elapsed_ns() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s%N)
    echo $((end - start))
}
peak_kib() {
    /usr/bin/time -f %M -o "$dir/tools-peak.txt" "$@" > /dev/null 2>&1 || true
    tail -n 1 "$dir/tools-peak.txt"
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
row() { # label figure-ns anchor-name anchor-ns target
    awk -v l="$1" -v f="$2" -v n="$3" -v a="$4" -v t="$5" 'BEGIN {
        printf "%-44s %8.3f s   %-5s %7.3f s   ratio %.2f (target <= %s)\n",
               l, f / 1e9, n, a / 1e9, f / a, t }'
}

zlib_crc='import mmap, sys, zlib
with open(sys.argv[1], "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as m:
    print("%08X" % zlib.crc32(m))'
last=$(($(stat -L -c %s "$big") - 1))
[ "$(python3 -c "$zlib_crc" "$big")" = "$("$cli" crc "$big" 0 "$last" | sed -n 's/^CRC:\t//p' | tr -d ' ')" ] ||
    { echo "crc: byzel-cli and zlib disagree" >&2; exit 1; }

crc_ns=()
zlib_ns=()
count_ns=()
cat_ns=()
for ((i = 0; i < repetitions; i++)); do
    zlib_ns+=("$(elapsed_ns python3 -c "$zlib_crc" "$big")")
    crc_ns+=("$(elapsed_ns "$cli" crc "$big" 0 "$last")")
    cat_ns+=("$(elapsed_ns cat "$big")")
    count_ns+=("$(elapsed_ns "$cli" count "$big")")
done
row "crc of 1 GiB" "$(median "${crc_ns[@]}")" zlib "$(median "${zlib_ns[@]}")" 0.30
row "count 1 GiB" "$(median "${count_ns[@]}")" cat "$(median "${cat_ns[@]}")" 4.00

for command in "search $big 42797A656C2D736561726368" "crc $big 0 $last" "count $big" "dump $big"; do
    # shellcheck disable=SC2086 # the words of the command
    awk -v l="peak memory: ${command%% *} 1 GiB" -v k="$(peak_kib "$cli" $command)" 'BEGIN {
        printf "%-44s %8.1f MiB                    (target < 32 MiB)\n", l, k / 1024 }'
done
