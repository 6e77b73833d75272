// Feeds arbitrary bytes as a ".mid" file of the user's Rhythms folder to the rhythm reader the Chop window lists it
// with: the framework's MIDI reader, then the rhythm's pieces. A rhythm has at most 4,096 pieces, each finite with
// its start at or before its end, sorted, and a cycle length of whole 4-beat bars; a file written from it reads back
// with at most the notes the writer kept.

#include "engine/io/ChopRhythmLibrary.h"
#include "fuzz/FuzzRequire.h"

#include <cmath>
#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto folder = juce::File::createTempFile ("chop-rhythm-fuzz");

    if (size > (size_t) maxChopRhythmFileBytes)
        return 0;

    folder.createDirectory();
    const auto file = folder.getChildFile ("dropped.mid");
    require (file.replaceWithData (data, size));

    ChopRhythm rhythm;

    if (! readChopRhythmFile (file, rhythm))
        return 0;

    require (rhythm.slices.size() <= maxChopRhythmPieces);
    require (std::isfinite (rhythm.length) && rhythm.length >= 4.0 && std::fmod (rhythm.length, 4.0) == 0.0);

    for (size_t i = 0; i < rhythm.slices.size(); ++i)
    {
        const auto& [start, end] = rhythm.slices[i];
        require (std::isfinite (start) && std::isfinite (end) && start <= end);
        require (i == 0 || rhythm.slices[i - 1] <= rhythm.slices[i]);
    }

    // Keep the written files small: the writer's file is at most a few bytes per note.
    if (rhythm.slices.size() <= 256 && rhythm.length <= 4096.0)
    {
        const auto notes = rhythmFileNotes (rhythm.slices);
        const auto copy = folder.getChildFile ("written.mid");
        const bool wrote = writeRhythmMidiFile (copy, rhythm.slices);
        require (! wrote || ! notes.empty());

        ChopRhythm back;

        if (wrote)
        {
            require (readChopRhythmFile (copy, back));
            require (! back.slices.empty() && back.slices.size() <= notes.size());
        }
    }

    return 0;
}
