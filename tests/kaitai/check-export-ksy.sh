#!/usr/bin/env bash
# Compiles what "byzel-cli export-ksy" writes with npm's Kaitai Struct compiler and parses the
# dump file with the generated parser: for the sample work, and for a work whose remarks hold
# YAML syntax, line breaks and Japanese text, with unmarked gaps and a marker past the end;
# "byzel-cli import-ksy" of that description gives its markers back.
#
#   check-export-ksy.sh BYZEL_CLI MAKESAMPLE MODULES_DIR PACKAGE_DIR REMARKS_JSON
#
# The compiler and runtime come from npm's registry into MODULES_DIR, at the versions
# PACKAGE_DIR/package-lock.json pins; without the registry the check fails.
set -euo pipefail
cli=$1
makesample=$2
modules=$3
packages=$4
remarks=$5

fail() { echo "export-ksy check: $*" >&2; exit 1; }

source "$(dirname "$0")/modules.sh"
install_kaitai_modules "$modules" "$packages"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
check() { # WORK.mkg DATA_FILE
    "$cli" export-ksy "$1" -o "$dir/work.ksy" --force
    "$cli" markers "$1" > "$dir/markers.json"
    node "$(dirname "$0")/check-ksy.js" "$modules" "$dir/work.ksy" "$2" "$dir/markers.json"
}

"$makesample" "$dir/sample"
check "$dir/sample/sample.mkg" "$dir/sample/sample.wav"

node - "$dir" "$remarks" <<'JS'
const fs = require("fs");
const [dir, remarksPath] = process.argv.slice(2);
const remarks = JSON.parse(fs.readFileSync(remarksPath, "utf8"));
const data = Buffer.alloc(400);
for (let i = 0; i < data.length; ++i)
    data[i] = (i * 37 + 11) % 256;
fs.writeFileSync(dir + "/data.bin", data);
const markers = remarks.map((remark, i) => ({
    start: 14 * i + 5 + (i % 3 === 0 ? 1 : 0), end: 14 * i + 5 + (i % 9) + 1,
    color: "#FF0000", remark }));
markers.push({ start: 5000, end: 5003, color: "#FF0000", remark: "past: the end" });
fs.writeFileSync(dir + "/hostile.json",
                 JSON.stringify({ dumpPath: dir + "/data.bin", markers }));
JS
"$cli" import-markers "$dir/hostile.json" -o "$dir/hostile.mkg"
check "$dir/hostile.mkg" "$dir/data.bin" 2> "$dir/notes.txt" || { cat "$dir/notes.txt" >&2; exit 1; }
grep -q "marker 22 lies past the end of the dump file" "$dir/notes.txt" ||
    fail "no note on the marker past the end"
# The remarks come through as the description's doc texts.
node -e '
const [modules, ksy, remarks] = process.argv.slice(1);
const yaml = require(modules + "/node_modules/js-yaml");
const docs = yaml.load(require("fs").readFileSync(ksy, "utf8")).seq.map((f) => f.doc || "");
const want = JSON.parse(require("fs").readFileSync(remarks, "utf8"));
for (const r of want)
    if (!docs.includes(r)) { console.error("export-ksy check: remark lost: " + JSON.stringify(r)); process.exit(1); }
' "$modules" "$dir/work.ksy" "$remarks"
# Laid back over the same file, the description gives the markers it was made from.
"$cli" import-ksy "$dir/work.ksy" "$dir/data.bin" -o "$dir/back.mkg"
"$cli" markers "$dir/back.mkg" > "$dir/back.json"
node -e '
const fs = require("fs");
const [before, after, size] = process.argv.slice(1);
const shown = (path) => JSON.parse(fs.readFileSync(path, "utf8")).markers
    .filter((m) => m.start < Number(size))
    .map((m) => JSON.stringify([m.start, m.end, m.color, m.remark]));
const want = shown(before), got = shown(after);
if (want.join("\n") !== got.join("\n")) {
    console.error("export-ksy check: import-ksy gives back other markers:\n" + got.join("\n"));
    process.exit(1);
}
' "$dir/markers.json" "$dir/back.json" "$(stat -c %s "$dir/data.bin")"
echo "export-ksy ok"
