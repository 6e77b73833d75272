#!/usr/bin/env bash
# A musician's files in the Standalone under a virtual X server with openbox, driven through its test control
# channel, in one launch on three notes played by the built-in synth (C4 at beat 0, E4 at beat 1, G4 from beat 2 for
# two beats), read back by python3-mido, sox and the state saved on quit. The window report places the Export panel's
# tabs and buttons; the audio result card (export.result) holds its Save As.
# 1. File > "Save Scrivet As..." writes Music/Song.vl, a Scrivet that names itself and holds the three notes.
# 2. File > "Export..." opens the Export panel on its MIDI page; its export button closes it, and the chooser writes
#    Song.mid, whose notes python3-mido reads at the notes' pitches, ticks and lengths.
# 3. File > "Export..." again, on its AUDIO page the render button renders the song through the built-in synth; the
#    result card's Save As and the chooser write Song.wav, which sox reads: a stereo WAV of the song's four bars or more, sounding while the
#    notes play and silent once they and their release are over.
# 4. File > Import > "MIDI / MPE..." of a MIDI file of two notes (D5 at beat 2, E5 at beat 4) asks before it
#    replaces the three notes; its red Replace does, and "Save Scrivet As..." writes Imported.vl with the two notes.
# 5. File > "Open Scrivet..." of Song.vl, its question answered with Return, brings the three notes back: the state
#    saved on quitting holds them. The header's Playlist button shows after the open, and its press shows or hides
#    the playlist (the report's playlist_view).
# Usage: standalone-files-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox python3 sox soxi

standalone_journey 200 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
music="$home/Music"
mkdir -p "$music"

control_first_launch
state put "$settings" 1:60:0:1 2:64:1:1 3:67:2:2 || fail "the saved state takes no notes"
state set "$settings" useBuiltInSynth=1 editorW=1400 editorH=850 || fail "could not choose the built-in synth"
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true}'

# Two notes at 120 BPM, beats 2 to 3 and 4 to 5
/usr/bin/python3 - "$home/Riff.mid" <<EOF || fail "python3-mido could not write the MIDI file"
import sys, mido
song = mido.MidiFile(ticks_per_beat=480)
track = mido.MidiTrack()
song.tracks.append(track)
track.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(120), time=0))
for pitch, wait in ((74, 960), (76, 480)):
    track.append(mido.Message("note_on", note=pitch, velocity=100, time=wait))
    track.append(mido.Message("note_off", note=pitch, velocity=0, time=480))
song.save(sys.argv[1])
EOF

# The render goes to the system's temporary folder: the home's own
export TMPDIR="$home/tmp"
mkdir -p "$TMPDIR"
control_launch "$home/files.log"
# A press at the point $1, $2 of the window (the report's coordinates: the UI scale is 100 %)
press_at() { control_press_in_window editor "$1" "$2" || fail "the window took no press at $1, $2"; }
# The File menu's items $@ (an item with a submenu opens it), once the File button opened the menu
file_menu() { control_press header.file && control_menu "$@"; }
# The middle of the rectangle that follows the word $2 on the report line $1 ("x,y wxh")
middle_of() {
    sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" \
        | awk '$3 > 0 && $4 > 0 { print int($1 + $3 / 2), int($2 + $4 / 2) }'
}
export_line() { window_report | grep "^roll_export "; }
# Waits up to $1 seconds for a check that reads the window report
polls() { waits "$@"; }
notes_of() { state notes "$1" | cut -d " " -f 2- | tr "\n" ";"; }
saved_as() { [ -f "$1" ]; }

# 1. Save Scrivet As...
file_menu "Save Scrivet As..." || fail "the File menu did not open for Save Scrivet As..."
control_answer_chooser_path "Save Scrivet" "$music/Song.vl"
waits 10 saved_as "$music/Song.vl" || fail "Save Scrivet As wrote no $music/Song.vl: $(find "$home" -name "*.vl")"
mapfile -t facts < <(state attrs "$music/Song.vl" displayName scrivetPath)
[ "${facts[0]-}" = "Song" ] && [ "${facts[1]-}" = "$music/Song.vl" ] \
    || fail "Song.vl names \"${facts[0]-}\" at \"${facts[1]-}\", not itself"
[ "$(notes_of "$music/Song.vl")" = "60 0 1;64 1 1;67 2 2;" ] \
    || fail "Song.vl holds the notes $(notes_of "$music/Song.vl")"
echo "1. saved $music/Song.vl with its three notes"

# 2. Export... on its MIDI page, the export button
file_menu "Export..." || fail "the File menu did not open for Export..."
line=
panel_open() { line=$(export_line); grep -q "^roll_export open=1" <<<"$line"; }
polls 4 panel_open || fail "File > Export... opened no Export panel: $line"
echo "$line"
read -r mx my <<<"$(middle_of "$line" midi)"
[ -n "${my:-}" ] || fail "the report places no MIDI tab: $line"
press_at "$mx" "$my"
on_midi_page() { line=$(export_line); grep -q "^roll_export open=1 page=0" <<<"$line" && [ -n "$(middle_of "$line" export)" ]; }
polls 4 on_midi_page || fail "the Export panel shows no MIDI page with its export button: $line"
read -r ex ey <<<"$(middle_of "$line" export)"
press_at "$ex" "$ey"
# The chooser's title names the export's format: "Export MIDI File (...)"
midi_chooser=
midi_chooser_shown() {
    midi_chooser=$(control list all=true | python3 -c "import json, sys
print(next((c['text'] for c in json.load(sys.stdin)['components'] if c.get('text', '').startswith('Export MIDI File (')), ''))")
    [ -n "$midi_chooser" ]
}
waits 10 midi_chooser_shown || fail "the export button opened no Export MIDI File chooser"
control_answer_chooser_path "$midi_chooser" "$music/Song.mid"
waits 10 saved_as "$music/Song.mid" || fail "the export wrote no $music/Song.mid"
/usr/bin/python3 - "$music/Song.mid" <<"PY" || fail "python3-mido does not read the three notes in Song.mid"
import sys, mido
song = mido.MidiFile(sys.argv[1])
ticks, now, starts, ends = song.ticks_per_beat, {}, [], []
for track in song.tracks:
    t = 0
    for message in track:
        t += message.time
        if message.type == "note_on" and message.velocity > 0:
            now[(message.channel, message.note)] = t
            starts.append((t, message.note))
        elif message.type in ("note_off", "note_on") and (message.channel, message.note) in now:
            ends.append((now.pop((message.channel, message.note)), message.note, t))
starts.sort()
print("note-ons (tick, pitch):", starts, "at", ticks, "ticks a beat")
assert [(round(t / ticks, 3), n) for t, n in starts] == [(0.0, 60), (1.0, 64), (2.0, 67)], starts
lengths = sorted((n, round((e - s) / ticks, 2)) for s, n, e in ends)
print("lengths in beats:", lengths)
assert lengths == [(60, 1.0), (64, 1.0), (67, 2.0)], lengths
PY
echo "2. exported $music/Song.mid"

# 3. The AUDIO page's render, and the result card's Save As (the export button closed the panel)
file_menu "Export..." || fail "the File menu did not open for Export... again"
polls 4 panel_open || fail "File > Export... opened no Export panel again: $line"
read -r ax ay <<<"$(middle_of "$line" audio)"
press_at "$ax" "$ay"
on_audio_page() { line=$(export_line); grep -q "^roll_export open=1 page=1" <<<"$line" && [ -n "$(middle_of "$line" render)" ]; }
polls 4 on_audio_page || fail "the Export panel shows no AUDIO page with its render button: $line"
grep -q "can_render=1" <<<"$line" || fail "the AUDIO page says the built-in synth cannot render: $line"
read -r rx ry <<<"$(middle_of "$line" render)"
press_at "$rx" "$ry"
# The progress card and then the result card cover the whole window: the render is done once the result card shows,
# its file in the temporary folder
control_wait 60 find id=export.result -- showing=true >/dev/null || fail "the render showed no result card"
rendered_file() { find "$TMPDIR/Velmora_AudioExport" -name "*.wav" -size +10k 2>/dev/null | head -n 1; }
[ -n "$(rendered_file)" ] || fail "the render button wrote no file into $TMPDIR/Velmora_AudioExport"
# The result card's Save As: the left half of its lowest 28 px (the card's content is 380 x 190)
control press id=export.result x=93 y=176 | grep -q '"pressed": true' || fail "the result card took no press"
control_answer_chooser_path "Save Audio As" "$music/Song.wav"
waits 10 saved_as "$music/Song.wav" || fail "Save As wrote no $music/Song.wav: $(find "$home" -name "*.wav")"
channels=$(soxi -c "$music/Song.wav"); seconds=$(soxi -D "$music/Song.wav")
echo "Song.wav: $channels channels, $seconds s at $(soxi -r "$music/Song.wav") Hz"
[ "$channels" = 2 ] || fail "Song.wav has $channels channels"
awk -v s="$seconds" 'BEGIN { exit !(s >= 8.0 && s <= 20.0) }' || fail "Song.wav lasts $seconds s, not the four bars and a tail"
level() { sox "$music/Song.wav" -n trim "$1" "$2" stat 2>&1 | sed -n "s/^$3 amplitude: *//p"; }
during=$(level 0.1 1.8 "RMS    "); after=$(level 6.0 1.5 "Maximum")
echo "RMS while the notes play: $during; peak from 6 s on: $after"
awk -v d="$during" -v a="$after" 'BEGIN { exit !(d > 0.005 && a < 0.01) }' \
    || fail "Song.wav does not sound while the notes play and stop after them (RMS $during, peak after $after)"
echo "3. rendered and saved $music/Song.wav"
# Escape closes the result card (the render button closed the panel): the File menu opens again
# (a press on the card between its drag area and its buttons gives the window back the keys the chooser had)
control press id=export.result x=190 y=140 >/dev/null
control key key=Escape >/dev/null
control_wait 5 find id=export.result -- "showing!=true" >/dev/null || fail "Escape left the result card open"
panel_closed() { grep -q "^roll_export open=0" <<<"$(export_line)"; }
polls 2 panel_closed || fail "the Export panel stayed open"

# 4. Import > MIDI / MPE..., which asks before it replaces the three notes
file_menu "Import" "MIDI / MPE..." || fail "the File menu did not open for Import"
control_answer_chooser_path "Import MIDI / MPE File" "$home/Riff.mid"
control_wait 10 find text="Import Riff.mid?" -- showing=true >/dev/null \
    || fail "the import replaced the notes without asking: $(notes_of "$settings")"
control_press text=Replace || fail "the question shows no Replace"
control_wait 10 find text="Import Riff.mid?" -- "showing!=true" >/dev/null || fail "Replace did not close the question"
file_menu "Save Scrivet As..." || fail "the File menu did not open for Save Scrivet As... after the import"
control_answer_chooser_path "Save Scrivet" "$music/Imported.vl"
waits 10 saved_as "$music/Imported.vl" || fail "Save Scrivet As wrote no $music/Imported.vl"
[ "$(notes_of "$music/Imported.vl")" = "74 2 1;76 4 1;" ] \
    || fail "after the import Imported.vl holds the notes $(notes_of "$music/Imported.vl")"
echo "4. imported Riff.mid and saved $music/Imported.vl with its two notes"

# 5. Open Scrivet... of Song.vl
control_open_scrivet "$music/Song.vl"
# The header's Playlist button shows after the open, and a press on it shows or hides the playlist
control_wait 5 find id=header.playlist -- showing=true >/dev/null || fail "the Playlist button is gone after opening Song.vl"
playlist_shown() { window_report | sed -n "s/^playlist_view shown=\([01]\) .*/\1/p"; }
shown_before=$(playlist_shown)
shown_is() { [ "$(playlist_shown)" = "$1" ]; }
control_press header.playlist || fail "the Playlist button took no press after opening Song.vl"
polls 4 shown_is "$((1 - ${shown_before:-0}))" || fail "the Playlist button did not show or hide the playlist after opening Song.vl"
control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
[ "$(notes_of "$settings")" = "60 0 1;64 1 1;67 2 2;" ] \
    || fail "after opening Song.vl the saved state holds the notes $(notes_of "$settings")"
echo "5. opened $music/Song.vl: its three notes are back"
echo "PASS: save, MIDI export, audio export, import and open"
JOURNEY
