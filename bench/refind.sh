#!/usr/bin/env bash
# byzel-cli refind: 5000 markers found again in a changed 256 MiB file (bytes deleted and
# inserted between markers, so that most markers have moved and the file must be searched; ten
# markers changed, ten gone), the file in the page cache, a few runs, medians compared with
# cksum reading the changed file once, measured in the same run. Target: under 2 s.
# Then the same with -o, which also takes a fresh fingerprint of the file (a CRC over it).
set -euo pipefail

dir=$BYZEL_BENCH_DIR/refind
cli=$BYZEL_BUILD/src/cli/byzel-cli
repetitions=${BYZEL_BENCH_REPETITIONS:-5}
mkdir -p "$dir"
# The 256 MiB files go with the benchmark's folder, and here already when the run is done.
trap 'rm -rf "$dir"' EXIT
expected=$("$BYZEL_BUILD/bench/refind_work" "$dir")
cat "$dir/changed.bin" > /dev/null

elapsed_ns() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s%N)
    echo $((end - start))
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
row() { # label figure-ns anchor-name anchor-ns target
    awk -v l="$1" -v f="$2" -v n="$3" -v a="$4" -v t="$5" 'BEGIN {
        printf "%-44s %8.3f s   %-5s %7.3f s   ratio %.2f (target: %s)\n",
               l, f / 1e9, n, a / 1e9, f / a, t }'
}

got=$("$cli" refind "$dir/work.mkg" "$dir/changed.bin" 2>&1 > /dev/null | sed -n 's/^.*changed.bin: //p')
[ "$got" = "$expected" ] || { echo "refind: found \"$got\", expected \"$expected\"" >&2; exit 1; }

refind_ns=()
write_ns=()
cksum_ns=()
for ((i = 0; i < repetitions; i++)); do
    cksum_ns+=("$(elapsed_ns cksum "$dir/changed.bin")")
    refind_ns+=("$(elapsed_ns "$cli" refind "$dir/work.mkg" "$dir/changed.bin")")
    write_ns+=("$(elapsed_ns "$cli" refind "$dir/work.mkg" "$dir/changed.bin" -o "$dir/new.mkg" --force)")
done
row "refind 5000 markers, 256 MiB" "$(median "${refind_ns[@]}")" cksum "$(median "${cksum_ns[@]}")" "under 2 s"
row "refind 5000 markers, 256 MiB, -o" "$(median "${write_ns[@]}")" cksum "$(median "${cksum_ns[@]}")" "under 2 s"
