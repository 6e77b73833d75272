/*
 * Runs the chord builder over a bench with its own note store and checks the chords it derives
 * from an anchor note or from a bare pitch. It keeps two caches, one for the anchored chord and
 * one for tuned notes, and rebuild counters tell a hit from a miss, so the order of calls inside a
 * test matters. The last test checks the hash of the tool's settings.
 */
#include "ui/roll/stamp/RollChordBuilder.h"

#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"

#include <gtest/gtest.h>

#include <vector>

namespace rollchordbuildertest
{
using namespace velmora::ui;

/** A builder over a store of its own, with the parts it reads. */
struct Bench
{
    // Members are initialised in declaration order: the store comes before the document built on
    // it, keyScale before tuningSnap, and the builder last because it is handed the others.
    NoteSequence store;
    RollWorkingCopy document { store };
    RollChordTool tool;
    RollKeyScale keyScale;
    RollTuningSnap tuningSnap { keyScale };
    RollChordBuilder builder { { tool, document, keyScale, tuningSnap, [] {
                                    return ChordMpeDefaults { 0.6, 0.5, 0.5 };
                                } } };

    // The store assigns the id, and the sync brings the note into the working copy, where it is
    // then looked up. The result is a copy, so later edits leave it as it was.
    NoteData addNote (int pitch, double start, double length)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = length;
        n.id = store.addNote (n);
        document.syncNotesFromStore();
        return *document.findWorkingNote (n.id);
    }
};

// Keeps the builder's own order, so a test can also pin where the anchor stands among the chord
// notes.
std::vector<int> builderPitches (const std::vector<NoteData>& notes)
{
    std::vector<int> pitches;

    for (const auto& n : notes)
        pitches.push_back (n.pitch);

    return pitches;
}
} // namespace rollchordbuildertest

TEST (RollChordBuilder, TheAnchoredChordIsCachedUntilTheSettingsOrThePatternChange)
{
    using namespace rollchordbuildertest;
    Bench bench;
    const auto anchor = bench.addNote (60, 0.0, 1.0);

    EXPECT_EQ (builderPitches (bench.builder.getChordNotesFor (anchor)), (std::vector<int> { 64, 67 }));
    // 99 is a marker: a rebuild sets the outline key back to 0, so reading 99 after the next call
    // proves a hit.
    bench.builder.setChordOutlineKey (99);
    EXPECT_EQ (builderPitches (bench.builder.getChordNotesFor (anchor)), (std::vector<int> { 64, 67 }));
    EXPECT_EQ (bench.builder.getChordNotesRebuilds(), 1);
    EXPECT_EQ (bench.builder.getChordOutlineKey(), 99u); // a hit keeps the outline

    // A setting of the tool
    bench.tool.chooseChordType (1);
    EXPECT_EQ (builderPitches (bench.builder.getChordNotesFor (anchor)), (std::vector<int> { 63, 67 }));
    EXPECT_EQ (bench.builder.getChordNotesRebuilds(), 2);
    EXPECT_EQ (bench.builder.getChordOutlineKey(), 0u);

    // An edit of another note of the pattern
    bench.addNote (72, 4.0, 1.0);
    // The note at 72 is not part of the chord, yet adding it costs a rebuild, because the cache
    // depends on the pattern as a whole.
    bench.builder.getChordNotesFor (anchor);
    EXPECT_EQ (bench.builder.getChordNotesRebuilds(), 3);

    // The scale snap of the roll's key: C major with the lock puts the minor third back on E
    bench.keyScale.setKeyAndScale (true, 0, 0, false);
    bench.keyScale.setLocked (true);
    EXPECT_EQ (builderPitches (bench.builder.getChordNotesFor (anchor)), (std::vector<int> { 64, 67 }));
}

TEST (RollChordBuilder, BareChordsTakeTheRollsMpeDefaultsAndTheAnchorJoinsItsChord)
{
    using namespace rollchordbuildertest;
    Bench bench;
    // Without an anchor the root is one of the made notes, hence three here against the two that
    // getChordNotesFor() gives.
    const auto bare = bench.builder.makeChordNotesAt (60, 1.0, 2.0);
    ASSERT_EQ (bare.size(), 3u);
    EXPECT_EQ (bare[0].pressurePoints.front().value, 0.6);

    const auto anchor = bench.addNote (60, 0.0, 1.0);
    const auto chord = bench.builder.getChordNotesFor (anchor);
    std::vector<NoteData> out;
    bench.builder.assembleChordWithAnchor (anchor, chord, out);
    EXPECT_EQ (builderPitches (out), (std::vector<int> { 64, 67, 60 }));
    EXPECT_FALSE (bench.builder.chordArpReplacesAnchor());

    // The tuning cache: the assembly made the pass; the same notes again hit it until the tuning changes
    const int before = bench.builder.getTunedNotesRebuilds();
    EXPECT_EQ (before, 1);
    bench.builder.tuneChordNotes (chord, &anchor);
    bench.builder.tuneChordNotes (chord, &anchor);
    EXPECT_EQ (bench.builder.getTunedNotesRebuilds(), before);
    bench.tuningSnap.setOn (true);
    bench.builder.tuneChordNotes (chord, &anchor);
    EXPECT_EQ (bench.builder.getTunedNotesRebuilds(), before + 1);
    bench.builder.tuneChordNotes (bare, nullptr);
    EXPECT_EQ (bench.builder.getTunedNotesRebuilds(), before + 2);
}

TEST (RollChordBuilder, TheSettingsHashFollowsTheTool)
{
    using namespace rollchordbuildertest;
    Bench bench;
    const auto reference = bench.builder.getChordSettingsHash();
    bench.tool.chordArpGate = 0.4;
    EXPECT_NE (bench.builder.getChordSettingsHash(), reference);
    // Going back to 0.8, the gate the tool starts with, restores the hash: it depends on the
    // values, not on how often they were set.
    bench.tool.chordArpGate = 0.8;
    EXPECT_EQ (bench.builder.getChordSettingsHash(), reference);
}
