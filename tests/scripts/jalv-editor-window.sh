#!/usr/bin/env bash
# Velmora's LV2 editor in jalv.gtk3 (jalv's GTK 3 front-end, where suil embeds the editor's X window), on a private
# dummy JACK server under a virtual X server with openbox, driven with xdotool as a musician would.
#   keys:   a click in the roll draws a note and gives the editor the keyboard; with the pointer then moved off
#           jalv's window, Ctrl+Z takes the note away again and Space starts the roll's playhead: the keys reach
#           the editor through the focus it took, not through the window under the pointer.
#   resize: at a UI scale of 100 % the editor opens at 1400 x 850 and goes down to 600 x 400: jalv's window
#           resized to that (and to less) leaves the editor exactly that small, its window telling the host so in
#           its size hints, and resized larger again, the editor follows.
#   typing: on the Sound page, a click into the browser's search field and typing put the text in the field (its
#           light text read from the editor's picture), and BackSpace takes it away again: the field keeps the
#           keyboard it took while the click also moved the X focus from jalv's window to the editor's
#   report: 4 s after the editor opened, window-report.txt in the settings folder tells how the host placed and
#           scaled it (its native window chain, the display, the host-fit and scale-call logs), with CR LF lines.
# Exits 77 (skipped) when jackd cannot start here. Everything it starts is killed when it ends.
#   quit:   with the editor holding the keyboard after a click, Ctrl+Q (which the editor does not use) goes on to jalv
#           and ends it
# Usage: jalv-editor-window.sh LV2_FOLDER PLUGIN_URI keys|typing|resize|report|quit
set -uo pipefail
export LV2_PATH="$(realpath "$1")"
uri="$2"
mode="$3"

for tool in xvfb-run openbox xdotool xwininfo xprop xwd python3 jackd jack_lsp jalv.gtk3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)"; exit 1; }
done

scripts="$(cd "$(dirname "$0")" && pwd)"
home=$(mktemp -d)
source "$(dirname "$0")/jack-dummy-server.sh"
jack_journey_start "velmora-jalv-$mode"

HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 100 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
uri="$1"; mode="$2"; home="$3"; scripts="$4"

wm=
jalv_pid=
cleanup() {
    [ -n "$jalv_pid" ] && { kill "$jalv_pid" 2>/dev/null; sleep 0.5; kill -9 "$jalv_pid" 2>/dev/null; }
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
source "$scripts/window-manager.sh"
source "$scripts/jalv-wait.sh"
start_window_manager "$home/openbox.log"

# The plug-in'"'"'s UI scale: 100 %, so that sizes are the editor'"'"'s own; no start-up card or What'"'"'s New covers the roll
mkdir -p "$home/.config/Harrowfen/Velmora"
echo "{ \"uiScalePlugin\": 100, \"tutorialSeen\": true, \"showWhatsNewOnStartup\": false }" \
    >"$home/.config/Harrowfen/Velmora/settings.json"

# jalv'"'"'s window, once mapped, and the editor'"'"'s own window inside it: the deepest window below it, going down through
# the largest child each time (suil'"'"'s socket and plug, then the editor'"'"'s window; the focus proxy is a pixel). With
# several JACK servers starting and stopping at once, a client now and then fails to open: jalv then ends at once
# and is started again, up to three times. jalv'"'"'s window is its top-level window titled "Velmora" of class Jalv.gtk3:
# xdotool'"'"'s search by pid also lists GTK'"'"'s leader window and the editor'"'"'s own window (which carries jalv'"'"'s pid too,
# and no class), and on a busy machine the editor'"'"'s window may come first. Each wait gets 30 s, which leaves the
# rest of the run its time within the 100 s.
top=
jalv_window() {
    local candidate
    for candidate in $(xdotool search --onlyvisible --pid "$jalv_pid" 2>/dev/null); do
        [ "$(xdotool getwindowname "$candidate" 2>/dev/null)" = Velmora ] || continue
        xprop -id "$candidate" WM_CLASS 2>/dev/null | grep -q "\"Jalv.gtk3\"\$" || continue
        top=$candidate
        return 0
    done
    return 1
}
for _ in 1 2 3; do
    # -n leaves out jalv'"'"'s menu bar, so the window is the editor'"'"'s size; the quit mode keeps it for its File > Quit
    if [ "$mode" = quit ]; then menu=(--jack-name velmora); else menu=(-n velmora); fi
    jalv.gtk3 "${menu[@]}" "$uri" </dev/null >"$home/jalv.log" 2>&1 &
    jalv_pid=$!
    jalv_waits 30 jalv_window && break
    grep -q "Failed to connect to audio system" "$home/jalv.log" || break
    echo "jalv could not open its JACK client: started again"
done
[ -n "$top" ] || { echo "FAIL: jalv.gtk3 showed no window"; jalv_report "$home/jalv.log"; exit 1; }
source "$scripts/host-editor-window.sh"
editor_window() { deepest_window "$top" 3; }
editor=
editor_shown() { editor=$(editor_window); [ -n "$editor" ]; }
shown=$(date +%s%N)
jalv_waits 30 editor_shown || { echo "FAIL: no editor window inside jalv'"'"'s window"; xwininfo -tree -id "$top"
                               jalv_report "$home/jalv.log"; exit 1; }
echo "the editor showed inside jalv'"'"'s window $(( ($(date +%s%N) - shown) / 1000000 )) ms after that window"
size_of() { xwininfo -id "$1" | awk '"'"'/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'"'"'; }
# Until the editor has painted its first picture it lays itself out again; then its size stands
sleep 3
echo "jalv window $top ($(size_of "$top")), editor window $editor ($(size_of "$editor"))"

if [ "$mode" = keys ]; then
    runs() { xwd -silent -id "$editor" | python3 "$scripts/standalone-note-runs.py" "$y"; }
    playhead() { xwd -silent -id "$editor" | python3 "$scripts/standalone-picture.py" amber "$y" 0 | cut -d" " -f1; }
    # Waits up to 5 s for the check to pass on the note runs of row y
    wait_runs() {
        for _ in $(seq 1 25); do now=$(runs); "$1" $now && return 0; sleep 0.2; done
        return 1
    }
    one() { [ $# -eq 1 ]; }
    none() { [ $# -eq 0 ]; }
    size=$(size_of "$editor")
    x=$(( ${size%x*} / 2 )); y=$(( ${size#*x} * 3 / 5 ))
    wait_runs none || { echo "FAIL: the roll shows notes before the click (runs: $now)"; exit 1; }
    xdotool mousemove --window "$editor" "$x" "$y" sleep 0.3 click 1 sleep 0.3
    wait_runs one || { echo "FAIL: the click drew no note (runs: $now)"; exit 1; }
    echo "the click drew a note at $now; the X focus is on $(printf "0x%x" "$(xdotool getwindowfocus -f)")"
    # Off jalv'"'"'s window: the keys go where the focus is
    xdotool mousemove 1910 1070 sleep 0.3
    xdotool key ctrl+z
    wait_runs none || { echo "FAIL: Ctrl+Z did not reach the editor: the note is still drawn (runs: $now)"; exit 1; }
    echo "Ctrl+Z took the note away"
    [ -z "$(playhead)" ] || { echo "FAIL: the playhead runs before Space"; exit 1; }
    xdotool key space
    first=
    for _ in $(seq 1 25); do first=$(playhead); [ -n "$first" ] && break; sleep 0.2; done
    sleep 1
    second=$(playhead)
    [ -n "$first" ] && [ -n "$second" ] && [ "$second" -gt "$first" ] \
        || { echo "FAIL: Space did not reach the editor: no playhead moves (x $first, then x $second)"; exit 1; }
    echo "Space started the playhead: x $first, then x $second"
    exit 0
fi

if [ "$mode" = quit ]; then
    # A click in the roll draws a note and gives the editor the keyboard; Ctrl+Z, which the editor uses, takes the
    # note away and jalv goes on; then Ctrl+Q, which the roll uses only on a selection and so passes on, goes to
    # jalv, whose File > Quit ends it
    size=$(size_of "$editor")
    y=$(( ${size#*x} * 3 / 5 ))
    runs() { xwd -silent -id "$editor" | python3 "$scripts/standalone-note-runs.py" "$y"; }
    wait_runs() {
        for _ in $(seq 1 25); do now=$(runs); "$1" $now && return 0; sleep 0.2; done
        return 1
    }
    one() { [ $# -eq 1 ]; }
    none() { [ $# -eq 0 ]; }
    xdotool mousemove --window "$editor" $(( ${size%x*} / 2 )) "$y" sleep 0.3 click 1 sleep 0.3
    wait_runs one || { echo "FAIL: the click drew no note (runs: $now)"; exit 1; }
    echo "the click drew a note; the X focus is on $(printf "0x%x" "$(xdotool getwindowfocus -f)")"
    xdotool key ctrl+z
    wait_runs none || { echo "FAIL: Ctrl+Z did not reach the editor: the note is still drawn (runs: $now)"; exit 1; }
    kill -0 "$jalv_pid" 2>/dev/null || { echo "FAIL: jalv ended on Ctrl+Z"; jalv_report "$home/jalv.log"; exit 1; }
    echo "Ctrl+Z took the note away and jalv runs on"
    xdotool key ctrl+q
    for _ in $(seq 1 50); do kill -0 "$jalv_pid" 2>/dev/null || break; sleep 0.2; done
    kill -0 "$jalv_pid" 2>/dev/null && { echo "FAIL: Ctrl+Q did not reach jalv: it still runs 10 s later (its windows: $(xdotool search --onlyvisible --pid "$jalv_pid" 2>/dev/null | tr "\n" " "))"; jalv_report "$home/jalv.log"; exit 1; }
    jalv_pid=
    echo "Ctrl+Q ended jalv"
    exit 0
fi

if [ "$mode" = typing ]; then
    [ "$(size_of "$editor")" = 1400x850 ] || { echo "FAIL: the editor opened at $(size_of "$editor"), not 1400x850"; exit 1; }
    editor_search_typing "$editor" || exit 1
    exit 0
fi

if [ "$mode" = report ]; then
    report="$home/.config/Harrowfen/Velmora/window-report.txt"
    for _ in $(seq 1 40); do [ -f "$report" ] && break; sleep 0.2; done
    [ -f "$report" ] || { echo "FAIL: no window-report.txt 4 s after the editor opened"; ls -R "$home/.config"; exit 1; }
    text=$(tr -d "\r" <"$report")
    echo "$text"
    [ "$(head -n 1 <<<"$text")" = "== Velmora window report ==" ] || { echo "FAIL: the report has no title line"; exit 1; }
    for prefix in "host " "ui_scale 100 | plugin_context 1 " "editor bounds " "peer bounds " "hwnd\[0\] " \
                  "display(main) total 0,0 1920x1080 " "host_visible_area " "host_fit " "host_scale_calls "; do
        grep -q "^$prefix" <<<"$text" || { echo "FAIL: the report has no line starting \"$prefix\""; exit 1; }
    done
    [ "$(wc -l <"$report")" -eq "$(tr -cd "\r" <"$report" | wc -c)" ] \
        || { echo "FAIL: the report'"'"'s lines do not all end with CR LF"; exit 1; }
    echo "window-report.txt was written with CR LF lines"
    exit 0
fi

opened=$(size_of "$editor")
[ "$opened" = 1400x850 ] || { echo "FAIL: the editor opened at $opened, not 1400x850"; exit 1; }
min_w=600; min_h=400
# jalv'"'"'s window may hold a menu bar above the editor
chrome=$(( $(size_of "$top" | cut -dx -f2) - 850 ))
# Waits up to 5 s for the editor'"'"'s window to have size $1
wait_size() {
    for _ in $(seq 1 25); do [ "$(size_of "$editor")" = "$1" ] && return 0; sleep 0.2; done
    return 1
}
xdotool windowsize "$top" "$min_w" $(( min_h + chrome ))
wait_size "${min_w}x${min_h}" \
    || { echo "FAIL: jalv'"'"'s window resized to the smallest size leaves the editor at $(size_of "$editor"), not ${min_w}x${min_h}"; \
         xprop -id "$editor" WM_NORMAL_HINTS; exit 1; }
echo "jalv'"'"'s window at the smallest size: the editor is $(size_of "$editor")"
hints=$(xprop -id "$editor" WM_NORMAL_HINTS)
min=$(sed -n "s/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p" <<<"$hints")
[ "$min" = "${min_w}x${min_h}" ] || { echo "FAIL: the editor'"'"'s window gives the host $min as its minimum: $hints"; exit 1; }
xdotool windowsize "$top" $(( min_w - 200 )) $(( min_h - 100 ))
sleep 1
wait_size "${min_w}x${min_h}" \
    || { echo "FAIL: resized below its smallest size, the editor is $(size_of "$editor"), not ${min_w}x${min_h}"; exit 1; }
echo "asked for less, the editor stays at $(size_of "$editor")"
xdotool windowsize "$top" $(( min_w + 300 )) $(( min_h + 200 + chrome ))
wait_size "$(( min_w + 300 ))x$(( min_h + 200 ))" \
    || { echo "FAIL: resized larger, the editor is $(size_of "$editor"), not $(( min_w + 300 ))x$(( min_h + 200 ))"; exit 1; }
echo "resized larger, the editor follows to $(size_of "$editor")"
' _ "$uri" "$mode" "$home" "$scripts"
