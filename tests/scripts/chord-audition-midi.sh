#!/usr/bin/env bash
# The chord audition's MIDI at the processor's output, read by python3-mido: the roll's test binary writes the
# streams (RollChordAuditionMidiTest) and the checker reads them.
# Arguments: the roll's test binary, the checker.
set -euo pipefail
tests_binary="$1"
checker="$2"
dump="$(mktemp -d)"
trap 'rm -rf "$dump"' EXIT

HOME="$dump" VELMORA_TEST_OWN_DISPLAY=1 VELMORA_MIDI_DUMP_DIR="$dump/streams" \
    xvfb-run -a -s "-screen 0 1280x800x24" "$tests_binary" --gtest_filter='RollChordAuditionMidiTest.*' >/dev/null
/usr/bin/python3 "$checker" "$dump/streams"
