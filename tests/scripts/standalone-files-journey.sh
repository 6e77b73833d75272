#!/usr/bin/env bash
# A musician's files in the Standalone under a virtual X server with openbox, driven with xdotool, in one launch on
# three notes played by the built-in synth (C4 at beat 0, E4 at beat 1, G4 from beat 2 for two beats), read back by
# python3-mido, sox and the state saved on quit. The window report (File > Help > Copy Window Report) places the
# Export panel's tabs and buttons and the audio result card's Save As.
# 1. File > "Save Scrivet As..." writes Music/Song.vl, a Scrivet that names itself and holds the three notes.
# 2. File > "Export..." opens the Export panel on its MIDI page; its export button closes it, and the chooser writes
#    Song.mid, whose notes python3-mido reads at the notes' pitches, ticks and lengths.
# 3. File > "Export..." again, on its AUDIO page the render button renders the song through the built-in synth; the
#    result card's Save As and the chooser write Song.wav, which sox reads: a stereo WAV of the song's four bars or more, sounding while the
#    notes play and silent once they and their release are over.
# 4. File > Import > "MIDI / MPE..." of a MIDI file of two notes (D5 at beat 2, E5 at beat 4) asks before it
#    replaces the three notes; its red Replace does, and "Save Scrivet As..." writes Imported.vl with the two notes.
# 5. File > "Open Scrivet..." of Song.vl, its question answered with Return, brings the three notes back: the state
#    saved on quitting holds them.
# Usage: standalone-files-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3 sox soxi

standalone_journey 200 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
state() { python3 "$scripts/standalone-state.py" "$@"; }
music="$home/Music"
mkdir -p "$music"

first_launch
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
launch_window "$home/files.log"
# The File button at a UI scale of 100 %
file_button_x=256; file_button_y=23
press_at() { xdotool mousemove --window "$w" "$1" "$2" sleep 0.3 mousedown 1 sleep 0.1 mouseup 1; }
# The middle of the rectangle that follows the word $2 on the report line $1 ("x,y wxh")
middle_of() {
    sed -n "s/.* $2 \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$1" \
        | awk '$3 > 0 && $4 > 0 { print int($1 + $3 / 2), int($2 + $4 / 2) }'
}
export_line() { window_report | grep "^roll_export "; }
# Tries a check that reads the window report up to $1 times
polls() {
    local tries="$1"
    shift
    for _ in $(seq 1 "$tries"); do "$@" && return 0; done
    return 1
}
notes_of() { state notes "$1" | cut -d " " -f 2- | tr "\n" ";"; }
saved_as() { [ -f "$1" ]; }

# 1. Save Scrivet As...
file_menu_keys Down Down Down Down Down Return || fail "the File menu did not open for Save Scrivet As..."
answer_chooser_path "Save Scrivet" "$music/Song.vl"
waits 10 saved_as "$music/Song.vl" || fail "Save Scrivet As wrote no $music/Song.vl: $(find "$home" -name "*.vl")"
mapfile -t facts < <(state attrs "$music/Song.vl" displayName scrivetPath)
[ "${facts[0]-}" = "Song" ] && [ "${facts[1]-}" = "$music/Song.vl" ] \
    || fail "Song.vl names \"${facts[0]-}\" at \"${facts[1]-}\", not itself"
[ "$(notes_of "$music/Song.vl")" = "60 0 1;64 1 1;67 2 2;" ] \
    || fail "Song.vl holds the notes $(notes_of "$music/Song.vl")"
echo "1. saved $music/Song.vl with its three notes"

# 2. Export... on its MIDI page, the export button
file_menu_keys Down Down Down Down Down Down Down Down Down Down Return || fail "the File menu did not open for Export..."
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
midi_chooser_shown() { midi_chooser=$(xdotool search --onlyvisible --name "^Export MIDI File \(" getwindowname %@ 2>/dev/null | head -n 1); [ -n "$midi_chooser" ]; }
waits 10 midi_chooser_shown || fail "the export button opened no Export MIDI File chooser"
answer_chooser_path "$midi_chooser" "$music/Song.mid"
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
file_menu_keys Down Down Down Down Down Down Down Down Down Down Return \
    || fail "the File menu did not open for Export... again"
polls 4 panel_open || fail "File > Export... opened no Export panel again: $line"
read -r ax ay <<<"$(middle_of "$line" audio)"
press_at "$ax" "$ay"
on_audio_page() { line=$(export_line); grep -q "^roll_export open=1 page=1" <<<"$line" && [ -n "$(middle_of "$line" render)" ]; }
polls 4 on_audio_page || fail "the Export panel shows no AUDIO page with its render button: $line"
grep -q "can_render=1" <<<"$line" || fail "the AUDIO page says the built-in synth cannot render: $line"
read -r rx ry <<<"$(middle_of "$line" render)"
press_at "$rx" "$ry"
# The progress card and then the result card cover the whole window, the File menu's button too (a press there
# would cancel the render or close the card), so the render is followed through its file in the temporary folder:
# it is whole once its size holds still
rendered_file() { find "$TMPDIR/Velmora_AudioExport" -name "*.wav" -size +10k 2>/dev/null | head -n 1; }
render_started() { [ -n "$(rendered_file)" ]; }
waits 30 render_started || fail "the render button wrote no file into $TMPDIR/Velmora_AudioExport"
size=-1
render_done() { local now; now=$(stat -c %s "$(rendered_file)"); [ "$now" = "$size" ] || { size=$now; return 1; }; }
waits 30 render_done || fail "the render's file kept growing"
sleep 1.5
# The result card's Save As: the card's content (380 x 190, its footer's left half) stands in the middle of the
# window under the card's 44 high title row, above its 52 high footer
content_x=$(( 18 + (width - 36 - 380) / 2 )); content_y=$(( 44 + (height - 190 - 96) / 2 ))
press_at $((content_x + 93)) $((content_y + 190 - 14))
answer_chooser_path "Save Audio As" "$music/Song.wav"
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
xdotool key Escape
sleep 0.5
panel_closed() { grep -q "^roll_export open=0" <<<"$(export_line)"; }
polls 2 panel_closed || fail "the result card or the Export panel stayed open"

# 4. Import > MIDI / MPE..., which asks before it replaces the three notes
file_menu_keys Down Down Down Down Down Down Down Down Down Right Return || fail "the File menu did not open for Import"
answer_chooser_path "Import MIDI / MPE File" "$home/Riff.mid"
reds=0
asked() { read -r reds red_x red_y <<<"$(picture red 0 60 "$width" $((height - 60)))"; [ "$reds" -ge 200 ]; }
waits 10 asked || fail "the import replaced the notes without asking (red pixels: $reds)"
press_at "$red_x" "$red_y"
answered() { [ "$(picture red 0 60 "$width" $((height - 60)) | cut -d " " -f 1)" -lt 200 ]; }
waits 10 answered || fail "Replace did not close the question"
sleep 0.5
file_menu_keys Down Down Down Down Down Return || fail "the File menu did not open for Save Scrivet As... after the import"
answer_chooser_path "Save Scrivet" "$music/Imported.vl"
waits 10 saved_as "$music/Imported.vl" || fail "Save Scrivet As wrote no $music/Imported.vl"
[ "$(notes_of "$music/Imported.vl")" = "74 2 1;76 4 1;" ] \
    || fail "after the import Imported.vl holds the notes $(notes_of "$music/Imported.vl")"
echo "4. imported Riff.mid and saved $music/Imported.vl with its two notes"

# 5. Open Scrivet... of Song.vl
file_menu_keys Down Down Return || fail "the File menu did not open for Open Scrivet..."
answer_chooser_path "Open Scrivet" "$music/Song.vl"
sleep 1
# A click on the question's title (centred on the window, 157 px above its middle) gives it the keys
xdotool mousemove --window "$w" $((width / 2)) $((height / 2 - 157)) sleep 0.3 click 1 sleep 0.3
xdotool key Return
titled_song() { [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Song - $title" ]; }
waits 10 titled_song || fail "the window is titled \"$(xdotool getwindowname "$w")\" after opening Song.vl"
sleep 0.5
quit "$w" || fail "Ctrl+Q did not end the Standalone cleanly"
[ "$(notes_of "$settings")" = "60 0 1;64 1 1;67 2 2;" ] \
    || fail "after opening Song.vl the saved state holds the notes $(notes_of "$settings")"
echo "5. opened $music/Song.vl: its three notes are back"
echo "PASS: save, MIDI export, audio export, import and open"
JOURNEY
