// Feeds arbitrary bytes to the chord tool's custom chords reader, the way a damaged or hand-edited
// custom_chords.json reaches it, and checks what it gives back: no crash, every chord with at least one interval in
// range, and a reading that is a fixed point of writing and reading.

#include "fuzz/FuzzRequire.h"
#include "model/notes/types/CustomChords.h"
#include "model/platform/SafeText.h"

#include <cstdint>

using namespace velmora::model;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;

    const auto chords = customChordsFromJson (stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size));

    for (const auto& chord : chords)
    {
        require (! chord.intervals.empty());

        for (int interval : chord.intervals)
            require (interval >= -maxCustomChordInterval && interval <= maxCustomChordInterval);
    }

    const auto once = customChordsToJson (chords);
    const auto again = customChordsFromJson (once);
    require (again.size() == chords.size());
    require (customChordsToJson (again) == once);

    for (const auto& type : chordTypesOfCustomChords (again))
        require (type.name != nullptr && ! type.intervals.empty());

    return 0;
}
