#!/usr/bin/env bash
# Captures the note engine's MIDI streams as files and has python3-mido read them.
set -euo pipefail
tests_binary="$1"
checker="$2"
dump="$(mktemp -d)"
trap 'rm -rf "$dump"' EXIT

VELMORA_MIDI_DUMP_DIR="$dump" "$tests_binary" --gtest_filter='NoteEngineMpe.*' >/dev/null
/usr/bin/python3 "$checker" "$dump"
