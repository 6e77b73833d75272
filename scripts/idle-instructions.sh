#!/usr/bin/env bash
# Instructions per second of audio of the idle plug-in, as the built VST3 and LV2 in the framework's host with every
# bus enabled, next to ZynAddSubFX's (the Debian zynaddsubfx-lv2 package), both counted by callgrind.
#
# Method: the ProcessorIdleHostedBesideZyn rows of velmora_bench (48 kHz, 64-sample blocks, the transport playing,
# no notes) run under callgrind, which collects only inside the rows' measured block functions
# (idlecount::pluginBlock and idlecount::zynBlock; the warm-up blocks call neither). Both run the same number of
# blocks (counted from the calls), so the ratio of their inclusive instructions is the ratio per second of audio. Collection is per thread,
# so neither plug-in's own threads are counted: this is the audio thread's work. Each line gives the plug-in's own
# part (from its format entry point in, the wrapper's work included, as a host pays for it beside Zyn's run) and,
# in brackets, the block with the framework's host side that the bench hosts it in.
#
# Usage: scripts/idle-instructions.sh [build folder]   (default build)
# Needs a build of velmora_bench, Velmora_VST3 and Velmora_LV2, valgrind and zynaddsubfx-lv2.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/velmora_bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

[[ -x "$bench" ]] || { echo "build first: $bench is missing" >&2; exit 1; }

# Prints the inclusive instructions callgrind collected in a function of the last run.
inclusive() {
    callgrind_annotate --inclusive=yes "$work/out" 2>/dev/null \
        | awk -v f="$1" '! found && index($0, f) { gsub(",", "", $1); print $1; found = 1 }'
}

# How many blocks the last run measured: the calls from the measured block function to the host's processBlock.
measuredBlocks() {
    callgrind_annotate --tree=calling "$work/out" 2>/dev/null \
        | awk '/\* .*idlecount::pluginBlock/ { take = 1; next }
               take && ! done && match($0, /\(([0-9,]+)x\)/) { n = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", n); print n; done = 1 }
               { take = 0 }'
}

for row in 0 1; do
    format=$([[ $row == 0 ]] && echo VST3 || echo LV2)
    valgrind --tool=callgrind --callgrind-out-file="$work/out" --collect-atstart=no \
        --toggle-collect='idlecount::pluginBlock*' --toggle-collect='idlecount::zynBlock*' \
        "$bench" --benchmark_filter="ProcessorIdleHostedBesideZyn/lv2:$row/" >"$work/log" 2>&1 \
        || { cat "$work/log" >&2; exit 1; }
    entry=$([[ $row == 0 ]] && echo "juce::JuceVST3Component::process(" || echo "juce::lv2_client::LV2PluginInstance::run(")
    hosted=$(inclusive "idlecount::pluginBlock")
    ours=$(inclusive "$entry")
    zyn=$(inclusive "idlecount::zynBlock")
    blocks=$(measuredBlocks)
    awk -v f="$format" -v a="$ours" -v h="$hosted" -v b="$zyn" -v n="$blocks" 'BEGIN {
        printf "%s: velmora %.0f Ir per block (%.2f M/s), zynaddsubfx %.0f (%.2f M/s), ratio %.2f", \
               f, a / n, a / n * 750 / 1e6, b / n, b / n * 750 / 1e6, a / b
        printf " [hosted: %.0f Ir per block, ratio %.2f]\n", h / n, h / b }'
done
