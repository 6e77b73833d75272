#!/usr/bin/env bash
# Velmora's editor in Ardour 7's own window, on the dummy backend under a virtual X server with openbox, driven with
# xdotool as a musician would. The session (made by ardour/velmora-editor-session.lua) holds one MIDI track with the
# built plug-in, and opens the plug-in's window with the session.
#   keys:   a click in the roll draws a note and gives the editor's X window the keyboard: Delete takes it away, a
#           second note drawn goes with BackSpace; a third goes with Delete after Ardour's main window and then the
#           plug-in's window were activated (the window manager gives the focus to Ardour's window, which hands no
#           keys on to the editor: the editor takes the keyboard back)
#   resize: the editor opens at 1400 x 850, and Ardour's window, resized to the editor's smallest size, leaves the
#           editor that small (for the VST3, Ardour takes the size the view has just after attaching as the least
#           its window may have); resized larger again, the editor follows
#   typing: on the Sound page, a click into the browser's search field and typing put the text in the field (its
#           light text read from the editor's picture), and BackSpace takes it away again
# Exits 77 (skipped) when Ardour is not installed. Everything it starts is killed when it ends.
# Usage: ardour-editor-window.sh ARTEFACTS_FOLDER vst3|lv2 LV2_URI keys|resize|typing
set -uo pipefail
artefacts="$(realpath "$1")"
format="$2"
uri="$3"
mode="$4"

for tool in ardour ardour7-lua; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -x "$scanner" ] || { echo "SKIP: Ardour's VST3 scanner is not installed"; exit 77; }
for tool in xvfb-run openbox xdotool xwininfo xwd python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)"; exit 1; }
done

scripts="$(cd "$(dirname "$0")" && pwd)"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"
mkdir -p "$home/.vst3" "$home/.lv2" "$home/.config/ardour7" "$home/.config/Harrowfen/Velmora"
ln -s "$artefacts/VST3/Velmora.vst3" "$home/.vst3/Velmora.vst3"
ln -s "$artefacts/LV2/Velmora.lv2" "$home/.lv2/Velmora.lv2"
# Ardour's settings: the dummy backend, started with the session; no first-run questions
cp "$scripts/ardour/config" "$home/.config/ardour7/config"
touch "$home/.config/ardour7/.a7"
# The plug-in's UI scale: 100 %, so that sizes are the editor's own; no start-up card or What's New covers the roll
echo '{ "uiScalePlugin": 100, "tutorialSeen": true, "showWhatsNewOnStartup": false }' \
    >"$home/.config/Harrowfen/Velmora/settings.json"

# Ardour finds a VST3 only through its scanner's cache. On a loaded machine (or with the plug-in's file not yet
# read since it was built) the scan now and then ends before the plug-in is cached and the session gets no plug-in:
# the scan and the session are tried up to three times.
session=
for attempt in 1 2 3; do
    if [ "$format" = vst3 ]; then
        LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -q "$home/.vst3/Velmora.vst3" >>"$home/scan.log" 2>&1
    fi
    session="$home/session-$attempt"
    VELMORA_ARDOUR_DIR="$session" VELMORA_ARDOUR_FORMAT="$format" VELMORA_ARDOUR_LV2_URI="$uri" \
        LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 ardour7-lua "$scripts/ardour/velmora-editor-session.lua" \
        >"$home/session.log" 2>&1
    grep -q "^SAVED" "$home/session.log" && break
    echo "no session with Velmora (attempt $attempt):"; grep -v "^\[" "$home/session.log" | tail -3
    session=
done
[ -n "$session" ] || { echo "FAIL: no session with Velmora"; cat "$home/scan.log"; exit 1; }
# The plug-in's window opens with the session: Ardour keeps the open ones in the session's UI state, by the ids of
# the track and of its plug-in
python3 - "$session/velmora-editor.ardour" <<'EOF' || exit 1
import sys
import xml.etree.ElementTree as ET
path = sys.argv[1]
tree = ET.parse(path)
route = next(r for r in tree.getroot().iter("Route") if r.get("name") == "Velmora")
plugin = next(p for p in route.iter("Processor") if p.get("type") in ("lv2", "vst3"))
extra = tree.getroot().find("Extra")
if extra is None:
    extra = ET.SubElement(tree.getroot(), "Extra")
ui = ET.SubElement(extra, "UI")
ET.SubElement(ui, "Window", {"name": "P-%s-%s" % (route.get("id"), plugin.get("id")), "visible": "1",
                             "x-off": "0", "y-off": "0", "x-size": "-1", "y-size": "-1", "custom-ui": "1"})
tree.write(path, encoding="UTF-8", xml_declaration=True)
EOF

timeout 150 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
mode="$1"; home="$2"; scripts="$3"; session="$4"

wm=
ardour_pid=
cleanup() {
    [ -n "$ardour_pid" ] && { kill "$ardour_pid" 2>/dev/null; sleep 1; kill -9 "$ardour_pid" 2>/dev/null; }
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
source "$scripts/window-manager.sh"
start_window_manager "$home/openbox.log"

# Ardour runs in its own folder with core dumps on: when it crashes, the report shows where
mkdir -p "$home/run"
(cd "$home/run" && ulimit -c unlimited && exec ardour -n -a "$session/velmora-editor.ardour") </dev/null \
    >"$home/ardour.log" 2>&1 &
ardour_pid=$!
report() {
    echo "--- Ardour printed:"; tail -30 "$home/ardour.log"
    local core
    core=$(ls "$home"/run/core* 2>/dev/null | head -n 1)
    if [ -n "$core" ] && command -v gdb >/dev/null; then
        echo "--- where Ardour crashed:"
        gdb -batch -ex "thread apply all bt 12" /usr/lib/ardour7/ardour-7.3.0~ds0 "$core" 2>/dev/null | grep -E "^(Thread|#)" | head -120
    fi
}
# Waits up to $1 seconds for the check $2 to pass while Ardour runs
waits() {
    local limit=$(( $1 * 5 )) i
    for i in $(seq 1 "$limit"); do
        "$2" && return 0
        kill -0 "$ardour_pid" 2>/dev/null || { echo "Ardour ended"; return 1; }
        sleep 0.2
    done
    return 1
}
# The plug-in'"'"'s window is the one titled "Velmora: Velmora ..."; the editor'"'"'s own window is the deepest window below
# it, going down through the largest child each time (Ardour'"'"'s socket, then the editor'"'"'s window)
top=
plugin_window() { top=$(xdotool search --onlyvisible --name "^Velmora: Velmora" 2>/dev/null | head -n 1); [ -n "$top" ]; }
waits 90 plugin_window || { echo "FAIL: Ardour showed no window of the plug-in"; wmctrl -l; report; exit 1; }
source "$scripts/host-editor-window.sh"
editor_window() { deepest_window "$top" 2; }
editor=
editor_shown() { editor=$(editor_window); [ -n "$editor" ]; }
waits 30 editor_shown || { echo "FAIL: no editor window inside the plug-in'"'"'s window"; xwininfo -tree -id "$top"; report
                           exit 1; }
size_of() { xwininfo -id "$1" | awk '"'"'/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'"'"'; }
# Waits up to 10 s for the editor'"'"'s window to have size $1
wait_size() {
    for _ in $(seq 1 50); do [ "$(size_of "$editor")" = "$1" ] && return 0; sleep 0.2; done
    return 1
}
wait_size 1400x850 || { echo "FAIL: the editor opened at $(size_of "$editor"), not 1400x850"; exit 1; }
# Until the editor has painted its first picture it lays itself out again; then its size stands
sleep 3
echo "plug-in window $top ($(size_of "$top")), editor window $editor ($(size_of "$editor"))"

if [ "$mode" = keys ]; then
    runs() { xwd -silent -id "$editor" | python3 "$scripts/standalone-note-runs.py" "$y"; }
    # Waits up to 5 s for the check to pass on the note runs of row y
    wait_runs() {
        for _ in $(seq 1 25); do now=$(runs); "$1" $now && return 0; sleep 0.2; done
        return 1
    }
    one() { [ $# -eq 1 ]; }
    none() { [ $# -eq 0 ]; }
    y=510
    wait_runs none || { echo "FAIL: the roll shows notes before the click (runs: $now)"; exit 1; }
    # Each case: the key, and where the X focus is when it is pressed: on the editor'"'"'s window, which the click gave
    # it, or on Ardour'"'"'s window, which a click on its bar above the editor gives it
    for case in Delete:editor BackSpace:editor Delete:host; do
        key=${case%:*}
        xdotool mousemove --window "$editor" 700 "$y" sleep 0.3 click 1 sleep 0.3
        wait_runs one || { echo "FAIL: the click drew no note (runs: $now)"; exit 1; }
        echo "the click drew a note at $now; the X focus is on $(printf "0x%x" "$(xdotool getwindowfocus -f)")"
        if [ "${case#*:}" = host ]; then
            # Ardour'"'"'s main window activated, then the plug-in'"'"'s again, as a musician switching windows: the window
            # manager gives the focus to the plug-in'"'"'s top level
            xdotool windowactivate --sync "$(xdotool search --onlyvisible --name " - Ardour\$" | head -n 1)"
            sleep 0.5
            xdotool windowactivate --sync "$top"
            sleep 0.5
            echo "activated again, the plug-in'"'"'s window has the X focus on $(printf "0x%x" "$(xdotool getwindowfocus -f)")"
        fi
        xdotool key "$key"
        wait_runs none || { echo "FAIL: $key did not reach the editor: the note is still drawn (runs: $now)"; report
                            exit 1; }
        echo "$key took the note away"
    done
    exit 0
fi

if [ "$mode" = typing ]; then
    editor_search_typing "$editor" || exit 1
    exit 0
fi

min_w=600; min_h=400
# Ardour'"'"'s window holds its own buttons above the editor
chrome_h=$(( $(size_of "$top" | cut -dx -f2) - 850 ))
xdotool windowsize "$top" "$min_w" $(( min_h + chrome_h ))
sleep 1
# Ardour'"'"'s buttons may keep its window wider than the editor'"'"'s smallest width: the editor then takes that width
small=$(size_of "$editor")
wide=$(size_of "$top" | cut -dx -f1)
[ "${small#*x}" = "$min_h" ] && [ "${small%x*}" -ge "$min_w" ] && [ "${small%x*}" -le "$(( wide > min_w ? wide : min_w ))" ] \
    && [ "${small%x*}" -lt 1400 ] \
    || { echo "FAIL: Ardour'"'"'s window resized to the smallest size leaves the editor at $small (its window $(size_of "$top")), not ${min_w}x${min_h} or as wide as Ardour'"'"'s buttons"; exit 1; }
echo "Ardour'"'"'s window at the smallest size ($(size_of "$top")): the editor is $small"
xdotool windowsize "$top" $(( min_w + 500 )) $(( min_h + 200 + chrome_h ))
wait_size "$(( min_w + 500 ))x$(( min_h + 200 ))" \
    || { echo "FAIL: resized larger, the editor is $(size_of "$editor"), not $(( min_w + 500 ))x$(( min_h + 200 ))"; exit 1; }
echo "resized larger, the editor follows to $(size_of "$editor")"
' _ "$mode" "$home" "$scripts" "$session"
