# Sourced by the Standalone journeys inside their X session, with w (the Standalone's window), home and file_drag
# (the path of the test program velmora_test_file_drag) set. file_drop X Y FILE... drops the files on the point X, Y
# of window w the way a file manager does, through XDND from another client: the program warps X's pointer onto the
# point, offers the files to the window there that takes drops, and drops once that window has accepted them (a
# target still busy is waited for, up to the program's time limit). False when no window there took the drop or the
# target did not finish with it; the program's lines go to file-drag.log.
file_drop() {
    "$file_drag" "$w" "$@" >>"$home/file-drag.log" 2>&1
}
