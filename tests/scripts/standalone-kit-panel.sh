# Sourced by the kit journeys inside their virtual X server, after standalone-x-session.sh, for the Sound page's
# built-in kit panel through the Standalone's test control channel. The panel paints a canvas of 960 x 600 scaled to
# fit its width or height, centred across: control_show_kit presses the header's page switch onto the Sound page and
# waits until the panel ($1 names it in the failure) shows; kit_local X Y prints the canvas point X, Y in the panel's
# own coordinates; kit_press X Y [NAME=VALUE...] presses the panel there (whatever shows there takes it, as a user's
# press), kit_hover X Y moves the pointer there; kit_window X Y prints the point in the window's pixels (xdotool
# --window w, for a drag).
control_show_kit() {
    control_press header.page || fail "the header's page switch took no press"
    control_wait 10 find id=kit.panel -- showing=true >/dev/null || fail "the Sound page shows no ${1:-kit} panel"
}
kit_point() {
    control find id=kit.panel | python3 -c "import json, sys
a = json.load(sys.stdin); w, h = a['size']; x, y = float(sys.argv[2]), float(sys.argv[3])
s = min(h / 600.0, w / 960.0); lx, ly = (w - 960.0 * s) / 2 + x * s, y * s
if sys.argv[1] == 'window':
    bx, by, bw, bh = a['in_window']; print(round(bx + lx * bw / w), round(by + ly * bh / h))
else:
    print(round(lx, 2), round(ly, 2))" "$@"
}
kit_local() { kit_point local "$@"; }
kit_window() { kit_point window "$@"; }
kit_press() {
    local at
    at=$(kit_local "$1" "$2") || return 1
    control press id=kit.panel x="${at% *}" y="${at#* }" "${@:3}" | grep -q '"pressed": true'
}
kit_hover() {
    local at
    at=$(kit_local "$1" "$2") || return 1
    control hover id=kit.panel x="${at% *}" y="${at#* }" >/dev/null
}
# Presses the item of the popup menu that shows whose text starts with $1, once it shows (control_menu); false when
# none does within 5 s. An item that closes its menu ($2 not "opens": it opens no submenu) and still shows 5 s later
# lost its press to a loaded machine: it is pressed again
kit_menu() {
    local text= tries
    for tries in $(seq 1 25); do
        text=$(control list all=true | python3 -c "import json, sys
items = [c['text'] for c in json.load(sys.stdin)['components'] if c.get('menu_item') and c['text'].startswith(sys.argv[1])]
print(items[0] if items else '')" "$1")
        [ -n "$text" ] && break
        [ "$tries" -lt 25 ] && sleep 0.2
    done
    [ -n "$text" ] && control_menu "$text" || return 1
    [ "${2:-}" = opens ] && return 0
    for tries in 1 2; do
        control_wait 5 find text="$text" item=true -- found=false >/dev/null && return 0
        control_menu "$text" >/dev/null
    done
    return 0
}
# Pad $1's attributes $2... (0-based) in the running Standalone's state, on one line
kit_pad() { control_text state | python3 "$scripts/standalone-state.py" kitpad - "$@" | tr "\n" " " | sed "s/ $//"; }
# Waits up to 5 s until pad $1's attributes $2 (one, or several as "a b") read $3
kit_pad_is() { local pad="$1" names="$2" want="$3"; pad_reads() { [ "$(kit_pad "$pad" $names)" = "$want" ]; }; waits 5 pad_reads; }
# Waits up to 5 s until the panel has painted its page $1 (pads, mixer or slice), whose regions then take the presses
kit_page_is() { control_wait 5 find id=kit.panel -- "state.page=$1" >/dev/null; }
