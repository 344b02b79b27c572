#!/usr/bin/env bash
# A downward search without a match over 1 GiB against grep -F -c -a with the same pattern on
# the same file, in turn, a few times each after one warming read; the medians are compared.
# Target: ratio at most 1.0.
# Then byzel-cli search --all listing every place of "AB CD" in 256 MiB that holds those two
# bytes after every 95 other bytes (2.8 million places), against grep -obaF of the same two
# bytes, both printing into a file (grep stops at the first match when it prints to
# /dev/null). Target: ratio at most 1.5.
set -euo pipefail

dir=$BYZEL_BENCH_DIR
file=$dir/dump-1g.bin
repetitions=${BYZEL_BENCH_REPETITIONS:-5}
[ -f "$file" ] || head -c 1G /dev/urandom > "$file"
cat "$file" > /dev/null

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for pattern in 'Byzel-search' 'Byzel!'; do
    grep_ns=()
    search_ns=()
    for ((i = 0; i < repetitions; i++)); do
        start=$(date +%s%N)
        LC_ALL=C grep -F -c -a -- "$pattern" "$file" > /dev/null || true
        end=$(date +%s%N)
        grep_ns+=($((end - start)))
        search_ns+=("$("$BYZEL_BUILD/bench/search_dump" "$file" "$dir" "$pattern" 2> /dev/null)")
    done
    figure=$(median "${search_ns[@]}")
    anchor=$(median "${grep_ns[@]}")
    awk -v f="$figure" -v a="$anchor" -v p="$pattern" 'BEGIN {
        printf "%-40s %8.3f s   grep %8.3f s   ratio %.2f (target <= 1.00)\n",
               "search 1 GiB down, \"" p "\"", f / 1e9, a / 1e9, f / a }'
done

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
cli=$BYZEL_BUILD/src/cli/byzel-cli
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
figure=$(median "${search_ns[@]}")
anchor=$(median "${grep_ns[@]}")
awk -v f="$figure" -v a="$anchor" 'BEGIN {
    printf "%-40s %8.3f s   grep %8.3f s   ratio %.2f (target <= 1.50)\n",
           "search --all 256 MiB, AB CD every 97 B", f / 1e9, a / 1e9, f / a }'
