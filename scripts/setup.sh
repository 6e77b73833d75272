#!/usr/bin/env bash
# Makes a Debian 12 machine ready to build and test Velmora. Safe to run again: it installs only what is
# missing and never asks questions. Uses sudo when not run as root.
set -euo pipefail

packages=(
    # toolchain
    cmake ninja-build ccache g++ clang clang-format pkg-config
    # the plug-ins' linker (identical code folding and packed relocations; cmake/Plugins.cmake)
    lld-16
    # framework and its system libraries
    juce-modules-source libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev
    libxinerama-dev libxcursor-dev libxrender-dev libxcomposite-dev libflac-dev libvorbis-dev libogg-dev
    libpng-dev libjpeg62-turbo-dev zlib1g-dev libjack-jackd2-dev libcurl4-openssl-dev
    # the state digest's hash
    libssl-dev
    # moving files to the desktop's trash (GIO); the trash tests read it back with gio through GVfs on a private bus
    libglib2.0-dev libglib2.0-bin gvfs dbus
    # embedded typefaces, and what fetches the npm packages
    fonts-jura fonts-dejavu-core openssl ca-certificates
    # applying cmake/patches and cmake/quickjs at configure time
    patch
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev
    xvfb xauth x11-utils lilv-utils jalv jackd2 jack-capture fonts-dejavu-core python3 python3-mido python3-numpy
    # a busy machine for scripts/repeat-tests.sh --stress (stress -c on every processor)
    stress
    # the built LV2 bundles' Turtle checked against the LV2 vocabularies (lv2_validate, through sordi's sord_validate)
    lv2-dev sordi
    # the ONNX engine checks against the published node tests and a numpy evaluator
    python3-onnx libonnx-testdata
    # synth recipes: zstd-packed synth states (the library), the fixtures packed with the zstd tool and CBOR checked
    # against python3-cbor2; the packed plug-in state a host keeps (the library; its fuzz seeds packed with the tool)
    libzstd-dev zstd python3-cbor2
    # game controllers (the controller poller reads them through SDL2's game-controller layer)
    libsdl2-dev
    # the trackpad panel's fingers (the touchpad's multitouch slots, read through libevdev)
    libevdev-dev
    # the video window's player, waveform decode and frame-rate probe (GStreamer: MP4 and MOV with H.264 and AAC),
    # and the test clips made with ffmpeg
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    gstreamer1.0-libav ffmpeg
    # the lessons' Chinese, Japanese, Korean and Thai texts (their typefaces, found through fontconfig)
    fonts-noto-cjk fonts-noto-core
    # the MIDI port tests dump what reaches an ALSA sequencer port (where the machine has one)
    alsa-utils
    # the SoundFont player's reference renders and benchmark (fluidsynth and its library, the General MIDI font)
    fluidsynth libfluidsynth-dev timgm6mb-soundfont sox flac
    # the audio-to-notes and voice checks compare our pitch trackers with aubio's YIN (and its library, the benchmark)
    aubio-tools libaubio-dev
    # driving the Standalone's window under the virtual display, with a small window manager for its title bar, and
    # reading its picture back (xwd)
    xdotool wmctrl openbox x11-apps
    # reading what the window put on the clipboard
    xclip
    # other plug-ins in the system LV2 folder, as on a musician's machine: the hosting tests must still load the
    # built bundles and nothing else
    ardour zynaddsubfx-lv2
    # ZynAddSubFX's LV2 UI opens a window of its own through the zynaddsubfx-ext-gui program this package holds
    zynaddsubfx
    # a Debian LV2 synth the hosted-synth tests load by its URI
    mda-lv2
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo -n)
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm comes from Debian unless the machine already has one.
if ! command -v npm >/dev/null; then
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/fetch-npm-deps.sh" "$root/build/deps"

# The benchmarks' outside yardsticks (onnxruntime, 115 MB) only when asked for: scripts/setup.sh --bench-peers.
if [ "${1:-}" = "--bench-peers" ]; then
    bash "$root/scripts/fetch-npm-deps.sh" "$root/build/deps" "$root/scripts/npm-bench-deps.txt"
fi

echo "setup: ready"
