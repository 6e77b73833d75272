#!/usr/bin/env bash
# lv2ls and lv2info must list every given plug-in URI from the built bundles, with absolute URIs.
set -euo pipefail
export LV2_PATH="$1"
shift

listed=$(lv2ls)
echo "$listed"

for uri in "$@"; do
    case "$uri" in
        http://* | https://* | urn:*) ;;
        *) echo "not an absolute URI: $uri"; exit 1 ;;
    esac

    if ! grep -qxF "$uri" <<<"$listed"; then
        echo "missing from lv2ls: $uri"
        exit 1
    fi

    info=$(lv2info "$uri")
    if ! grep -q "Name:" <<<"$info"; then
        echo "lv2info gave no name for $uri"
        exit 1
    fi
    # Every port and the binary must resolve to absolute locations.
    if grep -qE "<[^:>]*>" <<<"$(grep -E "URI:|Binary:|Bundle:" <<<"$info")"; then
        echo "relative URI in lv2info for $uri"
        exit 1
    fi
done

echo "lv2: all plug-ins listed"
