# Sourced by the Kaitai Struct checks: installs the compiler and runtime from npm's registry into
# MODULES_DIR at the versions PACKAGE_DIR/package-lock.json pins, unless they are there already.
#
#   install_kaitai_modules MODULES_DIR PACKAGE_DIR
install_kaitai_modules() {
    local modules=$1 packages=$2
    mkdir -p "$modules"
    if ! cmp -s "$packages/package-lock.json" "$modules/package-lock.json" ||
       [ ! -d "$modules/node_modules/kaitai-struct-compiler" ]; then
        cp "$packages/package.json" "$packages/package-lock.json" "$modules/"
        (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error) ||
            fail "cannot install the Kaitai Struct compiler from npm's registry"
    fi
}
