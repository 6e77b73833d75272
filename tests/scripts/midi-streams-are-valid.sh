#!/usr/bin/env bash
# Captures MIDI streams as files and has python3-mido read them: the note engine's own streams and, when the
# hosting test binaries are given, the streams captured through the built VST3.
# Arguments: the note engine's test binary, the checker, the hosting test binaries (none or more).
set -euo pipefail
tests_binary="$1"
checker="$2"
hosting_binaries=("${@:3}")
dump="$(mktemp -d)"
trap 'rm -rf "$dump"' EXIT

VELMORA_MIDI_DUMP_DIR="$dump" "$tests_binary" --gtest_filter='NoteEngineMpe.*' >/dev/null

if [[ ${#hosting_binaries[@]} -gt 0 ]]; then
    for hosting_binary in "${hosting_binaries[@]}"; do
        VELMORA_MIDI_DUMP_DIR="$dump" "$hosting_binary" --gtest_filter='MidiStreamHosting.*:VoiceBusHosting.TheTracker*' >/dev/null
    done

    if ! compgen -G "$dump/vst3-midi-stream-*.mid" >/dev/null; then
        echo "no MIDI files from the hosting tests"
        exit 1
    fi
fi

/usr/bin/python3 "$checker" "$dump"
