#!/usr/bin/env bash
# A plug-in binary must export exactly its format's entry points and nothing else, so that a host that carries its
# own copies of the libraries inside the plug-in (lilv, serd and sord in LV2 hosts) never binds to ours.
# usage: exported-symbols.sh "<entry point> ..." <binary>...
set -euo pipefail
expected=$(tr ' ' '\n' <<<"$1" | grep -v '^$' | sort)
shift
status=0

for binary in "$@"; do
    if [ ! -f "$binary" ]; then
        echo "no binary at $binary"
        status=1
        continue
    fi

    exported=$(nm -D --defined-only "$binary" | awk '{ print $NF }' | sort)

    if [ "$exported" != "$expected" ]; then
        echo "$binary exports $(wc -l <<<"$exported") symbols; the difference from the entry points:"
        diff <(echo "$expected") <(echo "$exported") | head -40 || true
        status=1
    else
        echo "$binary: $(tr '\n' ' ' <<<"$exported")"
    fi
done

exit $status
