#!/usr/bin/env bash
# Sets the machine up, builds Velmora, installs the VST3 and LV2 bundles for this user and starts the
# Standalone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup.sh
bash scripts/build.sh --target Velmora_All VelmoraAudioSend_All

install_bundle() {
    local source="$1" destination_folder="$2"
    mkdir -p "$destination_folder"
    rm -rf "$destination_folder/$(basename "$source")"
    cp -R "$source" "$destination_folder/"
    echo "installed $destination_folder/$(basename "$source")"
}

for target in Velmora VelmoraAudioSend; do
    artefacts="build/${target}_artefacts/Release"
    for bundle in "$artefacts"/VST3/*.vst3; do install_bundle "$bundle" "$HOME/.vst3"; done
    for bundle in "$artefacts"/LV2/*.lv2; do install_bundle "$bundle" "$HOME/.lv2"; done
done

exec build/Velmora_artefacts/Release/Standalone/Velmora
