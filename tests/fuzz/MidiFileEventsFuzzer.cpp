// Feeds arbitrary bytes to the program's own MIDI file reader and to the framework's reader side by side: both
// must accept or refuse the bytes alike and give the same events in the same order, and the notes imported from
// either must be the same.

#include "engine/io/MidiFileEvents.h"
#include "engine/io/MidiImport.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    MidiFileEvents ours;
    const bool oursRead = readMidiFileEvents (data, size, ours);

    juce::MemoryInputStream in (data, size, false);
    juce::MidiFile midi;
    const bool theirsRead = midi.readFrom (in, true);
    const auto theirs = midiFileEventsOf (midi);

    require (oursRead == theirsRead);
    require (ours.tracks.size() == theirs.tracks.size());

    for (size_t t = 0; t < ours.tracks.size(); ++t)
    {
        require (ours.tracks[t].size() == theirs.tracks[t].size());

        for (size_t k = 0; k < ours.tracks[t].size(); ++k)
            require (ours.tracks[t][k] == theirs.tracks[t][k]);
    }

    if (! oursRead)
        return 0;

    require (ours.timeFormat == theirs.timeFormat);
    const auto fromOurs = importMidiEvents (ours);
    const auto fromTheirs = importMidiFile (midi);
    require (fromOurs.notes == fromTheirs.notes && fromOurs.bentNoteCount == fromTheirs.bentNoteCount);
    require (fromOurs.bendRange == fromTheirs.bendRange);
    return 0;
}
