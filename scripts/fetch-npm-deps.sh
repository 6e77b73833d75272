#!/usr/bin/env bash
# Fetches the pinned npm packages of a list (scripts/npm-deps.txt unless a second argument names another) into a folder, checks each tarball against its
# pinned integrity and unpacks it to <folder>/<name with '/' as '__'>/. Does nothing for packages already
# there at the pinned version.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="${1:-$root/build/deps}"
list="${2:-$root/scripts/npm-deps.txt}"
mkdir -p "$dest"

# npm's own cache stays in the clone too, beside what it fetches
export npm_config_cache="$root/.cache/npm"

if ! command -v npm >/dev/null; then
    echo "fetch-npm-deps: npm is missing" >&2
    exit 1
fi

while read -r spec integrity; do
    case "$spec" in "" | \#*) continue ;; esac

    name="${spec%@*}"
    folder="$dest/$(echo "$name" | sed 's|^@||; s|/|__|g')"
    stamp="$folder/.velmora-integrity"

    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$integrity" ]; then
        continue
    fi

    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    (cd "$work" && npm pack --silent "$spec" >/dev/null)
    tarball="$(ls "$work"/*.tgz)"

    actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
    if [ "$actual" != "$integrity" ]; then
        echo "fetch-npm-deps: integrity mismatch for $spec" >&2
        echo "  expected $integrity" >&2
        echo "  got      $actual" >&2
        exit 1
    fi

    rm -rf "$folder"
    mkdir -p "$folder"
    tar -xzf "$tarball" -C "$folder" --strip-components=1 --no-same-owner
    echo "$integrity" >"$stamp"
    rm -rf "$work"
    trap - EXIT
    echo "fetch-npm-deps: $spec"
done <"$list"
