#!/usr/bin/env bash
# Installs the build into a staging folder and checks that desktop environments find what they
# read: the program on the PATH, the .desktop entry, the MIME type for marker files, the icon,
# the manual beside the program, and the sample work, which names no folder of the build or the
# installation and reads the WAV file beside it wherever it is copied.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr

fail() { echo "install check: $*" >&2; exit 1; }
[ -x "$root/bin/byzel" ] || fail "bin/byzel missing or not executable"
[ "$(readlink "$root/bin/byzel")" = "../lib/byzel/byzel" ] || fail "bin/byzel does not link to the program"
desktop=$root/share/applications/byzel.desktop
grep -qx 'Exec=byzel %f' "$desktop" || fail "desktop entry does not pass the file"
grep -qx 'MimeType=application/x-byzel-markers;' "$desktop" || fail "desktop entry lacks the MIME type"
grep -q '<glob pattern="\*.mkg"/>' "$root/share/mime/packages/byzel-markers.xml" || fail "no *.mkg glob"
[ -f "$root/share/icons/hicolor/scalable/apps/byzel.svg" ] || fail "icon missing"
[ -f "$root/lib/byzel/Manual.pdf" ] || fail "manual missing beside the program"
[ -f "$root/lib/byzel/SampleData/sample.wav" ] || fail "sample dump file missing"
[ "$(head -c 12 "$root/lib/byzel/SampleData/sample.mkg")" = '|\sample.wav' ] ||
    fail "sample marker file records a folder"
# Only the programs' debug information may name the build folder (install --strip drops it).
build_path=$(cd "$build" && pwd)
if find "$root" -type f ! -name byzel ! -name byzel-cli -print0 |
    xargs -0 grep -laF -e "$build_path" -e "$stage" >&2; then
    fail "installed files above name the build or staging folder"
fi
if [ -x "$root/lib/byzel/byzel-cli" ]; then
    # A copy of the sample with its own bytes; the installed sample lies beside byzel-cli.
    mkdir "$stage/copy"
    cp "$root/lib/byzel/SampleData/sample.mkg" "$stage/copy/"
    { printf 'XIFF'; tail -c +5 "$root/lib/byzel/SampleData/sample.wav"; } > "$stage/copy/sample.wav"
    values=$("$root/lib/byzel/byzel-cli" values "$stage/copy/sample.mkg") ||
        fail "the copied sample does not open"
    grep -q ',ok,58 49 46 46,' <<<"$values" || fail "the copied sample reads another WAV file"
fi
echo "install layout ok"
