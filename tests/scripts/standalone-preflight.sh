# Sourced by the Standalone scripts before they start their X server. standalone_preflight BINARY TOOL... stops the
# script when the binary or one of the tools is missing, sets $scripts to this folder and makes the private home
# folder $home, which goes when the script ends. $xvfb_first is where the script's X server number search starts
# (xvfb-run -a -n): a number of its own for each script, so two scripts starting at once never race for one display.
# The home's settings.json starts with the Quick Start card switched off at start-up.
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

    # The Standalone never downloads the synth guides in a journey (an empty feed address turns the download off).
    export VELMORA_SYNTH_GUIDES_ADDRESS="${VELMORA_SYNTH_GUIDES_ADDRESS-}"

    # The roll's Quick Start card opens on every start while "Show on Startup" is on or the tutorial was never seen;
    # the journeys start from a home where the user has already closed it for good (in the folders a new home uses: an
    # old-layout folder would keep the Standalone on the old layout)
    mkdir -p "$home/.config/Harrowfen/Velmora"
    printf '{"showQuickStartOnOpen": false, "tutorialSeen": true}\n' >"$home/.config/Harrowfen/Velmora/settings.json"
}
