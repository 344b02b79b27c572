#!/usr/bin/env bash
# Replace all on a 256 MiB file with 1,000 occurrences of a 2-byte pattern replaced by 3 bytes,
# each way against cp of the same file followed by sync of the copy (the new file is on disk
# before it takes the file's place, which cp alone does not wait for), in turn, medians
# compared as ratios to the anchor measured in the same run:
# - byzel-cli replace --all, the whole run: backup, the new file on disk and in place.
#   Target: ratio at most 1.2.
# - the console's replace all in the program, timed inside: counting, backup, the new file on
#   disk, the reload with its working copy complete; against cp alone. Target: ratio at most 3.
# Then the peak memory of byzel-cli replace --all on a 1 GiB file. Target: under 32 MiB.
set -euo pipefail

dir=$BYZEL_BENCH_DIR
source=$dir/replace-256m.bin
cli=$BYZEL_BUILD/src/cli/byzel-cli
repetitions=${BYZEL_BENCH_REPETITIONS:-5}
if [ ! -f "$source" ]; then
    # Random bytes without 0xFE, then FE FE at 1,000 places.
    head -c 256M /dev/urandom | LC_ALL=C tr '\376' '\375' > "$source"
    python3 - "$source" <<'PY'
import sys
with open(sys.argv[1], "r+b") as f:
    step = (256 << 20) // 1000
    for i in range(1000):
        f.seek(i * step + 7)
        f.write(b"\xfe\xfe")
PY
fi
cat "$source" > /dev/null

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
row() { # label figure-ns anchor-name anchor-ns target
    awk -v l="$1" -v f="$2" -v n="$3" -v a="$4" -v t="$5" 'BEGIN {
        printf "%-44s %8.3f s   %-9s %7.3f s   ratio %.2f (target <= %s)\n",
               l, f / 1e9, n, a / 1e9, f / a, t }'
}
# A fresh copy of the source, in the page cache and on disk, to be replaced in.
fresh_target() {
    cp "$source" "$dir/replace-target.bin"
    sync "$dir/replace-target.bin"
}

cp_ns=()
synced_ns=()
cli_ns=()
program_ns=()
for ((i = 0; i < repetitions; i++)); do
    start=$(date +%s%N)
    cp "$source" "$dir/cp-copy.bin"
    copied=$(date +%s%N)
    sync "$dir/cp-copy.bin"
    end=$(date +%s%N)
    cp_ns+=($((copied - start)))
    synced_ns+=($((end - start)))
    rm -f "$dir/cp-copy.bin"

    fresh_target
    start=$(date +%s%N)
    [ "$("$cli" replace "$dir/replace-target.bin" FEFE 010203 --all)" = 1000 ]
    end=$(date +%s%N)
    cli_ns+=($((end - start)))
    rm -f "$dir/replace-target.bin" "$dir/replace-target_Back.bin"

    fresh_target
    program_ns+=("$("$BYZEL_BUILD/bench/replace_dump" "$dir/replace-target.bin" "$dir" FEFE 010203 2> /dev/null)")
    rm -f "$dir/replace-target.bin" "$dir/replace-target_Back.bin"
done
synced=$(median "${synced_ns[@]}")
row "replace --all 256 MiB, 1,000 x 2 -> 3 B" "$(median "${cli_ns[@]}")" "cp + sync" "$synced" 1.2
row "program's replace all, same file" "$(median "${program_ns[@]}")" "cp" "$(median "${cp_ns[@]}")" 3

big=$dir/dump-1g.bin
[ -f "$big" ] || head -c 1G /dev/urandom > "$big"
cp "$big" "$dir/replace-target.bin"
/usr/bin/time -f %M -o "$dir/replace-peak.txt" "$cli" replace "$dir/replace-target.bin" 4142 414243 --all > /dev/null 2>&1 || true
rm -f "$dir/replace-target.bin" "$dir/replace-target_Back.bin"
awk -v k="$(tail -n 1 "$dir/replace-peak.txt")" 'BEGIN {
    printf "%-44s %8.1f MiB                    (target < 32 MiB)\n", "peak memory: replace --all 1 GiB", k / 1024 }'
