// Feeds arbitrary bytes as a dropped ".mid" file to the reader of its first tempo (which the roll and the song
// take a dropped file's tempo from): a tempo it finds lies in 20..999 BPM, and none is 0.

#include "engine/io/MidiImport.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto folder = juce::File::createTempFile ("midi-file-tempo-fuzz");

    if (size > 256 * 1024)
        return 0;

    folder.createDirectory();
    const auto file = folder.getChildFile ("dropped.mid");
    require (file.replaceWithData (data, size));

    const auto [bpm, found] = readMidiFileTempo (file.getFullPathName());
    require (found ? bpm >= 20.0 && bpm <= 999.0 : bpm == 0.0);
    return 0;
}
