#!/usr/bin/env bash
# The menus and file choosers of the Sound page's built-in synth, sampler and SoundFont panels in the Standalone under
# a virtual X server with openbox, driven through its test control channel (presses where the report places the
# controls, the menus' items by their text, the choosers through control_answer_chooser_path) and read back through
# the window report and the state saved on quit.
# 1. Synth: a right-click on CUTOFF, "Modulate by" > "Pressure" adds a Pressure route to Cutoff at 50 %; the route's
#    "Invert depth" makes it -50 %; its "Remove" takes it away.
# 2. Sampler: LOAD opens "Load Sample", which is given a sox-made WAV (a 440 Hz tone: its root is read as A4); ROOT's "Octave 5" submenu's fifth item makes
#    E4 (64) the root; the saved state names the sample and the root.
# 3. SoundFont: LOAD opens "Load SoundFont"; a text file gives the error line "Could not load: ..." and loads nothing;
#    Debian's TimGM6mb.sf2 loads with its presets and clears the line; the gear's "Unload SoundFont" unloads it.
# The controls' places come from the report's builtin_* lines.
# Usage: standalone-panel-menus-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"
font=/usr/share/sounds/sf2/TimGM6mb.sf2

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool wmctrl openbox xwd xclip python3 sox
[ -f "$font" ] || { echo "missing $font (the timgm6mb-soundfont package)"; exit 1; }

standalone_journey 300 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; exit 1; }
font=/usr/share/sounds/sf2/TimGM6mb.sf2

state() { python3 "$scripts/standalone-state.py" attrs "$settings" "$@"; }
# The pointer onto the status bar, off the menus, so that only the keys move a menu's highlight
park() { control hover id=status_bar x=40 y=2 >/dev/null; }
# The centre of the "X,Y WxH" area after "$2 at " on the report line starting "$1 " (right after "$1 " when $2 is
# empty)
centre_of() {
    local lead="^$1 "
    [ -n "$2" ] && lead="^$1 .*$2 at "
    sed -n "s/$lead\([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" | head -n 1 \
        | awk '{ print int($1 + $3 / 2), int($2 + $4 / 2) }'
}
# Waits up to 10 s (or $3 x 2 s) until the report's line starting "$1" matches the pattern $2; report holds it
report_until() {
    if control_wait $((${3:-5} * 2)) report -- "text=~^$1 .*$2" >/dev/null; then
        report=$(window_report)
        return 0
    fi
    report=$(window_report)
    echo "the report's $1 lines: $(grep "^$1" <<<"$report" | tr '\n' '|')"
    return 1
}
# Waits until more than $1 menu items show
more_items() { control_wait 5 list all=true -- "components=~(?:'menu_item': True[\\s\\S]*){$(($1 + 1))}" >/dev/null; }
no_menu() { control_wait 5 list all=true -- "components=~\\A(?![\\s\\S]*'menu_item': True)" >/dev/null; }
# Opens a menu with a press of button $3 (left or right) at ($1, $2) of the window, then picks the items that follow
# by their text (one with a submenu opens it; "#N" the Nth item that shows); true once the menu is gone
menu_at() {
    local x="$1" y="$2" button="$3" item
    shift 3
    control_press_in_window editor "$x" "$y" button="$button" || return 1
    more_items 0 || return 1
    park
    for item in "$@"; do
        if [[ "$item" == "#"* ]]; then control_menu_nth "${item#\#}" || return 1; else control_menu "$item" || return 1; fi
    done
    no_menu
}
# Starts a session on the Sound page and waits until the report shows the panel $1 (synth, sampler, soundfont); while
# the instrument browser shows instead, its engine strip's tile $2 (0 Synth, 1 Sampler, 2 SF2) picks the instrument
launch_on() {
    local tile
    control_launch "$home/standalone.log"
    # The page switch in the header takes the window to the Sound page
    control_press header.page || fail "the page switch took no press"
    park
    control_wait 10 report -- "text=~^(builtin_$1 shown=1|engine_strip_tile $2 )" >/dev/null
    for _ in 1 2 3; do
        report=$(window_report)
        grep -q "^builtin_$1 shown=1" <<<"$report" && break
        read -r tile <<<"$(centre_of "engine_strip_tile $2" "")"
        if [ -n "$tile" ]; then
            echo "the instrument browser shows: its tile $2 at $tile"
            control_press_in_window editor $tile || fail "the tile $2 took no press"
            park
            control_wait 10 report -- "text=~^builtin_$1 shown=1" >/dev/null
        fi
    done
    grep -q "^builtin_$1 shown=1" <<<"$report" || fail "the Sound page shows no $1 panel"
    echo "the $1 panel shows"
}

# Back to the roll (the next launch opens the page the last one showed), then quit
leave() {
    control_press header.page || fail "the page switch took no press"
    control_wait 10 find id=roll -- showing=true >/dev/null || fail "the page switch did not go back to the roll"
    control_quit || fail "the Standalone did not quit cleanly"
}

control_first_launch
sox -n -r 48000 -c 1 "$home/tone.wav" synth 1 sine 440 vol 0.5 || fail "sox made no tone"
echo "These words are a text file, not a SoundFont." >"$home/notes.txt"

# 1. The synth's modulation menu
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=1 useSamplerMode=0 useSoundFontMode=0 \
    editorW=1400 editorH=850 || fail "the state could not be written"
launch_on synth 0
grep -q "^builtin_synth .*routes=0" <<<"$report" || fail "a fresh synth has routes: $(grep "^builtin_synth" <<<"$report")"
read -r kx ky <<<"$(centre_of builtin_synth_knob Cutoff)"
[ -n "${ky:-}" ] || fail "the report places no CUTOFF knob: $(grep "^builtin_synth" <<<"$report" | tr '\n' '|')"
echo "CUTOFF at $kx,$ky"

# The knob's menu: a disabled line, then "Modulate by", whose sixth source is Pressure
menu_at "$kx" "$ky" right "Modulate by" Pressure || fail "CUTOFF opened no modulation menu"
report_until builtin_synth_route "source=5 target=0 depth=0.5000 bipolar=0 enabled=1" \
    || fail "Modulate by > Pressure made no Pressure route to Cutoff at 50 %"
echo "Modulate by > Pressure added the route"

# The route's submenu, named by its source and depth: Enabled, Bipolar, Invert depth, ...
menu_at "$kx" "$ky" right "Pressure  (50%)" "Invert depth" || fail "CUTOFF opened no modulation menu"
report_until builtin_synth_route "source=5 target=0 depth=-0.5000" || fail "Invert depth did not make the depth -50 %"
echo "Invert depth made it -50 %"

# ... and "Remove" last, after the separator
menu_at "$kx" "$ky" right "Pressure  (-50%)" Remove || fail "CUTOFF opened no modulation menu"
report_until builtin_synth "routes=0" || fail "Remove left the route"
echo "Remove took the route away"
leave

# 2. The sampler's LOAD and ROOT
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=1 useSamplerMode=1 useSoundFontMode=0 || fail "the state could not be written"
launch_on sampler 1
read -r lx ly <<<"$(centre_of builtin_sampler load)"
[ -n "${ly:-}" ] || fail "the report places no sampler LOAD: $(grep "^builtin_sampler" <<<"$report")"
grep -q "^builtin_sampler .*loaded=0" <<<"$report" || fail "the sampler holds a sample before LOAD"
control_press_in_window editor "$lx" "$ly" || fail "LOAD took no press"
control_answer_chooser_path "Load Sample" "$home/tone.wav"
report_until builtin_sampler "loaded=1" || fail "LOAD did not load $home/tone.wav"
echo "LOAD loaded the tone: $(grep "^builtin_sampler" <<<"$report")"

read -r rx ry <<<"$(centre_of builtin_sampler root_box)"
# "Octave 5" holds notes 60 to 71 (named for the middle C setting): its fifth item, E, is 64
octave5_e() {
    control_wait 5 list all=true -- "components=~'text': 'E-?\d+'" | python3 -c "import json, re, sys
items = [c['text'] for c in json.load(sys.stdin).get('components', []) if c.get('menu_item') and re.fullmatch(r'E-?\d+', c['text'])]
print(items[0] if items else '')"
}
control_press_in_window editor "$rx" "$ry" || fail "ROOT took no press"
more_items 0 || fail "ROOT opened no note menu"
park
control_menu "Octave 5" || fail "the note menu has no Octave 5"
e=$(octave5_e)
[ -n "$e" ] && control_menu "$e" && no_menu || fail "ROOT's Octave 5 shows no E to pick" || fail "ROOT opened no note menu"
report_until builtin_sampler "root=64" || fail "the note menu's Octave 5, fifth item did not make 64 the root"
echo "ROOT picked E4"
leave
mapfile -t saved < <(state bisSmpFile bisSmpRoot)
echo "saved sample ${saved[0]-}, root ${saved[1]-}"
[ "${saved[0]-}" = "$home/tone.wav" ] && [ "${saved[1]-}" = 64 ] \
    || fail "the state holds sample \"${saved[0]-}\" and root ${saved[1]-}, not $home/tone.wav and 64"

# 3. The SoundFont player's LOAD and gear
python3 "$scripts/standalone-state.py" set "$settings" useBuiltInSynth=1 useSamplerMode=0 useSoundFontMode=1 || fail "the state could not be written"
launch_on soundfont 2
read -r lx ly <<<"$(centre_of builtin_soundfont load)"
[ -n "${ly:-}" ] || fail "the report places no SoundFont LOAD: $(grep "^builtin_soundfont" <<<"$report")"
control_press_in_window editor "$lx" "$ly" || fail "LOAD took no press"
control_answer_chooser_path "Load SoundFont" "$home/notes.txt"
report_until builtin_soundfont_error "Could not load: " || fail "the text file gave no \"Could not load: \" line"
grep -q "^builtin_soundfont .*loaded=0" <<<"$report" || fail "the text file loaded a font"
echo "the text file: $(sed -n "s/^builtin_soundfont_error //p" <<<"$report")"

control_press_in_window editor "$lx" "$ly" || fail "LOAD took no press"
control_answer_chooser_path "Load SoundFont" "$font"
report_until builtin_soundfont "loaded=1" 8 || fail "LOAD did not load $font"
presets=$(sed -n "s/^builtin_soundfont .*presets=\([0-9]*\).*/\1/p" <<<"$report")
[ "${presets:-0}" -gt 100 ] || fail "TimGM6mb.sf2 shows ${presets:-no} presets"
report_until builtin_soundfont_error "-" || true
grep -q "^builtin_soundfont_error -$" <<<"$report" || fail "the error line stayed: $(grep "^builtin_soundfont_error" <<<"$report")"
echo "TimGM6mb.sf2 loaded with $presets presets, the error line cleared"

# The gear stands at canvas 922, 10 (22 x 22); LOAD at 12, 9 (55 x 24) gives the canvas's place and scale
read -r px py pw ph <<<"$(sed -n "s/^builtin_soundfont .*load at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")"
read -r gx gy <<<"$(python3 -c "s = $pw / 55.0; print(round($px + (933 - 12) * s), round($py + (21 - 9) * s))")"
menu_at "$gx" "$gy" left "Unload SoundFont" || fail "the gear opened no menu"
report_until builtin_soundfont "loaded=0" || fail "Unload SoundFont left the font loaded"
echo "Unload SoundFont unloaded it"
leave
echo "PASS"
JOURNEY
