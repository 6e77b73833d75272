// Feeds arbitrary bytes to the script API's MIDI file reader (vlm.midi.read) as a picked import file reaches it,
// and writes back what it read: neither direction may crash, and a file read must write again.

#include "engine/extensions/ExtensionMidi.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    juce::String error;
    const auto value = extensions::midiFileToScript (data, size, error);

    if (value.isVoid())
    {
        require (error.isNotEmpty());
        return 0;
    }

    // A file of up to 64 tracks that was read writes again; more tracks are refused by the writer's own limit.
    juce::String writeError;
    const auto bytes = extensions::scriptToMidiFile (value, writeError);
    const auto* tracks = value["tracks"].getArray();
    require (tracks != nullptr);
    require (bytes.getSize() > 0 || tracks->isEmpty() || tracks->size() > 64);
    return 0;
}
