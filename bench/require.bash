# Sourced by the bench scripts: stops the script when a tool it needs is missing.

# require TOOL DEBIAN-PACKAGE
require() {
    command -v "$1" >/dev/null || {
        echo "$0: $1 not found (Debian: $2)" >&2
        exit 1
    }
}
