#!/usr/bin/env bash
# The built LV2 bundles as the LV2 tools see them: lv2_validate (lv2-dev, through sordi's sord_validate) checks every
# Turtle file of a bundle against the installed LV2 vocabularies, and lv2lint loads each plug-in and checks its
# description against what it does. Each must report nothing. lv2lint has no Debian package: where it is missing,
# its rule for parameter ranges (the literal's type follows the parameter's rdfs:range) is checked here from sordi's
# reading of the bundle. Exits 77 (skipped) when none of these tools is installed.
# usage: lv2-conformance.sh <bundle> <plug-in URI> [<bundle> <plug-in URI>]...
set -euo pipefail

if [ $# -eq 0 ] || [ $(($# % 2)) -ne 0 ]; then
    echo "usage: $0 <bundle> <plug-in URI>..."
    exit 2
fi

have() { command -v "$1" >/dev/null 2>&1; }

tools=0
for tool in lv2_validate sordi lv2lint; do
    if have "$tool"; then
        tools=$((tools + 1))
    else
        echo "lv2-conformance: $tool is not installed; its check is skipped"
    fi
done

if [ $tools -eq 0 ]; then
    echo "lv2-conformance: SKIPPED: neither lv2_validate, sordi nor lv2lint is installed"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
n=0

xsd="http://www.w3.org/2001/XMLSchema#"
atom="http://lv2plug.in/ns/ext/atom#"

# Every parameter whose rdfs:range is a number has a default, a minimum and a maximum of the range's kind, in order.
check_parameter_ranges() {
    local ttl="$1"
    local base
    base="file://$(cd "$(dirname "$ttl")" && pwd)/"
    sordi -i turtle -o ntriples "file://$(cd "$(dirname "$ttl")" && pwd)/$(basename "$ttl")" "$base" |
        awk -v xsd="$xsd" -v atom="$atom" '
            function datatype(line) { if (match(line, /"\^\^<[^>]*>/)) return substr(line, RSTART + 4, RLENGTH - 5); return "" }
            function value(line) { if (match(line, /"[^"]*"/)) return substr(line, RSTART + 1, RLENGTH - 2); return "" }
            $2 == "<http://www.w3.org/2000/01/rdf-schema#range>" { range[$1] = $3 }
            $2 ~ /^<http:\/\/lv2plug.in\/ns\/lv2core#(default|minimum|maximum)>$/ {
                key = $2; sub(/.*#/, "", key); sub(/>$/, "", key)
                type[$1, key] = datatype($0); number[$1, key] = value($0)
            }
            END {
                floats = " " xsd "decimal " xsd "double " xsd "float "
                ints = " " xsd "integer " xsd "int " xsd "long "
                for (subject in range) {
                    r = range[subject]
                    if (r == "<" atom "Float>" || r == "<" atom "Double>") { allowed = floats; kind = "a float" }
                    else if (r == "<" atom "Int>" || r == "<" atom "Long>") { allowed = ints; kind = "an integer" }
                    else continue
                    split("default minimum maximum", keys, " ")
                    for (k = 1; k <= 3; ++k) {
                        t = type[subject, keys[k]]
                        if (t == "") { print subject " has no lv2:" keys[k]; bad++ }
                        else if (index(allowed, " " t " ") == 0) { print subject " lv2:" keys[k] " is not " kind " (" t ")"; bad++ }
                    }
                    if (type[subject, "minimum"] != "" && type[subject, "maximum"] != "" && type[subject, "default"] != "") {
                        lo = number[subject, "minimum"] + 0; hi = number[subject, "maximum"] + 0; d = number[subject, "default"] + 0
                        if (lo > hi || d < lo || d > hi) { print subject " default " d " is outside " lo " .. " hi; bad++ }
                    }
                    ++checked
                }
                print checked + 0 " numeric parameters checked"
                exit bad > 0
            }'
}

while [ $# -gt 0 ]; do
    bundle="$1"
    uri="$2"
    shift 2
    n=$((n + 1))

    if [ ! -f "$bundle/manifest.ttl" ]; then
        echo "lv2-conformance: no bundle at $bundle"
        status=1
        continue
    fi

    # lv2_validate passes its arguments on unquoted: a copy under a name without spaces.
    copy="$work/bundle$n.lv2"
    cp -r "$bundle" "$copy"
    echo "== $bundle ($uri)"

    if have lv2_validate && have sord_validate; then
        if output=$(lv2_validate "$copy"/*.ttl 2>&1); then
            grep -E "^Found" <<<"$output" || true
        else
            grep -v "^Skipping" <<<"$output"
            echo "lv2-conformance: lv2_validate found errors in $bundle"
            status=1
        fi
    fi

    if have sordi; then
        if ! check_parameter_ranges "$copy/dsp.ttl"; then
            echo "lv2-conformance: parameter ranges of $bundle do not follow their rdfs:range"
            status=1
        fi
    fi

    if have lv2lint; then
        if ! LV2_PATH="$copy" lv2lint -I "$copy/" "$uri"; then
            echo "lv2-conformance: lv2lint failed on $uri"
            status=1
        fi
    fi
done

[ $status -eq 0 ] && echo "lv2-conformance: all bundles clean"
exit $status
