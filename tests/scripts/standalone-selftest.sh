#!/usr/bin/env bash
# standalone-selftest.sh BINARY: "--selftest" runs the checks, exits 0, and writes its lines to the file
# "--selftest-out=" names, each ending in CR LF, the last "SELFTEST PASS".
set -u
source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$1" xvfb-run
out="$home/selftest result.txt"

HOME="$home" timeout 90 xvfb-run -a -n "$xvfb_first" -s "-screen 0 1280x800x24" "$1" --selftest "--selftest-out=\"$out\"" >"$home/stdout" 2>/dev/null
code=$?

if [ "$code" -ne 0 ]; then
    echo "the self-test exited with $code"
    cat "$home/stdout"
    exit 1
fi

grep -qx "SELFTEST PASS" "$home/stdout" || { echo "no pass line on standard output"; cat "$home/stdout"; exit 1; }
[ -f "$out" ] || { echo "no result file at $out"; exit 1; }
printf 'SELFTEST PASS\r\n' | cmp -s - <(tail -c 15 "$out") || { echo "the file does not end in the pass line with CR LF"; exit 1; }
grep -q "^PASS state save / load - [0-9]* -> [0-9]* bytes"$'\r'"$" "$out" || { echo "no state check line"; cat -A "$out"; exit 1; }
echo "self-test passed"
