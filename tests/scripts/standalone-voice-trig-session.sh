# The TRIG page of "Voice / Input Settings" with sounds played into the Standalone's JACK inputs, for the journeys
# that teach voice sounds (sourced after standalone-x-session.sh, jack-capture.sh and standalone-voice-session.sh,
# with a private dummy JACK server running, binary, title, home, scripts and settings set and the script's fail
# defined).
#   make_hits                   sox-made WAVs in $home: kick.wav (120 ms of 60 Hz falling fast) and hat.wav (50 ms of
#                               noise between 1.5 and 4 kHz), each hit in 0.6 s; kicks.wav and hats.wav twelve of
#                               them, soft to hard (each hat noise of its own), after half a second of silence
#   vreport                     the window report of the main window into report (the voice window stays open)
#   sounds_line, trig_line      its voice_sounds and voice_trig lines
make_hits() {
    local v i hit parts
    # The hats are cut from one stretch of noise that sox makes the same on every run (-R), so a run hears the same
    # hats as the last: thirteen cuts of 50 ms, twelve taught and the last played live
    sox -R -n -r 48000 -c 1 -b 16 "$home/noise.wav" synth 0.7 whitenoise vol 0.5 highpass 1500 lowpass 4000 \
        && sox -n -r 48000 -c 1 -b 16 "$home/kick.wav" synth 0.12 sine 60 fade l 0 0.12 0.11 pad 0 0.48 \
        && hat_cut 12 1 "$home/hat.wav" \
        && sox -n -r 48000 -c 1 -b 16 "$home/gap.wav" trim 0 0.5 || return 1
    for hit in kick hat; do
        parts=()
        i=0
        for v in 0.3 0.45 0.6 0.75 0.9 0.35 0.5 0.65 0.8 0.4 0.55 0.7; do
            # Every hat take is noise of its own
            if [ "$hit" = hat ]; then
                hat_cut "$i" "$v" "$home/part-$i.wav" || return 1
            else
                sox -v "$v" "$home/kick.wav" "$home/part-$i.wav" || return 1
            fi
            parts+=("$home/part-$i.wav")
            i=$((i + 1))
        done
        sox "$home/gap.wav" "${parts[@]}" "$home/${hit}s.wav" || return 1
        rm -f "${parts[@]}"
    done
}

# hat_cut N VOLUME WAV: the Nth 50 ms (2,400 samples) of the noise after its first 50 ms, faded out and padded to 0.6 s
hat_cut() {
    sox "$home/noise.wav" "$3" trim "$((($1 + 1) * 2400))s" 2400s fade l 0 0.05 0.045 pad 0 0.55 vol "$2"
}

vreport() {
    w=$main
    report=$(window_report)
    w=$vw
}
sounds_line() { sed -n "s/^voice_sounds //p" <<<"$report"; }
trig_line() { sed -n "s/^voice_trig //p" <<<"$report"; }

# Through the Standalone's test control channel (the control helpers of standalone-x-session.sh and
# standalone-voice-session.sh):
#   control_open_trig           launches the Standalone on JACK with its inputs fed only by the played sounds, the mic
#                               button switching voice input on and opening the voice settings, TRIG with "Sounds
#                               active" on; the pad grid's place from the window report's voice_pad_cells line (the
#                               first pad's cell: grid_left, grid_cell, grid_top in the panel's own coordinates)
#   control_click_page DX DY [NAME=VALUE...]  presses the page DX design lengths right of the grid's left edge (a
#                               negative DX: left of its right edge) and DY under the grid's top, through the panel
#   control_teach WAV           the teach button, then the WAV played into the inputs, waiting until one more sound
#                               holds twelve takes
control_open_trig() {
    control_voice_jack_launch
    control_voice_settings_open
    vpress 370 250 || fail "the TRIG tab took no press"
    vpress 60 286 || fail "Sounds active took no press"
    trig_on() { vreport; grep -q "^voice_sounds active=1 " <<<"$report" && grep -q "^voice_pad_cells pad " <<<"$report"; }
    waits 5 trig_on || fail "the sounds are not active: $(sounds_line)"
    read -r grid_left grid_top grid_cell <<<"$(sed -n "s/^voice_pad_cells pad \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" \
        <<<"$report" | awk "{ print \$1, \$2 + \$4 / 2, \$3 }")"
    [ -n "${grid_cell:-}" ] || fail "the report places no pad grid: $(grep "^voice_pad_cells" <<<"$report")"
    vw=$(voice_window)
}
control_click_page() {
    local at
    at=$(control find id=voice.settings | python3 -c "import json, sys
s = json.load(sys.stdin)['size'][0] / 480.0
left, top, cell = $grid_left, $grid_top - 26 * s, $grid_cell
right = left + 4 * cell + 18 * s
dx, dy = float(sys.argv[1]), float(sys.argv[2])
print(round((left if dx >= 0 else right) + dx * s, 2), round(top + dy * s, 2))" "$1" "$2") || return 1
    control press id=voice.settings x="${at% *}" y="${at#* }" "${@:3}" | grep -q '"pressed": true'
}
control_teach() {
    local seconds before
    # The sounds that hold twelve takes, one more once this one is taught
    taught_count() { sed -n "s/^voice_sounds .* pads=\([^ ]*\).*/\1/p" <<<"$report" | tr "," "\n" | grep -c ":12:"; }
    vreport
    before=$(taught_count)
    control_click_page 23 149 || fail "the teach button took no press"
    jack_play hits "$1"
    seconds=$(soxi -D "$1" | awk "{ print int(\$1 + 5) }")
    twelve() { vreport; [ "$(taught_count)" -gt "$before" ]; }
    waits "$seconds" twelve
    jack_play_stop
}
#   control_page_px DX DY       the point control_click_page presses, in the voice window's pixels
#   control_chip_middles, control_chip_colours   the middle of each take chip ("x y" a line, in the voice window's
#                               pixels) from the grid's place in the report, and the colour there ("r,g,b" each)
control_page_px() {
    control find id=voice.settings | python3 -c "import json, sys
a = json.load(sys.stdin); bx, by, bw, bh = a['in_window']; sw, sh = a['size']; s = sw / 480.0
left, top, cell = $grid_left, $grid_top - 26 * s, $grid_cell
right = left + 4 * cell + 18 * s
dx, dy = float(sys.argv[1]), float(sys.argv[2])
x, y = (left if dx >= 0 else right) + dx * s, top + dy * s
print(round(bx + x * bw / sw), round(by + y * bh / sh))" "$1" "$2"
}
control_chip_middles() {
    control find id=voice.settings | python3 -c "import json, sys
a = json.load(sys.stdin); bx, by, bw, bh = a['in_window']; sw, sh = a['size']; s = sw / 480.0
left, top, cell = $grid_left, $grid_top - 26 * s, $grid_cell
right = left + 4 * cell + 18 * s
x0, q = left + 100 * s, (right - 128 * s - (left + 100 * s)) / 12
for i in range(12):
    print(round(bx + (x0 + i * q + q / 2) * bw / sw), round(by + (top + 149 * s) * bh / sh))"
}
control_chip_colours() {
    local x y
    xwd -silent -id "$vw" >"$home/chips.xwd"
    control_chip_middles | while read -r x y; do
        python3 "$scripts/standalone-picture.py" pixel "$x" "$y" <"$home/chips.xwd" | tr " " ","
    done | tr "\n" " "
}
