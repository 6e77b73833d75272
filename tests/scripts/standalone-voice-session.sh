# Helpers of the voice journeys: the voice settings window and its design coordinates, and, on a private dummy JACK
# server (jack-dummy-server.sh), the launch with the inputs open, a line sung into a playing transport and the guided
# set-up's first takes. A journey script sources this file for voice_calibration_tones; its session body (after
# standalone-x-session.sh, with fail defined) sources it for the rest.

# The four tones of the guided set-up's VOLUME and PITCH takes, in $home: quiet.wav and loud.wav (220 Hz, 4 s),
# low.wav (A2) and high.wav (A4, 6 s each)
voice_calibration_tones() {
    sox -n -r 48000 -c 1 -b 16 "$home/quiet.wav" synth 4 sine 220 vol 0.03 \
        && sox -n -r 48000 -c 1 -b 16 "$home/loud.wav" synth 4 sine 220 vol 0.5 \
        && sox -n -r 48000 -c 1 -b 16 "$home/low.wav" synth 6 sine 110 vol 0.3 \
        && sox -n -r 48000 -c 1 -b 16 "$home/high.wav" synth 6 sine 440 vol 0.3 \
        || { echo "FAIL: sox could not make the tones"; exit 1; }
}

# Nothing but what the journey plays reaches the Standalone's inputs
unplug_inputs() {
    local port source
    for port in $inputs; do
        for source in $(jack_lsp -c "$port" 2>/dev/null | sed -n "s/^ \{1,\}//p"); do
            jack_disconnect "$source" "$port" 2>/dev/null
        done
    done
}

# Design units of the panel (480 wide) as the window's pixels
at() {
    local IFS=,
    python3 -c "s = $vwidth / 480; print(*(round(v * s) for v in ($*,)))"
}

# A click at design X Y (button $3, else the left one)
press() {
    local px py
    read -r px py <<<"$(at "$1" "$2")"
    xdotool mousemove --window "$vw" "$px" "$py" sleep 0.2 click "${3:-1}" sleep 0.4
}

# Through the Standalone's test control channel (the control helpers of standalone-x-session.sh).
# control_voice_jack_launch starts the Standalone on the JACK server, through the channel (its NAME=VALUE arguments
# go into the saved state first, as standalone-state.py set writes them). control_voice_settings_open presses
# the header's mic button (with the button $1, left unless given: the right one always opens the window) and waits
# for the "Voice / Input Settings" panel (id voice.settings). vpress X Y [NAME=VALUE...] presses the panel at the
# design point X, Y (its design is 480 wide), whatever shows there taking the press; vlocal X Y prints the point in
# the panel's own coordinates.
control_voice_jack_launch() {
    control_first_launch
    python3 "$scripts/standalone-jack-audio.py" device "$settings" inputs || fail "the JACK device could not be set"
    [ "$#" = 0 ] || python3 "$scripts/standalone-state.py" set "$settings" "$@" || fail "the state could not be set ($*)"
    json _ '{"pillCalloutDismissed": true}' || fail "settings.json"
    control_launch "$home/standalone.log"
    jack_wait_ports "$title" in || fail "the Standalone opened no JACK input ports"
    unplug_inputs
    main=$w
}
control_voice_settings_open() {
    control_press header.mic button="${1:-left}" || fail "the header's mic button took no press"
    control_wait 10 find id=voice.settings -- showing=true >/dev/null || fail "the mic button opened no voice settings"
}
vlocal() {
    control find id=voice.settings | python3 -c "import json, sys
s = json.load(sys.stdin)['size'][0] / 480.0; print(round(float(sys.argv[1]) * s, 2), round(float(sys.argv[2]) * s, 2))" "$1" "$2"
}
vpress() {
    local at
    at=$(vlocal "$1" "$2") || return 1
    control press id=voice.settings x="${at% *}" y="${at#* }" "${@:3}" | grep -q '"pressed": true'
}
# Presses the item $1 places after the ticked one (the chosen entry of a box's list, as Down keys would reach it) of
# the popup menu that shows, once it shows; false when none is ticked or none lies there within 5 s
control_menu_after_ticked() {
    local text
    text=$(python3 - "$control_socket" "$scripts" "$1" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import standalone_control as c
with c.Control(sys.argv[1]) as control:
    def target():
        items = [x["text"] for x in control.request("list", all=True)["components"] if x.get("menu_item")]
        ticked = [i for i, t in enumerate(items) if control.find(text=t, item=True).get("toggle")]
        n = ticked[0] + int(sys.argv[3]) if ticked else -1
        return items[n] if 0 <= n < len(items) else None
    print(control.wait_until(target, 5) or "")
PY
)
    [ -n "$text" ] && control_menu "$text"
}
# The design point X, Y of the panel in its window's pixels (xdotool --window "$(voice_window)", for a drag), and that
# window
vwindow() {
    control find id=voice.settings | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a['in_window']; sw, sh = a['size']; s = sw / 480.0
print(round(x + float(sys.argv[1]) * s * w / sw), round(y + float(sys.argv[2]) * s * h / sh))" "$1" "$2"
}
voice_window() { xdotool search --onlyvisible --name "^Voice / Input Settings\$" 2>/dev/null | head -n 1; }
# control_play_and_sing: Space to the editor starts the transport and, once the report tells it plays,
# WAV comes into the inputs, played by the JACK client voice-line until jack_play_stop
control_play_and_sing() {
    control type id=editor text= >/dev/null
    control key key=space >/dev/null
    playing() { window_report | grep -q "^header_play .* playing=1"; }
    waits 5 playing || fail "Space did not start the transport"
    jack_play voice-line "$1"
}
# The same with the WAV cued by the transport's first sound: the player (jack_play --cue) hears the Standalone's
# outputs and starts the WAV at the first sample the metronome's click at the play start puts there, so that the
# WAV's sample s reaches the inputs s + one period after that beat; cue_period is the server's period in frames
control_play_and_sing_on_cue() {
    control type id=editor text= >/dev/null
    jack_play voice-line "$1" --cue="$(tr -s " " "," <<<"${ports% }")"
    connected() { grep -q "^playing " "$home/player.log"; }
    waits 5 connected || fail "the player did not connect: $(cat "$home/player.log")"
    control key key=space >/dev/null
    playing() { window_report | grep -q "^header_play .* playing=1"; }
    waits 5 playing || fail "Space did not start the transport"
    cued() { grep -q "^cued " "$home/player.log"; }
    waits 5 cued || fail "no click at the play start cued the sung line: $(cat "$home/player.log")"
    cue_period=$(sed -n "s/^cued //p" "$home/player.log")
}
# guided_volume_and_pitch through the channel, paced by what is played rather than by the clock: each VOLUME take
# records while a sound goes into the inputs once through (two seconds of silence for the room, then the quiet and
# the loud tone) and is stopped then, the report's voice_cal line telling the measurement moved on; each PITCH take
# runs while its tone plays, until the report tells it ended by itself
control_guided_volume_and_pitch() {
    local take y tone want
    cal_progress() { window_report | sed -n "s/^voice_cal .* progress=\([0-9.,]*\) .*/\1/p" | cut -d , -f "$1"; }
    reached() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1] or 0) >= float(sys.argv[2]) - 0.01 else 1)" \
        "$(cal_progress "$1")" "$2"; }
    [ -f "$home/room.wav" ] || sox -n -r 48000 -c 1 -b 16 "$home/room.wav" trim 0 2 || fail "sox made no silence"
    vpress 240 289 || fail "START GUIDED SETUP took no press"
    guided() { window_report | grep -q "^voice_cal .* guided=1 "; }
    waits 5 guided || fail "START GUIDED SETUP started no guided set-up"
    for take in "423 room 0.33" "453 quiet 0.66" "483 loud 1.00"; do
        read -r y tone want <<<"$take"
        vpress 58 "$y" || fail "the VOLUME take's record button took no press"
        jack_play tone "$home/$tone.wav"
        jack_play_played 10 || fail "the $tone sound did not play through"
        vpress 58 "$y" || fail "the VOLUME take's record button took no second press"
        jack_play_stop
        waits 5 reached 1 "$want" || fail "the VOLUME take of the $tone sound left the progress at $(cal_progress 1)"
    done
    capture_is() { window_report | grep -q "^voice_cal .* capture=$1 "; }
    for take in "low 457" "high 487"; do
        read -r tone y <<<"$take"
        vpress 58 "$y" || fail "the PITCH take's record button took no press"
        waits 5 capture_is 1 || fail "the PITCH take of the $tone tone did not start"
        jack_play tone "$home/$tone.wav"
        waits 10 capture_is -1 || fail "the PITCH take of the $tone tone did not end by itself"
        jack_play_stop
    done
}
