#!/usr/bin/env bash
# The Sound page's instruments edited and heard in the Standalone under a virtual X server with openbox, driven through
# its test control channel (the knobs and the fader dragged through it too), in one launch on two notes (C4 from beat 0,
# E4 from beat 2, two beats each). What each one plays is heard through the Export panel's audio render (File > "Export...", its AUDIO page, the render button), whose WAV in the
# temporary folder sox reads. The window report (File > Help > Copy Window Report) places the engine strip's tiles,
# the built-in card's close button, the panels' knobs, the synth browser's Browse... and the mixer's master fader; the
# header's page switch, File button and mixer button are pressed by their ids.
# 1. Synth: the engine strip's Synth tile; WAVE dragged one step up turns the sine into a saw: the share of the
#    render above 1.5 kHz grows from under -30 dB of the whole to over -15 dB.
# 2. Sampler: the card's close button, then the Sampler tile; LOAD takes a sox-made tone; ATTACK dragged up makes the
#    first 0.1 s of the note at least 6 dB quieter than before.
# 3. SoundFont: the SF2 tile renders silence without a font (and says "Export is silent"); LOAD of Debian's
#    TimGM6mb.sf2 makes the notes sound.
# 4. Kit: the Kit tile plays two sox-made pads on the two notes; pad 1's LEVEL dragged down makes its note at least
#    6 dB quieter while pad 2's note stays within 1.5 dB.
# 5. The mixer: the header's mixer button opens the mixer page; its master fader dragged 100 px left (12 dB) makes
#    the kit's second pad at least 8 dB quieter.
# 6. An outside LV2 instrument: the synth menu (the browser's Browse...) lists ZynAddSubFX, the only LV2 plug-in on
#    the LV2 path; picked, it loads, and the render through it plays both notes (sox: RMS over 0.005 in each).
# The MIDI goes out on one channel up to here (ZynAddSubFX plays channel 1 alone, not the member channels of MPE).
# The state saved on quit holds the sampler's tone, ZynAddSubFX and the master gain.
# 8. The saved session opened again in MPE output, the default: ZynAddSubFX, which takes no MPE, is still played on
#    its one channel, and the render through it plays both notes.
# Usage: standalone-sound-page-journey.sh BINARY TITLE
set -uo pipefail
binary="$1"
title="$2"
font=/usr/share/sounds/sf2/TimGM6mb.sf2
zyn=/usr/lib/lv2/ZynAddSubFX.lv2

source "$(dirname "$0")/standalone-preflight.sh"
standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xclip xwd python3 sox soxi
[ -f "$font" ] || { echo "missing $font (the timgm6mb-soundfont package)"; exit 1; }
[ -d "$zyn" ] || { echo "missing $zyn (the zynaddsubfx-lv2 package)"; exit 1; }
# Only ZynAddSubFX on the LV2 path: no other LV2 plug-in of the machine joins the scan
mkdir -p "$home/.lv2"
ln -s "$zyn" "$home/.lv2/ZynAddSubFX.lv2"
export LV2_PATH="$home/.lv2"

standalone_journey 300 standalone-chooser-session.sh <<'JOURNEY'
fail() { echo "FAIL: $*"; [ -n "${w:-}" ] && xwd -root -silent >"${SOUND_PAGE_SHOT:-/dev/null}"; exit 1; }
font=/usr/share/sounds/sf2/TimGM6mb.sf2
state() { python3 "$scripts/standalone-state.py" "$@"; }

control_first_launch
state put "$settings" 1:60:0:2 2:64:2:2 || fail "the saved state takes no notes"
sox -n -r 48000 -c 1 "$home/tone.wav" synth 3 sawtooth 262 vol 0.5 || fail "sox made no tone"
sox -n -r 48000 -c 1 "$home/low.wav" synth 0.8 sine 110 vol 0.6 || fail "sox made no first pad sound"
sox -n -r 48000 -c 1 "$home/high.wav" synth 0.8 sine 330 vol 0.6 || fail "sox made no second pad sound"
state kit "$settings" "0:name=Low:note=60:file=$home/low.wav" "1:name=High:note=64:file=$home/high.wav" \
    || fail "the state takes no kit"
state set "$settings" useBuiltInSynth=1 useSamplerMode=0 useSoundFontMode=0 useKitMode=0 midiOutputMode=1 editorW=1400 editorH=850 \
    || fail "could not choose the built-in synth"
json _ '{"uiScale": 100, "uiScaleChosen": true, "viewTipDismissed": true, "pillCalloutDismissed": true, "showSynthQuickStart": false, "mixerPanelOpen": false, "mixerPanelX": 200, "mixerPanelY": 100}'

# The render goes to the system's temporary folder: the home's own
export TMPDIR="$home/tmp"
renders="$TMPDIR/Velmora_AudioExport"
mkdir -p "$TMPDIR"
control_launch "$home/sound.log"

# The pointer off the window's controls after a drag: onto the status bar
park() { control hover id=status_bar >/dev/null; }
# A press at ($1, $2) of the window (a place the report gives): what lies under it takes it
press_at() { control_press_in_window editor "$1" "$2" || fail "the window took no press at $1, $2"; }
# The middle of the "x,y wxh" area after "$2 " on the report line starting "$1 " (right after "$1 " when $2 is empty)
middle_of() {
    local lead="^$1 .*$2 "
    [ -n "$2" ] || lead="^$1 "
    sed -n "s/$lead\([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report" | head -n 1 \
        | awk '$3 > 0 && $4 > 0 { print int($1 + $3 / 2), int($2 + $4 / 2) }'
}
# Reads the report until it holds a line matching $1 (at most $2 readings, 4 when not given); the first at once
report_until() {
    local when=now
    rounds_sound_page_journey_1=$(report_time ${2:-4})
    while report_round "$rounds_sound_page_journey_1"; do
        report=$(window_report $when)
        grep -q "$1" <<<"$report" && return 0
        when=
    done
    echo "the report's last lines: $(tail -n 12 <<<"$report" | tr '\n' '|')"
    return 1
}
# Whether the report (one that answers) holds no line matching $1
report_lacks() {
    report=$(window_report)
    [ -n "$report" ] && ! grep -q "$1" <<<"$report"
}
# A vertical drag of $3 px (up when negative) from ($1, $2) of the window, in ten steps, through the channel
drag_by() {
    control_drag_in_window editor "$1" "$2" "$1" $(($2 + $3)) steps=10 || fail "the window took no drag at $1, $2"
    park
}
# The page switch in the header takes the window from one page to the other: the roll shows on the roll page alone
roll_shows() { control_wait "$1" find id=roll -- "showing=$2" >/dev/null; }
to_page() {
    local roll=false
    [ "$1" = roll ] && roll=true
    roll_shows 0 "$roll" && return 0
    # A press on the page switch while a card of the roll was going may be lost: the switch is pressed again
    for _ in 1 2; do
        control_press header.page || fail "the page switch took no press"
        roll_shows 5 "$roll" && return 0
    done
    fail "the page switch did not bring the $1 page"
}
rendered_file() { find "$renders" -name "Velmora_render_*.wav" 2>/dev/null | head -n 1; }
render_written() { [ -n "$(rendered_file)" ]; }
# Renders the song through what plays now into $home/$1.wav: the Export panel's AUDIO page and its render button on
# the roll; the result card that follows goes with Escape (and the alert "Export is silent" before it, when $2 says
# the render is silent)
render_as() {
    rm -rf "$renders"
    to_page roll
    control_press header.file || fail "the File button took no press"
    control_menu "Export..." || fail "the File menu offers no Export..."
    report_until "^roll_export open=1" || fail "File > Export... opened no Export panel"
    if ! grep -q "^roll_export open=1 page=1" <<<"$report"; then
        read -r ax ay <<<"$(middle_of roll_export audio)"
        [ -n "${ay:-}" ] || fail "the report places no AUDIO tab: $(grep "^roll_export" <<<"$report")"
        press_at "$ax" "$ay"
        report_until "^roll_export open=1 page=1 .* render [0-9-]*,[0-9-]* [1-9]" || fail "the Export panel shows no AUDIO page"
    fi
    grep -q "can_render=1" <<<"$report" || fail "the AUDIO page cannot render $1: $(grep "^roll_export" <<<"$report")"
    read -r rx ry <<<"$(middle_of roll_export render)"
    press_at "$rx" "$ry"
    # The progress card and then the result card cover the window: the render is followed through its file, which
    # takes its name only when whole
    waits 60 render_written || fail "the render of $1 wrote no file into $renders"
    cp "$(rendered_file)" "$home/$1.wav"
    # The result card's Close label closes it
    control_wait 20 find id=house_modal -- showing=true "state.dismiss.2!=0" >/dev/null || fail "the render of $1 showed no result card"
    read -r cx cy < <(control_state_middle house_modal dismiss)
    [ -n "${cy:-}" ] || fail "the result card places no Close label"
    control press id=house_modal x="$cx" y="$cy" >/dev/null || fail "the result card took no press on its Close label"
    control_wait 10 find id=house_modal -- "showing!=true" >/dev/null || fail "Close left the result card of $1 open"
    # The alert under the result card goes with its OK
    if [ "${2:-}" = silent ]; then
        control_press text=OK || fail "the silent render of $1 showed no alert with an OK"
        control_wait 10 find text=OK -- "showing!=true" >/dev/null || fail "OK left the alert of $1 open"
    fi
    echo "rendered $1: $(soxi -D "$home/$1.wav") s"
}
# The "RMS" or "Maximum" ($4) amplitude of $1.wav from $2 s for $3 s, after the sox effects that follow
level() {
    local name="$1" from="$2" span="$3" what="$4"
    shift 4
    sox "$home/$name.wav" -n trim "$from" "$span" "$@" stat 2>&1 | sed -n "s/^$what amplitude: *//p"
}
# Whether $1 holds: a python3 expression of numbers
holds() { python3 -c "import math, sys; sys.exit(0 if ($1) else 1)"; }
db() { python3 -c "import math; print(round(20 * math.log10(max(float('$1'), 1e-9) / max(float('$2'), 1e-9)), 1))"; }

# The built-in card's close button, then the strip's tile $1 (0 Synth, 1 Sampler, 2 SF2, 3 Kit) and its panel
# ($2: the report's line that shows it)
pick_tile() {
    local tile="$1" shows="$2"
    to_page sound
    # A press on the page switch while a card of the roll was going may be lost: the switch is pressed again
    report_until "$shows\|^engine_strip_tile $tile \|^builtin_shell " || fail "the Sound page shows neither the engine strip nor a card"
    grep -q "$shows" <<<"$report" && return 0
    if ! grep -q "^engine_strip_tile $tile " <<<"$report"; then
        read -r cx cy <<<"$(middle_of builtin_shell "close at")"
        [ -n "${cy:-}" ] || fail "the report places no close button on the card: $(grep "^builtin_shell" <<<"$report")"
        press_at "$cx" "$cy"
        report_until "^engine_strip_tile $tile " || fail "the card's close button brought no engine strip back"
    fi
    read -r tx ty <<<"$(middle_of "engine_strip_tile $tile" "")"
    [ -n "${ty:-}" ] || fail "the report places no tile $tile"
    press_at "$tx" "$ty"
    report_until "$shows" || fail "the tile $tile showed no panel ($shows)"
}

# 1. The synth: WAVE one step up
pick_tile 0 "^builtin_synth_state wave=0"
read -r kx ky <<<"$(middle_of "builtin_synth_dial 0" at)"
[ -n "${ky:-}" ] || fail "the report places no WAVE knob"
render_as sine
pick_tile 0 "^builtin_synth_state wave=0"
drag_by "$kx" "$ky" -45
report_until "^builtin_synth_state wave=1" || fail "WAVE dragged up did not turn the sine into a saw"
render_as saw
# How far the part of $1.wav above 1.5 kHz (a steep sinc high-pass) lies under the whole, in dB
share() { db "$(level "$1" 0.1 1.8 "RMS    " sinc 1500)" "$(level "$1" 0.1 1.8 "RMS    ")"; }
sine_share=$(share sine); saw_share=$(share saw)
echo "1. above 1.5 kHz: the sine $sine_share dB, the saw $saw_share dB of the whole"
holds "$sine_share < -30 and $saw_share > -15" || fail "the saw does not sound brighter than the sine ($sine_share dB, $saw_share dB)"

# 2. The sampler: LOAD a tone, then ATTACK up
pick_tile 1 "^builtin_sampler shown=1"
read -r lx ly <<<"$(middle_of builtin_sampler "load at")"
[ -n "${ly:-}" ] || fail "the report places no sampler LOAD: $(grep "^builtin_sampler" <<<"$report")"
press_at "$lx" "$ly"
control_answer_chooser_path "Load Sample" "$home/tone.wav"
report_until "^builtin_sampler shown=1 loaded=1" || fail "LOAD did not load $home/tone.wav"
render_as sharp
pick_tile 1 "^builtin_sampler_state "
read -r kx ky <<<"$(middle_of "builtin_sampler_knob 10" at)"
[ -n "${ky:-}" ] || fail "the report places no sampler ATTACK knob"
before=$(sed -n "s/^builtin_sampler_state attack=//p" <<<"$report")
drag_by "$kx" "$ky" -150
report_until "^builtin_sampler_state attack=0\.[1-9]" || fail "ATTACK dragged up left the attack at $before s"
attack=$(sed -n "s/^builtin_sampler_state attack=//p" <<<"$report")
render_as soft
sharp_start=$(level sharp 0 0.1 "RMS    "); soft_start=$(level soft 0 0.1 "RMS    ")
echo "2. the attack from $before s to $attack s: the first 0.1 s at RMS $sharp_start, then $soft_start"
holds "$(db "$soft_start" "$sharp_start") <= -6 and $sharp_start > 0.01" \
    || fail "the longer attack did not soften the note's start (RMS $sharp_start, then $soft_start)"

# 3. The SoundFont player: silent without a font, sounding with TimGM6mb.sf2
pick_tile 2 "^builtin_soundfont shown=1"
read -r lx ly <<<"$(middle_of builtin_soundfont "load at")"
[ -n "${ly:-}" ] || fail "the report places no SoundFont LOAD"
render_as nofont silent
pick_tile 2 "^builtin_soundfont shown=1"
press_at "$lx" "$ly"
control_answer_chooser_path "Load SoundFont" "$font"
report_until "^builtin_soundfont shown=1 loaded=1" 8 || fail "LOAD did not load $font"
render_as font
silent=$(level nofont 0 3 "Maximum"); sounding=$(level font 0.1 1.8 "RMS    ")
echo "3. without a font the peak is $silent; with TimGM6mb.sf2 the RMS is $sounding"
holds "$silent < 0.001 and $sounding > 0.001" || fail "the font did not make the notes sound (peak $silent, then RMS $sounding)"

# 4. The kit: pad 1's LEVEL down
pick_tile 3 "^builtin_kit_pad 1 "
grep -q "^builtin_kit_pad 0 level=0.00 " <<<"$report" || fail "the kit's first pad is not at 0 dB: $(grep "^builtin_kit" <<<"$report" | head -n 3)"
read -r kx ky <<<"$(middle_of "builtin_kit_hit 600 0" at)"
[ -n "${ky:-}" ] || fail "the report places no LEVEL knob of the pad"
render_as kit
pick_tile 3 "^builtin_kit_pad 1 "
drag_by "$kx" "$ky" 60
report_until "^builtin_kit_pad 0 level=-[1-9]" || fail "LEVEL dragged down left the first pad at 0 dB"
pad_level=$(sed -n "s/^builtin_kit_pad 0 level=\([-0-9.]*\).*/\1/p" <<<"$report")
render_as quieter
first=$(db "$(level quieter 0.05 0.6 "RMS    ")" "$(level kit 0.05 0.6 "RMS    ")")
second=$(db "$(level quieter 1.05 0.6 "RMS    ")" "$(level kit 1.05 0.6 "RMS    ")")
echo "4. pad 1 at $pad_level dB: its note changed by $first dB, pad 2's by $second dB"
holds "$first <= -6 and abs($second) <= 1.5 and $(level kit 0.05 0.6 "RMS    ") > 0.01" \
    || fail "the pad's level did not change its note alone ($first dB, $second dB)"

# 5. The mixer's master fader 100 px left, heard on the kit's second pad
report_until "^header_mixer " || fail "the report places no mixer button"
control_press header.mixer || fail "the header's mixer button took no press"
report_until "^mixer_master " || fail "the mixer button opened no mixer page"
read -r fx fy fw fh <<<"$(sed -n "s/^mixer_master fader at \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")"
[ -n "${fh:-}" ] || fail "the report places no master fader"
from_x=$((fx + fw * 3 / 4)); y=$((fy + fh / 2))
control_drag_in_window editor "$from_x" "$y" $((from_x - 100)) "$y" steps=10 || fail "the master fader took no drag"
park
report_until "^mixer_master .* gain=0\.[0-4]" || fail "the fader drag did not lower the master gain"
gain=$(sed -n "s/^mixer_master .* gain=//p" <<<"$report")
# The mixer page's close button (20 px in from its top right corner) closes it; its gain stays
read -r px py pw ph <<<"$(sed -n "s/^mixer_panel \([0-9-]*\),\([0-9-]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" <<<"$report")"
[ -n "${ph:-}" ] || fail "the report places no mixer page"
press_at $((px + pw - 20)) $((py + 15))
waits 10 report_lacks "^mixer_panel " || fail "the mixer page's close button left it open"
render_as mixed
change=$(db "$(level mixed 1.05 0.6 "RMS    ")" "$(level quieter 1.05 0.6 "RMS    ")")
echo "5. the master gain at $gain: the second pad's note changed by $change dB"
holds "$change <= -8" || fail "the master fader did not make the render quieter ($change dB)"

# 6. ZynAddSubFX from the synth menu
# The card's close button brings the synth browser back
to_page sound
report_until "^synth_browse \|^builtin_shell " || fail "the Sound page shows neither the browser nor a card"
if ! grep -q "^synth_browse " <<<"$report"; then
    read -r cx cy <<<"$(middle_of builtin_shell "close at")"
    press_at "$cx" "$cy"
    report_until "^synth_browse " || fail "the synth browser shows no Browse..."
fi
read -r bx by <<<"$(middle_of synth_browse at)"
loaded() { find "$home" -name plugin_load_breadcrumbs.log -exec cat {} + 2>/dev/null | grep -q "Success callback returned OK"; }
menu_closed() { control list all=true | grep -vq '"menu_item": true'; }
# The text of the open menu's item naming ZynAddSubFX, within 3 s; empty when the menu lists none
zyn_item() {
    control_wait 3 list all=true -- "components~ZynAddSubFX" 2>/dev/null | python3 -c "import json, sys
items = [c['text'] for c in json.load(sys.stdin).get('components', []) if c.get('menu_item') and 'ZynAddSubFX' in c['text']]
print(items[0] if items else '')"
}
# The four built-in instruments, Browse for VST3..., then the detected synths: the menu's first opening starts the
# scan, and until it has listed ZynAddSubFX the menu goes with Escape and opens again
for attempt in 1 2 3 4 5 6 7 8; do
    press_at "$bx" "$by"
    control_wait 5 list all=true -- "components~'menu_item': True" >/dev/null || fail "Browse... opened no synth menu"
    item=$(zyn_item)
    if [ -n "$item" ]; then
        control_menu "$item" || fail "the synth menu took no press on $item"
        waits 20 loaded && break
    else
        control key key=Escape >/dev/null
        waits 5 menu_closed
    fi
done
loaded || fail "the synth menu loaded no ZynAddSubFX: $(find "$home" -name plugin_load_breadcrumbs.log -exec tail -n 5 {} +)"
standalone_alive "the load of ZynAddSubFX"
# What ZynAddSubFX prints (its server's port, a line for each message its editor misses) goes to the hosted
# plug-ins' log in the app-data folder, not to the output the Standalone was started with: once that log holds its
# server's line, the Standalone's output holds none
plugin_output() { find "$home" -name hosted_plugin_output.log -exec cat {} + 2>/dev/null; }
zyn_printed() { plugin_output | grep -q "lo server running on"; }
waits 10 zyn_printed || fail "the hosted plug-ins' log holds no line of ZynAddSubFX"
! grep -q "lo server running on" "$home/sound.log" ||
    fail "ZynAddSubFX printed onto the Standalone's output ($(grep -c "" "$home/sound.log") lines)"
echo "6. ZynAddSubFX's output went to its log (line count $(plugin_output | grep -c "")), none to the Standalone's"
# The render runs the song's length through it, and each of the two notes is heard
render_as zyn
zyn_first=$(level zyn 0.1 0.8 "RMS    ")
zyn_second=$(level zyn 1.1 0.8 "RMS    ")
echo "7. ZynAddSubFX rendered $(soxi -D "$home/zyn.wav") s (RMS $zyn_first on the first note, $zyn_second on the second)"
holds "abs($(soxi -D "$home/zyn.wav") - 10.0) < 0.1" || fail "the render through ZynAddSubFX did not run the song's length"
holds "${zyn_first:-0} > 0.005 and ${zyn_second:-0} > 0.005" \
    || fail "ZynAddSubFX is not heard in the render (RMS $zyn_first, $zyn_second)"

control_quit || fail "Ctrl+Q did not end the Standalone cleanly"
mapfile -t saved < <(state attrs "$settings" bisSmpFile bisSmpAtk)
hosted=$(state hostedname "$settings")
master=$(state fxchain "$settings" masterGain)
echo "saved: sample ${saved[0]-}, attack ${saved[1]-}, synth \"$hosted\", master gain $master"
[ "${saved[0]-}" = "$home/tone.wav" ] || fail "the saved state holds the sample \"${saved[0]-}\""
grep -qi "zyn" <<<"$hosted" || fail "the saved state hosts \"$hosted\", not ZynAddSubFX"
holds "abs(float('${master:-1}') - float('$gain')) < 0.01" || fail "the saved master gain is $master, not $gain"

# 8. MPE output, the default: the same session opened again
state set "$settings" midiOutputMode=0 || fail "the saved state takes no MPE output"
control_launch "$home/sound-mpe.log"
report_until "^hosted_synth ready .*ZynAddSubFX" 20 || fail "the session opened in MPE output has no ZynAddSubFX ready"
render_as zyn_mpe
mpe_first=$(level zyn_mpe 0.1 0.8 "RMS    ")
mpe_second=$(level zyn_mpe 1.1 0.8 "RMS    ")
echo "8. in MPE output ZynAddSubFX rendered RMS $mpe_first on the first note, $mpe_second on the second"
holds "${mpe_first:-0} > 0.005 and ${mpe_second:-0} > 0.005" \
    || fail "ZynAddSubFX is silent in MPE output (RMS $mpe_first, $mpe_second)"
control_quit || fail "Ctrl+Q did not end the Standalone in MPE output cleanly"
[ "$(state attrs "$settings" midiOutputMode)" = "0" ] || fail "the session left MPE output"
echo "PASS: the synth, sampler, SoundFont and kit edited and heard, the mixer's fader heard, ZynAddSubFX heard in"
echo "one-channel and in MPE output"
JOURNEY
