/*
 * Turns notes into read-out text: pitches are reduced to pitch classes, each class is tried as the
 * root of a table of chord patterns, and the best match becomes the chord name. The selection
 * read-out adds the bass and the note names to that. The read-out at a beat splits the notes in
 * two: those sounding at the beat go to the chord matcher, and those begun before it fill a
 * histogram that keyCandidates ranks.
 */
#include "model/tuning/ScaleTypeChords.h"

#include "model/tuning/ScaleType.h"
#include "model/tuning/ScaleTypeKeys.h"

#include <array>
#include <cmath>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** One chord of the naming table: its suffix, its intervals above the root (14 is the ninth and counts as 2),
    and how strongly it is preferred.
*/
struct ChordPattern
{
    const char* suffix;
    std::vector<int> intervals;
    int weight;
};

// Built on the first call and constant afterwards; the language makes that first initialisation
// thread-safe, which callers on several threads rely on.
const std::array<ChordPattern, 21>& chordPatterns()
{
    static const std::array<ChordPattern, 21> table { {
        { "maj", { 4, 7 }, 10 },          { "min", { 3, 7 }, 10 },          { "dim", { 3, 6 }, 8 },
        { "aug", { 4, 8 }, 8 },           { "sus2", { 2, 7 }, 7 },          { "sus4", { 5, 7 }, 7 },
        { "maj7", { 4, 7, 11 }, 12 },     { "7", { 4, 7, 10 }, 12 },        { "min7", { 3, 7, 10 }, 12 },
        { "dim7", { 3, 6, 9 }, 11 },      { "m7b5", { 3, 6, 10 }, 11 },     { "minMaj7", { 3, 7, 11 }, 11 },
        { "aug7", { 4, 8, 10 }, 11 },     { "maj9", { 4, 7, 11, 14 }, 14 }, { "9", { 4, 7, 10, 14 }, 14 },
        { "min9", { 3, 7, 10, 14 }, 14 }, { "add9", { 4, 7, 14 }, 13 },     { "madd9", { 3, 7, 14 }, 13 },
        { "6", { 4, 7, 9 }, 11 },         { "min6", { 3, 7, 9 }, 11 },      { "5", { 7 }, 3 },
    } };
    return table;
}
} // namespace

// Tries every class as the root and keeps the heaviest pattern found. For C E G A, root C matches
// "6" at weight 11 but root A matches "min7" at 12, so the result is Amin7 with root 9.
juce::String nameChord (const std::set<int>& pitchClasses, const PublishedKeySpelling& names, int* root)
{
    // Set before the early returns, so that an empty set or a single class also reports that no
    // chord matched.
    if (root != nullptr)
        *root = -1;

    if (pitchClasses.empty())
        return {};

    if (pitchClasses.size() == 1)
        return names.pitchClassName (*pitchClasses.begin());

    int bestWeight = -1, bestFit = -1;
    juce::String bestName;

    for (const int candidate : pitchClasses)
    {
        // Intervals from the candidate up to the other classes, folded into one octave; the root
        // itself is left out of the count.
        std::array<bool, 12> above {};
        int count = 0;

        for (const int pitchClass : pitchClasses)
        {
            const int interval = ((pitchClass - candidate) % 12 + 12) % 12;

            if (interval != 0 && ! above[(size_t) interval])
            {
                above[(size_t) interval] = true;
                ++count;
            }
        }

        for (const auto& pattern : chordPatterns())
        {
            int matched = 0;

            for (const int interval : pattern.intervals)
                matched += above[(size_t) (interval % 12)] ? 1 : 0;

            // All intervals of the pattern must be present, but further classes do not rule it
            // out: C C# E G still matches "maj" on C.
            if (matched != (int) pattern.intervals.size())
                continue;

            const int fit = 4 * matched - count;

            // The comparisons are strict, so the earlier candidate keeps a full tie. The set is
            // walked upwards: C E G# is an augmented chord on each of its notes and is named Caug.
            if (pattern.weight > bestWeight || (pattern.weight == bestWeight && fit > bestFit))
            {
                bestWeight = pattern.weight;
                bestFit = fit;
                bestName = names.pitchClassName (candidate) + pattern.suffix;

                if (root != nullptr)
                    *root = candidate;
            }
        }
    }

    if (bestName.isNotEmpty())
        return bestName;

    juce::StringArray classNames;

    for (const int pitchClass : pitchClasses)
        classNames.add (names.pitchClassName (pitchClass));

    return classNames.joinIntoString (" ");
}

// The notes must be in rising order, because the first one is taken as the bass.
juce::String describeSelectedNotes (const std::vector<int>& ascendingNotes, const PublishedKeySpelling& names,
                                    const std::function<juce::String (int)>& noteName)
{
    if (ascendingNotes.empty())
        return {};

    std::set<int> classes;

    for (const int note : ascendingNotes)
        classes.insert (reducePitchClass (note));

    int root = -1;
    auto chord = nameChord (classes, names, &root);

    // Notes 52 55 60 give Cmaj with root 0 and bass class 4, hence "Cmaj/E". Two-class chords such
    // as "5" get no slash.
    if (root >= 0 && classes.size() >= 3)
        if (const int bass = reducePitchClass (ascendingNotes.front()); bass != root)
            chord << "/" << names.pitchClassName (bass);

    juce::StringArray noteNames;

    for (const int note : ascendingNotes)
        noteNames.add (noteName != nullptr ? noteName (note) : names.pitchClassName (reducePitchClass (note)));

    const auto list = noteNames.joinIntoString (" ");

    if (ascendingNotes.size() == 1)
        return "Note: " + list;

    // Several notes of one class, such as an octave, also end here, since nameChord sets no root
    // for a single class.
    if (root < 0)
        return "Notes: " + list;

    return "Chord: " + chord + "  |  Notes: " + list;
}

juce::String describeChordAndKeyAt (const std::vector<NoteData>& notes, double beat, const PublishedKeySpelling& names)
{
    std::set<int> sounding;
    std::array<int, 12> histogram {};

    for (const auto& note : notes)
    {
        if (note.ghosted)
            continue;

        // The end is exclusive, so of two notes that meet at the beat only the later one sounds.
        // The pitch curve is rounded to the nearest semitone.
        if (note.start <= beat && beat < note.endBeat())
            sounding.insert (reducePitchClass ((int) std::round ((double) note.pitch + note.pitchOffsetAt (beat))));

        // Notes that end at or before beat 0 are not counted, nor is a note that starts exactly at
        // the beat, although that one already sounds in the chord.
        if (! (note.start + note.length > 0.0) || ! (note.start < beat))
            continue;

        if (note.pitchPoints.empty())
        {
            ++histogram[(size_t) reducePitchClass (note.pitch)];
            continue;
        }

        // A curved note counts once for each point reached, not once as a whole. t is a fraction
        // of the length: start 4, length 2 and t 0.5 put the point at beat 5.
        for (const auto& point : note.pitchPoints)
            if (note.start + note.length * point.t <= beat)
                ++histogram[(size_t) reducePitchClass ((int) std::round ((double) note.pitch + point.value))];
    }

    juce::String text;

    if (const auto chord = nameChord (sounding, names); chord.isNotEmpty())
        text = "Chord: " + chord;

    bool first = true;

    for (const auto& key : keyCandidates (histogram, 3, names))
    {
        if (key.percent < 20.0f)
            continue;

        if (first)
        {
            if (text.isNotEmpty())
                text << "  |  ";

            text << "Key: ";
            first = false;
        }
        else
        {
            text << "  ";
        }

        // The cast drops the fraction, so 85.7 shows as 85%.
        text << key.name << " " << juce::String ((int) key.percent) << "%";
    }

    return text;
}

} // namespace velmora::model
