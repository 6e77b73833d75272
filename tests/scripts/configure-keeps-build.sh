#!/usr/bin/env bash
# Configuring a build folder again, as scripts/build.sh does before every build, leaves nothing new to rebuild: the
# steps ninja would run after the configure are the ones it would have run before it (none on a built tree).
# Arguments: the cmake program, the ninja program, the build folder.
set -euo pipefail
cmake_program="$1"
ninja_program="$2"
build="$3"

# A manifest that only includes the build's own: ninja never regenerates it, so a dry run lists the build's steps
# instead of stopping at the glob check and the configure that build.ninja itself depends on.
manifest="CMakeFiles/configure-keeps-build.$$.ninja"
echo "include build.ninja" >"$build/$manifest"
trap 'rm -f "$build/$manifest"' EXIT

pending_steps() {
    "$ninja_program" -C "$build" -f "$manifest" -n 2>&1 | sed -n 's/^\[[0-9]*\/[0-9]*\] //p' | sort
}

before="$(pending_steps)"

if ! configure_output="$("$cmake_program" "$build" 2>&1)"; then
    echo "$configure_output"
    echo "the configure failed"
    exit 1
fi

after="$(pending_steps)"

if [ "$before" != "$after" ]; then
    echo "steps the configure made to run again:"
    comm -13 <(echo "$before") <(echo "$after") | sed 's/^/  /'
    echo "why (ninja -d explain):"
    "$ninja_program" -C "$build" -f "$manifest" -n -d explain 2>&1 | grep '^ninja explain' | head -40
    exit 1
fi

echo "the configure left the build as it was ($(echo -n "$before" | grep -c '^' || true) steps pending before and after)"
