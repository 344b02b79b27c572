#!/usr/bin/env bash
# Lays markers with "byzel-cli import-ksy" from descriptions written here, one per construct
# it reads, and compares them with where the parser that npm's Kaitai Struct compiler makes of
# the same description finds each field.
#
#   check-import-ksy.sh BYZEL_CLI MODULES_DIR PACKAGE_DIR
#
# The compiler and runtime come from npm's registry into MODULES_DIR, at the versions
# PACKAGE_DIR/package-lock.json pins; without the registry the check fails.
set -euo pipefail
cli=$1
modules=$2
packages=$3

fail() { echo "import-ksy check: $*" >&2; exit 1; }

source "$(dirname "$0")/modules.sh"
install_kaitai_modules "$modules" "$packages"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
node "$(dirname "$0")/check-import-ksy.js" "$modules" "$cli" "$dir"
echo "import-ksy ok"
