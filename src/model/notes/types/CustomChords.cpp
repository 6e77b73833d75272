/*
 * Turns the user's chords into JSON text and back, and into the ChordType form the built-in
 * families use. Loading goes from file to text to chords, and input that can't be used gives an
 * empty list or default values rather than an error. The limits on interval size and count are
 * applied only while reading; writing puts out the chords as they are.
 */
#include "model/notes/types/CustomChords.h"

#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeJson.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
constexpr juce::int64 maxCustomChordsFileSize = 4 * 1024 * 1024;

int intervalOf (const juce::var& v)
{
    // Text and other non-numbers count as 0 instead of being dropped, so the later intervals keep
    // their positions.
    if (! (v.isInt() || v.isInt64() || v.isDouble() || v.isBool()))
        return 0;

    const auto d = (double) v;

    if (! std::isfinite (d))
        return 0;

    // Clamping comes before the cast because a double beyond int's range can't be converted; 200
    // becomes 127, and 3.7 is cut to 3.
    return (int) std::clamp (d, (double) -maxCustomChordInterval, (double) maxCustomChordInterval);
}

CustomChord chordOf (const juce::var& entry)
{
    CustomChord chord;

    if (auto* object = entry.getDynamicObject())
    {
        if (object->hasProperty ("name"))
            chord.name = object->getProperty ("name").toString();

        if (object->hasProperty ("family"))
            chord.family = object->getProperty ("family").toString();

        if (object->hasProperty ("allowInversions"))
            chord.allowInversions = (bool) object->getProperty ("allowInversions");

        // A new chord already holds a 0, so without this a stored [4, 7] would read as 0, 4, 7.
        chord.intervals.clear();

        if (auto* intervals = object->getProperty ("intervals").getArray())
            for (const auto& v : *intervals)
                if ((int) chord.intervals.size() < maxCustomChordIntervals)
                    chord.intervals.push_back (intervalOf (v));

        if (chord.intervals.empty())
            chord.intervals = { 0 };
    }

    return chord;
}
} // namespace

std::vector<CustomChord> customChordsFromJson (const juce::String& text)
{
    juce::var parsed;
    std::vector<CustomChord> chords;

    if (parseJsonSafely (text, parsed).failed())
        return chords;

    if (auto* entries = parsed.getArray())
        for (const auto& entry : *entries)
            chords.push_back (chordOf (entry));

    return chords;
}

juce::String customChordsToJson (const std::vector<CustomChord>& chords)
{
    juce::Array<juce::var> entries;

    for (const auto& chord : chords)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("name", chord.name);
        object->setProperty ("family", chord.family);
        object->setProperty ("allowInversions", chord.allowInversions);
        juce::Array<juce::var> intervals;

        for (int interval : chord.intervals)
            intervals.add (interval);

        object->setProperty ("intervals", intervals);
        // The var takes over the object by reference count, so the unique_ptr must release it or
        // it would be deleted twice.
        entries.add (juce::var (object.release()));
    }

    return juce::JSON::toString (juce::var (entries), true);
}

std::vector<CustomChord> loadCustomChordsFile (const juce::File& file)
{
    // The size is checked before loading, so an oversized file is not read into memory.
    if (! file.existsAsFile() || file.getSize() > maxCustomChordsFileSize)
        return {};

    return customChordsFromJson (file.loadFileAsString());
}

bool saveCustomChordsFile (const juce::File& file, const std::vector<CustomChord>& chords)
{
    return replaceFileWithTextSafely (file, customChordsToJson (chords));
}

std::vector<ChordType> chordTypesOfCustomChords (const std::vector<CustomChord>& chords)
{
    std::vector<ChordType> types;
    types.reserve (chords.size());

    for (const auto& chord : chords)
        types.push_back ({ chord.name.toRawUTF8(), chord.intervals });

    return types;
}

} // namespace velmora::model
