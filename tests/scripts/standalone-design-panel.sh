# The Design panel (id design.panel) through the Standalone's test control channel, in a journey (sourced after
# standalone-x-session.sh, which gives control, control_wait and control_field). The panel keeps in its "state" the
# rectangles of its controls (tab_N, swatch_NAME, hue_track, eyedropper, curve_thickness, shape_N, ...), the tab it
# shows ("tab"), its scrolled "viewport" and which controls lie wholly inside it ("in_view").

panel_state() { control_field "state.$1" find id=design.panel; }
# The point at the fractions $2, $3 of the panel's rectangle $1 (a name of its state), in the panel's own coordinates
# ("x y"), or with $4 = window in the window's physical pixels (as its picture has them)
panel_point() {
    control find id=design.panel | python3 -c "import json, sys
a = json.load(sys.stdin); x, y, w, h = a['state'][sys.argv[1]]; px, py = x + w * float(sys.argv[2]), y + h * float(sys.argv[3])
if sys.argv[4] == 'window':
    wx, wy, ww, wh = a['in_window']; sw, sh = a['size']; px, py = wx + px * ww / sw, wy + py * wh / sh
print(round(px), round(py))" "$1" "$2" "$3" "${4:-own}"
}
# Waits until the panel's state places its control $1 inside the scrolled viewport (show_in_view: the wheel over the
# viewport scrolls the content down while it does not)
in_view() { control_wait 1 find id=design.panel -- "state.in_view=~(^| )$1( |\$)" >/dev/null; }
show_in_view() {
    local _
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        in_view "$1" && return 0
        control wheel id=design.panel at=viewport steps=-3 >/dev/null
    done
    in_view "$1" || fail "the Design panel does not scroll its $1 into view: $(panel_state in_view)"
}
