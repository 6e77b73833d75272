#include "model/tuning/ScaleTypeChords.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace
{
struct ChordCase
{
    std::set<int> classes;
    const char* name;
    int root;
};
} // namespace

TEST (ChordNaming, NamesTheBestChordOfTheTableWithItsRoot)
{
    const PublishedKeySpelling sharps;
    const std::vector<ChordCase> cases {
        { {}, "", -1 },
        { { 9 }, "A", -1 },
        { { 0, 4, 7 }, "Cmaj", 0 },
        { { 0, 2, 4, 7 }, "Cadd9", 0 }, // weight 13 beats the major triad's 10
        { { 0, 2, 7 }, "Csus2", 0 }, // the sus4 over G ties and does not replace it
        { { 0, 4, 7, 9 }, "Amin7", 9 }, // the min7 over A outweighs C6
        { { 0, 7 }, "C5", 0 },
        { { 0, 1 }, "C C#", -1 }, // no chord matches: the names joined
        { { 4, 7, 11 }, "Emin", 4 },
        { { 0, 3, 6, 9 }, "Cdim7", 0 }, // every root matches alike: the lowest wins
        { { 0, 4, 8 }, "Caug", 0 },
        { { 2, 5, 9, 0 }, "Dmin7", 2 },
        { { 7, 11, 2, 5, 9 }, "G9", 7 },
    };

    for (const auto& c : cases)
    {
        int root = 99;
        EXPECT_EQ (nameChord (c.classes, sharps, &root), juce::String (c.name)) << c.name;
        EXPECT_EQ (root, c.root) << c.name;
    }

    EXPECT_EQ (nameChord ({ 0, 4, 7 }, sharps), "Cmaj");
}

TEST (ChordNaming, FollowsThePublishedSpelling)
{
    PublishedKeySpelling flats;
    flats.publish (KeySpelling::build (5, false, 0xAB5, true)); // F major
    EXPECT_EQ (nameChord ({ 10, 2, 5 }, flats), flats.pitchClassName (10) + "maj");
    EXPECT_EQ (flats.pitchClassName (10), "Bb");
}

namespace scaletypechordstest
{
/** Spells a MIDI note with its octave, middle C as C4. */
juce::String spelled (int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (names[((note % 12) + 12) % 12]) + juce::String (note / 12 - 1);
}

NoteData playedNote (int pitch, double start, double length)
{
    NoteData n;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    return n;
}
} // namespace scaletypechordstest

TEST (ChordNaming, SelectedNotesReadAsANoteAListOrAChordWithItsBass)
{
    const PublishedKeySpelling sharps;
    const std::pair<std::vector<int>, const char*> cases[] = {
        { {}, "" },
        { { 64 }, "Note: E4" },
        { { 52, 55, 60 }, "Chord: Cmaj/E  |  Notes: E3 G3 C4" },
        { { 48, 60 }, "Notes: C3 C4" },
        { { 60, 62 }, "Notes: C4 D4" },
        { { 48, 52, 55 }, "Chord: Cmaj  |  Notes: C3 E3 G3" },
    };

    for (const auto& [notes, expected] : cases)
        EXPECT_EQ (describeSelectedNotes (notes, sharps, scaletypechordstest::spelled), juce::String (expected))
            << expected;
}

TEST (ChordNaming, TheMomentAtABeatNamesTheSoundingChordAndTheKeysSoFar)
{
    using scaletypechordstest::playedNote;
    const PublishedKeySpelling sharps;

    // C twice, E and G played; C, E and G sounding at beat 2.5
    const std::vector<NoteData> notes { playedNote (48, 0.0, 1.0), playedNote (60, 2.0, 1.0), playedNote (64, 2.0, 1.0),
                                        playedNote (67, 2.0, 1.0) };
    EXPECT_EQ (describeChordAndKeyAt (notes, 2.5, sharps), "Chord: Cmaj  |  Key: C maj 100%  G maj 100%  E min 100%");

    // Before any note has started: nothing; C and D sounding alone read as their names
    EXPECT_EQ (describeChordAndKeyAt (notes, -1.0, sharps), "");
    const std::vector<NoteData> second { playedNote (60, 1.0, 2.0), playedNote (62, 1.0, 2.0) };
    EXPECT_EQ (describeChordAndKeyAt (second, 1.0, sharps), "Chord: C D");

    // A ghosted note counts for neither; a note bent up a whole tone sounds as its bent pitch
    auto ghost = playedNote (61, 0.0, 4.0);
    ghost.ghosted = true;
    auto bent = playedNote (60, 0.0, 4.0);
    bent.pitchPoints = { { 0.0, 2.0 }, { 1.0, 2.0 } };
    EXPECT_EQ (describeChordAndKeyAt ({ ghost, bent }, 2.0, sharps).upToFirstOccurrenceOf ("  |", false, false),
               "Chord: D");

    // Notes that start at the beat sound there but are not counted for the keys yet: only the chord shows
    const std::vector<NoteData> startsNow { playedNote (60, 3.0, 1.0), playedNote (64, 3.0, 1.0) };
    EXPECT_EQ (describeChordAndKeyAt (startsNow, 3.0, sharps), "Chord: C E");
}
