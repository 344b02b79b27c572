#!/usr/bin/env bash
# Searches on files already in the page cache, byzel-cli and its anchor in turn, a few runs each;
# the medians are compared, each as a ratio to its anchor measured in the same run:
# - byzel-cli search over 1 GiB for a 12-byte pattern that is not there, against
#   grep -F -c -a with the same pattern. Target: ratio at most 0.5.
# - byzel-cli search --all listing every place of "AB CD" in 256 MiB that holds those two bytes
#   after every 95 other bytes (2.8 million places), against LC_ALL=C grep -obaF of the same
#   two bytes, both printing into a file (grep stops at the first match when it prints to
#   /dev/null). Target: ratio at most 1.0.
# - The program's search over its mapped working copy of the 1 GiB file (the search alone,
#   timed inside), against the same grep. Target: ratio at most 0.5.
set -euo pipefail

dir=$BYZEL_BENCH_DIR
file=$dir/dump-1g.bin
cli=$BYZEL_BUILD/src/cli/byzel-cli
repetitions=${BYZEL_BENCH_REPETITIONS:-5}
[ -f "$file" ] || head -c 1G /dev/urandom > "$file"
cat "$file" > /dev/null

elapsed_ns() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $((end - start))
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
row() { # label figure-ns anchor-name anchor-ns target
    awk -v l="$1" -v f="$2" -v n="$3" -v a="$4" -v t="$5" 'BEGIN {
        printf "%-44s %8.3f s   %-5s %7.3f s   ratio %.2f (target <= %s)\n",
               l, f / 1e9, n, a / 1e9, f / a, t }'
}

pattern='Byzel-search'
hex=$(printf '%s' "$pattern" | od -An -tx1 | tr -d ' \n')
grep_ns=()
search_ns=()
for ((i = 0; i < repetitions; i++)); do
    grep_ns+=("$(elapsed_ns env LC_ALL=C grep -F -c -a -- "$pattern" "$file")")
    search_ns+=("$(elapsed_ns "$cli" search "$file" "$hex")")
done
grep_anchor=$(median "${grep_ns[@]}")
row "search 1 GiB, 12-byte pattern absent" "$(median "${search_ns[@]}")" grep "$grep_anchor" 0.50

# Random bytes with AB CD after every 95 of them.
dense=$dir/search-dense-256m.bin
[ -f "$dense" ] || python3 - "$dense" <<'PY'
import os, sys
period, total = 97, 256 << 20
with open(sys.argv[1], "wb") as f:
    written = 0
    while written < total:
        block = bytearray(os.urandom(min(total - written, period * 10000)))
        block[95::period] = b"\xab" * len(range(95, len(block), period))
        block[96::period] = b"\xcd" * len(range(96, len(block), period))
        f.write(block)
        written += len(block)
PY
cat "$dense" > /dev/null
[ "$("$cli" search "$dense" "AB CD" --all | wc -l)" = "$(LC_ALL=C grep -obaF $'\xab\xcd' "$dense" | wc -l)" ] ||
    { echo "search --all: byzel-cli and grep disagree" >&2; exit 1; }
grep_ns=()
search_ns=()
for ((i = 0; i < repetitions; i++)); do
    start=$(date +%s%N)
    LC_ALL=C grep -obaF $'\xab\xcd' "$dense" > "$dir/search-places.txt"
    end=$(date +%s%N)
    grep_ns+=($((end - start)))
    start=$(date +%s%N)
    "$cli" search "$dense" "AB CD" --all > "$dir/search-places.txt"
    end=$(date +%s%N)
    search_ns+=($((end - start)))
done
row "search --all 256 MiB, AB CD every 97 B" "$(median "${search_ns[@]}")" grep \
    "$(median "${grep_ns[@]}")" 1.00

inside_ns=()
for ((i = 0; i < repetitions; i++)); do
    inside_ns+=("$("$BYZEL_BUILD/bench/search_dump" "$file" "$dir" "$pattern" 2> /dev/null)")
done
row "program's search, mapped working copy" "$(median "${inside_ns[@]}")" grep "$grep_anchor" 0.50
