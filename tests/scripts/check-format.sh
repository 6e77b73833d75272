#!/usr/bin/env bash
# Every C++ file of ours must be formatted with the checked-in .clang-format.
# Usage: check-format.sh [source tree] (the tree this script lies in by default)
set -euo pipefail
cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}"

if ! command -v clang-format >/dev/null; then
    echo "clang-format is missing"
    exit 1
fi

mapfile -t files < <(git ls-files -co --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 2>/dev/null \
                     || find src tests bench -name '*.cpp' -o -name '*.h')
[ ${#files[@]} -gt 0 ] || exit 0

present=()
for f in "${files[@]}"; do
    [ -f "$f" ] && present+=("$f")
done
[ ${#present[@]} -gt 0 ] || exit 0

# A few clang-format processes for all the files (a process per file spent most of its time starting); each file it
# finds unformatted is named in its diagnostics, and any other failure is shown as it is.
bad=()
if ! report="$(printf '%s\0' "${present[@]}" | xargs -0 clang-format --dry-run --Werror 2>&1 >/dev/null)"; then
    mapfile -t bad < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*\[-Wclang-format-violations\]$/\1/p' <<<"$report" \
                       | sort -u)
    if [ ${#bad[@]} -eq 0 ]; then
        echo "clang-format failed:"
        printf '%s\n' "$report"
        exit 1
    fi
fi

if [ ${#bad[@]} -gt 0 ]; then
    echo "not formatted with .clang-format (run clang-format -i on them):"
    printf '  %s\n' "${bad[@]}"
    exit 1
fi

echo "format: ${#files[@]} files ok"
