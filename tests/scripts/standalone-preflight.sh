# Sourced by the Standalone scripts before they start their X server. standalone_preflight BINARY TOOL... stops the
# script when the binary or one of the tools is missing, sets $scripts to this folder and makes the private home
# folder $home, which goes when the script ends. $xvfb_first is where the script's X server number search starts
# (xvfb-run -a -n): a number of its own for each script, so two scripts starting at once never race for one display.
# The home's settings.json starts with the Quick Start card and What's New switched off at start-up.
standalone_preflight() {
    local binary="$1" tool
    shift

    if [ ! -x "$binary" ]; then
        echo "no standalone binary at $binary"
        exit 1
    fi

    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)"; exit 1; }
    done

    scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
    xvfb_first=$((100 + $(basename "$0" | cksum | cut -d" " -f1) % 900))
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT

    # python3 named once by its own path, first on the PATH: a version manager's shim in front of it would start a
    # chain of processes at each of the journey's many calls
    local python
    python=$(python3 -c "import sys; print(sys.executable)" 2>/dev/null)
    if [ -x "$python" ]; then
        mkdir -p "$home/.journey-bin"
        ln -s "$python" "$home/.journey-bin/python3"
        export PATH="$home/.journey-bin:$PATH"
    fi

    # The Standalone never downloads the synth guides in a journey (an empty feed address turns the download off).
    export VELMORA_SYNTH_GUIDES_ADDRESS="${VELMORA_SYNTH_GUIDES_ADDRESS-}"

    # The roll's Quick Start card opens on every start while "Show on Startup" is on or the tutorial was never seen,
    # and What's New opens by itself for a version not seen before; the journeys start from a home where the user has
    # closed both for good (in the folders a new home uses: an old-layout folder would keep the Standalone on the old
    # layout)
    mkdir -p "$home/.config/Harrowfen/Velmora"
    printf '{"showQuickStartOnOpen": false, "tutorialSeen": true, "showWhatsNewOnStartup": false}\n' \
        >"$home/.config/Harrowfen/Velmora/settings.json"
}

# standalone_journey SECONDS SESSION... runs the journey read from stdin in a virtual X server of its own (its number
# searched from $xvfb_first) for up to SECONDS, with HOME and XDG_CONFIG_HOME in the private home. The journey starts
# with binary, title, home, scripts and plugins (when the script set it) and settings (the Standalone's saved state)
# set, and standalone-x-session.sh and then the SESSION files of this folder sourced. Its status is the journey's (124
# when it ran out of time). Needs binary, title and standalone_preflight's home.
standalone_journey() {
    local seconds="$1" session
    shift
    local prelude='binary="$1"; title="$2"; home="$3"; scripts="$4"; plugins="$5"
settings="$home/.config/$title.settings"
source "$scripts/standalone-x-session.sh"'
    for session in "$@"; do
        prelude+=$'\n'"source \"\$scripts/$session\""
    done
    HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout "$seconds" \
        xvfb-run -a -n "$xvfb_first" -s "-screen 0 1920x1080x24" \
        bash -c "$prelude"$'\n'"$(cat)" bash "$binary" "$title" "$home" "$scripts" "${plugins:-}"
}

# rack_journey SECONDS INSTRUMENT... for a rack page journey (BINARY TITLE TEST_PLUGIN_DIR in binary, title and
# plugins): fails when one of the test instruments is not in the plug-in folder, checks the tools, and runs the
# journey from stdin (standalone_journey) with standalone-rack-synth-session.sh sourced too and LV2_PATH on an empty
# ~/.lv2 of the private home (no LV2 plug-in of the machine's joins the scan)
rack_journey() {
    local seconds="$1" needed
    shift
    for needed in "$@"; do
        [ -d "$plugins/$needed.vst3" ] || { echo "FAIL: no test instrument at $plugins/$needed.vst3"; exit 1; }
    done
    standalone_preflight "$binary" xvfb-run xdotool xwininfo wmctrl openbox xwd xclip python3
    mkdir -p "$home/.lv2"
    LV2_PATH="$home/.lv2" standalone_journey "$seconds" standalone-rack-synth-session.sh
}
