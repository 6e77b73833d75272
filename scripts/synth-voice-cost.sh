#!/usr/bin/env bash
# Instructions per voice and sample of the built-in synth's default patch next to ZynAddSubFX's
# (the Debian zynaddsubfx-lv2 package), both counted by callgrind.
#
# Method: each synth plays the same notes (channel 1, notes 48, 50, 52 ..., velocity 100) at 48 kHz in
# 512-sample blocks, on its default patch. After the warm-up blocks (attack and decay over), callgrind
# collects only the measured blocks (--collect-atstart=no, --toggle-collect on the drivers' one render
# function; collection is per thread, so ZynAddSubFX's own threads are not counted). The same run with
# no notes gives the fixed cost of a block, and
#     per voice-sample = (Ir with notes - Ir without notes) / (notes x measured blocks x 512).
#
# Usage: scripts/synth-voice-cost.sh [notes] [warm-up blocks] [measured blocks]   (defaults 8 20 40)
# Needs a build (scripts/build.sh), valgrind, lv2-dev and zynaddsubfx-lv2.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
notes="${1:-8}"
warmup="${2:-20}"
measured="${3:-40}"
zyn="${ZYN_LV2:-/usr/lib/lv2/ZynAddSubFX.lv2/ZynAddSubFX.so}"
ours="$root/build/bench/velmora_synth_voice_cost"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

[[ -x "$ours" ]] || { echo "build first: $ours is missing" >&2; exit 1; }
[[ -f "$zyn" ]] || { echo "ZynAddSubFX LV2 not found at $zyn" >&2; exit 1; }

c++ -O2 -std=c++17 -o "$work/zyn-voice-cost" "$root/bench/voicecost/ZynVoiceCost.cpp" -ldl

# Prints the instructions callgrind collected in the given function.
count() {
    local function="$1"; shift
    valgrind --tool=callgrind --callgrind-out-file="$work/out" --collect-atstart=no \
        --toggle-collect="$function" "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
    callgrind_annotate "$work/out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }'
}

per_voice() { # with-notes without-notes
    awk -v a="$1" -v b="$2" -v n="$notes" -v m="$measured" 'BEGIN { printf "%.1f", (a - b) / (n * m * 512) }'
}

ours_full=$(count measuredRender "$ours" "$notes" "$warmup" "$measured")
ours_idle=$(count measuredRender "$ours" 0 "$warmup" "$measured")
zyn_full=$(count measuredRun "$work/zyn-voice-cost" "$zyn" "$notes" "$warmup" "$measured")
zyn_idle=$(count measuredRun "$work/zyn-voice-cost" "$zyn" 0 "$warmup" "$measured")

ours_voice=$(per_voice "$ours_full" "$ours_idle")
zyn_voice=$(per_voice "$zyn_full" "$zyn_idle")

echo "notes $notes, warm-up $warmup blocks, measured $measured blocks of 512 at 48 kHz"
echo "velmora:     $ours_full Ir with notes, $ours_idle idle -> $ours_voice per voice-sample"
echo "zynaddsubfx: $zyn_full Ir with notes, $zyn_idle idle -> $zyn_voice per voice-sample"
awk -v a="$ours_voice" -v b="$zyn_voice" 'BEGIN { printf "ratio velmora / zynaddsubfx: %.2f\n", a / b }'
