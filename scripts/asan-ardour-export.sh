#!/usr/bin/env bash
# Builds the plug-ins and the hosting tests with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of
# their own and has Ardour's headless session tool export the VST3 again and again at 97.3 quarter notes a minute in
# 5/4, at block sizes of 1024, 256 and 64 samples (the hosting test ArdourOddTempoExport). Ardour's own binaries are
# not instrumented: the sanitizer's runtime is preloaded into the tool, so that a write out of bounds, a bad free or
# undefined behaviour in the plug-in is reported where it happens, and the test fails on any report in the tool's
# output. Not part of the test run (the instrumented build takes a while, an export about ten seconds). Exits
# non-zero on any report. The sanitizer's allocator replaces the C library's, so the C library's heap aborts that
# Ardour 7.3's own export causes do not happen here, MALLOC_CHECK_ or not (scripts/ardour-export-heap-control.sh
# counts those). Either compiler builds it: GCC (c++, the default) or clang (CC=clang CXX=clang++, or the compiler
# the build folder was configured with); the runtime preloaded is that compiler's own (libasan.so, or clang's
# libclang_rt.asan, which clang's build links as a shared library so that the plug-in and the tool share it).
# ASAN_OPTIONS=log_path=FOLDER/asan keeps every process's reports in files of their own, those the test does not
# count as well (a report in Ardour's own code); the reports then leave the tool's output, so the test counts none
# and the files are the result. The LV2 form as well:
# VELMORA_ASAN_FILTER='ArdourOddTempoExport.*:*ArdourPositionStream.*'. Without instrumenting anything, a
# plain build's hosting test runs the tool under memcheck with
# VELMORA_ARDOUR_WRAPPER="valgrind --trace-children=yes" (about five minutes for the three exports).
#   VELMORA_ASAN_DIR     build folder (build-asan-ubsan)
#   VELMORA_JOBS         build jobs (2)
#   VELMORA_ASAN_REPEAT  rounds of the test, three exports each (25)
#   VELMORA_ASAN_FILTER  the tests (GoogleTest filter)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

dir="${VELMORA_ASAN_DIR:-build-asan-ubsan}"
jobs="${VELMORA_JOBS:-2}"
ubsan="-fsanitize=undefined -fno-sanitize=vptr"

# The compilers a configured folder holds, else the ones CC and CXX name (C and C++ of one kind): the C++ compiler's
# own runtime is the one to preload.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$dir/CMakeCache.txt" 2>/dev/null || true; }
cxx="$(cached CMAKE_CXX_COMPILER)"
cxx="${cxx:-${CXX:-c++}}"
cc="$(cached CMAKE_C_COMPILER)"
cc="${cc:-${CC:-$(sed -e 's/clang++/clang/' -e 's/g++/gcc/' -e 's/c++$/cc/' <<<"$cxx")}}"

if "$cxx" --version | grep -qi clang; then
    # clang links its runtime into executables only, unless told to link the shared one: the plug-in must name it
    # (it links with --no-undefined), and the test and the tool must share it with the plug-in.
    runtime="$("$cxx" -print-file-name="libclang_rt.asan-$(uname -m).so")"
    link="$ubsan -shared-libsan"
else
    runtime="$("$cxx" -print-file-name=libasan.so)"
    link="$ubsan"
fi

if [[ ! -f "$runtime" ]]; then
    echo "no AddressSanitizer runtime for $cxx ($runtime)" >&2
    exit 2
fi

cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_ASAN=ON -DVELMORA_BUILD_BENCH=OFF -DVELMORA_UNITY=ON -DVELMORA_TEST_UNITY=ON -DVELMORA_SKIP_SOURCE_DIRS= \
    -DCMAKE_C_FLAGS="$ubsan" -DCMAKE_CXX_FLAGS="$ubsan" -DCMAKE_EXE_LINKER_FLAGS="$link" \
    -DCMAKE_SHARED_LINKER_FLAGS="$link" -DCMAKE_MODULE_LINKER_FLAGS="$link" >/dev/null

# JUCE's LV2 helper (not instrumented) loads the instrumented plug-in to write its Turtle files: the runtime is
# preloaded for the build, leak checks off for the compilers it runs.
LD_PRELOAD="$runtime" ASAN_OPTIONS=detect_leaks=0 \
    cmake --build "$dir" --parallel "$jobs" --target Velmora_VST3 Velmora_LV2 tests_processor_hosting

# The runtime starts inside the first malloc, which in Ardour's tool comes from a library's constructor
# (libgpg-error's) inside bindtextdomain, with the C library's translation lock held: as it starts it looks for
# swift_demangle, and the C library translates the failed lookup's message under that same lock, which it then
# leaves broken (the tool hangs in ARDOUR::init for ever). A library beside it that defines swift_demangle (and
# demangles nothing) spares the failed lookup.
demangler="$root/$dir/ardour-asan-swift-demangle.so"
"$cc" -shared -fPIC -O1 -x c -o "$demangler" - <<'EOF'
#include <stddef.h>
#include <stdint.h>

char* swift_demangle (const char* name, size_t length, char* out, size_t* outSize, uint32_t flags)
{
    (void) name;
    (void) length;
    (void) out;
    (void) outSize;
    (void) flags;
    return NULL;
}
EOF

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

# Leaks are not what this looks for (JUCE's and Ardour's singletons live to the end); the first bad access ends the
# tool, and undefined behaviour is reported with its stack and counted by the test. Each frame names its binary as
# well as its source, so that a report in JUCE's code inside the plug-in (its VST3 wrapper) counts as the plug-in's.
# The test itself runs with the runtime preloaded too (clang's build links it as a library it does not find alone).
frames='stack_trace_format="    #%n %p %F %L (%m+%o)"'
HOME="$home" XDG_CONFIG_HOME="$home/.config" VELMORA_BUILD_DIR="$root/$dir" VELMORA_BUILD_TYPE=RelWithDebInfo \
    VELMORA_SOURCE_DIR="$root" VELMORA_ARDOUR_PRELOAD="$runtime:$demangler" LD_PRELOAD="$runtime" \
    ASAN_OPTIONS="detect_leaks=0 halt_on_error=1 $frames ${ASAN_OPTIONS:-}" \
    UBSAN_OPTIONS="print_stacktrace=1 $frames ${UBSAN_OPTIONS:-}" \
    env -u DISPLAY "$dir/tests/tests_processor_hosting" --gtest_repeat="${VELMORA_ASAN_REPEAT:-25}" \
    --gtest_filter="${VELMORA_ASAN_FILTER:-ArdourOddTempoExport.*}"
