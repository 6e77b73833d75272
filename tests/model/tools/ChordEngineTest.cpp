/*
 * Pins down how chord notes are derived from interval lists, bass and arpeggio settings, scale
 * snapping and a tuning. Two paths are followed: makeChordNotesFromAnchor copies an existing note
 * to the other chord pitches, while makeChordNotesAt builds a chord from a bare root. Their output
 * then goes through tuneChordNotes and assembleChordWithAnchor, which decides whether the anchor
 * joins the result. The hash and key tests cover the values that tell one chord setup from
 * another. Small builders supply inputs with default settings, so a test sets just the fields it
 * is about.
 */
#include "model/tools/ChordEngine.h"

#include "model/notes/types/ChordTypes.h"
#include "model/tuning/Tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace chordenginetest
{
using namespace velmora::model;

// Leaves snapPitch empty and the other settings at their defaults, so a test that needs snapping,
// a bass or an arpeggio must switch it on itself.
ChordBuildInputs chord (std::vector<int> intervals, int inversion = 0)
{
    ChordBuildInputs inputs;
    inputs.intervals = std::move (intervals);
    inputs.settings.chordInversion = inversion;
    return inputs;
}

// The id, stack group and micro offset are deliberately nonzero: tests can then tell a field that
// was reset on a copy from one that was carried over.
NoteData anchorAt (int pitch, double start = 1.0, double length = 2.0)
{
    NoteData n;
    n.id = 7;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    n.velocity = 90;
    n.micro = 0.25;
    n.stackGroup = 3;
    return n;
}

// Keeps the order of the notes, so comparing the result also checks where the bass stands among
// them.
std::vector<int> chordEnginePitches (const std::vector<NoteData>& notes)
{
    std::vector<int> pitches;

    for (const auto& n : notes)
        pitches.push_back (n.pitch);

    return pitches;
}

/** Just intonation on C: the major third 5/4 and the fifth 3/2 among twelve degrees. */
TuningPreset justOnC()
{
    return makeRatioPreset (
        "Just", "Just Intonation",
        { "1/1", "16/15", "9/8", "6/5", "5/4", "4/3", "45/32", "3/2", "8/5", "5/3", "9/5", "15/8" });
}

const std::vector<int> majorTriad { 0, 4, 7 };
} // namespace chordenginetest

// Each turn moves the lowest interval up an octave, then the whole list drops by 12. For { 0, 4, 7
// } turned once: { 4, 7, 12 } less 12 is { -8, -5, 0 }. The count is held between 0 and one less
// than the number of intervals, so 3 and 5 act as 2 on a triad, and -2 acts as 0. An empty list
// stays empty.
TEST (ChordEngine, InversionsTurnTheListAndDropItAnOctave)
{
    using namespace chordenginetest;
    struct Case
    {
        std::vector<int> intervals;
        int n;
        std::vector<int> expected;
    };

    const Case cases[] = {
        { majorTriad, 0, { 0, 4, 7 } },
        { majorTriad, 1, { -8, -5, 0 } },
        { majorTriad, 2, { -5, 0, 4 } },
        { majorTriad, 3, { -5, 0, 4 } },
        { majorTriad, 5, { -5, 0, 4 } },
        { majorTriad, -2, { 0, 4, 7 } },
        { { 0 }, 0, { 0 } },
        { { 0 }, 3, { 0 } },
        { {}, 2, {} },
        { { 0, 4, 7, 10 }, 3, { -2, 0, 4, 7 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (applyChordInversion (c.intervals, c.n), c.expected) << c.n;
}

// A bass of -1 stands for no bass. With the bass below, the chord stays on its root and the bass
// goes 12 under it; with the root as bass, the bass takes the root and the chord moves up 12
// instead.
TEST (ChordEngine, BassAndChordRootFollowTheBassMode)
{
    using namespace chordenginetest;
    struct Case
    {
        bool enabled, below;
        int root, count;
        ChordBass expected;
    };

    const Case cases[] = {
        { false, true, 60, 3, { 60, -1 } }, // no bass
        { true, true, 60, 3, { 60, 48 } }, // Bass below
        { true, false, 60, 3, { 72, 60 } }, // Root is bass: the chord goes up an octave
        { true, true, 5, 3, { 5, 0 } }, // below clamps at 0
        { true, true, 60, 1, { 60, -1 } }, // a single note has no bass
    };

    for (const auto& c : cases)
    {
        auto inputs = chord (majorTriad);
        inputs.settings.chordBassEnabled = c.enabled;
        inputs.settings.chordBassBelow = c.below;
        const auto got = resolveChordBass (inputs, c.root, c.count);
        EXPECT_EQ (got.chordRoot, c.expected.chordRoot) << c.root;
        EXPECT_EQ (got.bass, c.expected.bass) << c.root;
    }

    // The bass is snapped to the scale
    auto snapped = chord (majorTriad);
    snapped.settings.chordBassEnabled = true;
    snapped.snapPitch = [] (int p) { return p + 1; };
    // The clamp comes before the snap: 5 - 12 is -7, held at 0, then snapped to 1. Snapping first
    // would give -6 and end at 0.
    EXPECT_EQ (resolveChordBass (snapped, 5, 3).bass, 1);
}

// The anchor already sounds its own pitch, so a chord note that lands there is left out, as is a
// second note on a pitch already taken. In the first inversion 60 yields 52, 55 and 60, and the
// last is dropped. With the root as bass the bass is the anchor's 60, so just the raised triad
// remains. A separate bass below comes last in the list.
TEST (ChordEngine, AnchoredChordsAreCopiesOfTheAnchorWithoutItsOwnPitchOrDuplicates)
{
    using namespace chordenginetest;
    struct Case
    {
        const char* what;
        std::vector<int> intervals;
        int inversion, anchorPitch;
        bool bass, below;
        std::function<int (int)> snap;
        std::vector<int> expected;
    };

    // Integer division rounds up to a multiple of four: (62 + 3) / 4 is 16, giving 64. The
    // intervals 0, 2 and 4 thus become 60, 64 and 64, which leaves a single 64 once the anchor's
    // pitch and the duplicate are gone.
    const auto toFours = [] (int p) { return (p + 3) / 4 * 4; }; // 60 62 64 all land on 60 or 64

    const Case cases[] = {
        { "major", majorTriad, 0, 60, false, true, nullptr, { 64, 67 } },
        { "first inversion", majorTriad, 1, 60, false, true, nullptr, { 52, 55 } },
        { "root is bass", majorTriad, 0, 60, true, false, nullptr, { 72, 76, 79 } },
        { "bass below", majorTriad, 0, 60, true, true, nullptr, { 64, 67, 48 } },
        { "power clamps", { 0, 7 }, 0, 124, false, true, nullptr, { 127 } },
        { "snapped together", { 0, 2, 4 }, 0, 60, false, true, toFours, { 64 } },
        { "single, any inversion", { 0 }, 4, 60, true, true, nullptr, {} },
    };

    for (const auto& c : cases)
    {
        auto inputs = chord (c.intervals, c.inversion);
        inputs.settings.chordBassEnabled = c.bass;
        inputs.settings.chordBassBelow = c.below;
        inputs.snapPitch = c.snap;
        const auto anchor = anchorAt (c.anchorPitch);
        const auto notes = makeChordNotesFromAnchor (inputs, anchor);
        EXPECT_EQ (chordEnginePitches (notes), c.expected) << c.what;

        // Copies take their timing and velocity from the anchor but not its identity: id -1 and
        // stack group 0 keep them from passing for the stored note or a member of its stack.
        for (const auto& n : notes)
        {
            EXPECT_EQ (n.id, -1) << c.what;
            EXPECT_EQ (n.stackGroup, 0) << c.what;
            EXPECT_EQ (n.micro, 0.0) << c.what;
            EXPECT_EQ (n.start, anchor.start) << c.what;
            EXPECT_EQ (n.length, anchor.length) << c.what;
            EXPECT_EQ (n.velocity, anchor.velocity) << c.what;
        }
    }
}

// ratioKey and ratioFrom describe the anchor's own pitch, so they would be wrong on a note at
// another pitch and go back to 0. The bend is relative to the note and stays valid.
TEST (ChordEngine, ANoteMovedOffItsAnchorForgetsTheJustRatioLink)
{
    using namespace chordenginetest;
    auto anchor = anchorAt (60);
    anchor.ratioKey = 4;
    anchor.ratioFrom = 2;
    anchor.pitchPoints = { { 0.0, 0.5 }, { 1.0, 1.0 } };
    const auto notes = makeChordNotesFromAnchor (chord (majorTriad), anchor);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].ratioKey, 0);
    EXPECT_EQ (notes[0].ratioFrom, 0);
    EXPECT_EQ (notes[0].pitchPoints, anchor.pitchPoints); // the bend is kept
}

// Without an anchor there is no sounding pitch to avoid, so the snapped 60, 64, 64 comes back
// whole, in contrast to the anchored chord with the same intervals and snap.
TEST (ChordEngine, BareChordsKeepDuplicatesAndStartAtTheMpeDefaults)
{
    using namespace chordenginetest;
    auto inputs = chord ({ 0, 2, 4 });
    inputs.snapPitch = [] (int p) { return (p + 3) / 4 * 4; };
    // The order is pressure, slide, pan. Three different values make a mix-up between the curves
    // show.
    const ChordMpeDefaults mpe { 0.7, 0.25, 0.4 };
    const auto notes = makeChordNotesAt (inputs, 60, 2.0, 1.5, mpe);
    EXPECT_EQ (chordEnginePitches (notes), (std::vector<int> { 60, 64, 64 }));

    for (const auto& n : notes)
    {
        EXPECT_EQ (n.velocity, 100);
        EXPECT_EQ (n.start, 2.0);
        EXPECT_EQ (n.length, 1.5);
        ASSERT_EQ (n.pressurePoints.size(), 2u);
        EXPECT_EQ (n.pressurePoints[1].value, 0.7);
        EXPECT_EQ (n.slidePoints[0].value, 0.25);
        EXPECT_EQ (n.panPoints[1].t, 1.0);
        EXPECT_TRUE (n.pressureEdited && n.slideEdited && n.panEdited);
    }

    // The root-as-bass note 60 is present here, last in the list, because no anchor sounds it.
    auto withBass = chord (majorTriad);
    withBass.settings.chordBassEnabled = true;
    withBass.settings.chordBassBelow = false;
    EXPECT_EQ (chordEnginePitches (makeChordNotesAt (withBass, 60, 0.0, 1.0, mpe)),
               (std::vector<int> { 72, 76, 79, 60 }));
    // A root outside 0 to 127 gives no notes at all; it is not clamped into range as the chord's
    // upper notes are.
    EXPECT_TRUE (makeChordNotesAt (withBass, 128, 0.0, 1.0, mpe).empty());
    EXPECT_TRUE (makeChordNotesAt (withBass, -1, 0.0, 1.0, mpe).empty());
    EXPECT_TRUE (makeChordNotesAt (chord ({}), 60, 0.0, 1.0, mpe).empty());
}

// The anchor spans four beats and a step lasts one, so there is room for exactly four steps: bass
// 48, then 60, 64 and 67 at beats 0 to 3. The anchor's own pitch 60 is among them, which is why
// the anchor itself has to give way.
TEST (ChordEngine, TheArpeggioStepsThroughTheChordWithTheBassWhereItsSwitchSays)
{
    using namespace chordenginetest;
    auto inputs = chord (majorTriad);
    inputs.settings.chordArpEnabled = true;
    inputs.settings.chordArpRateIndex = 2; // a beat a step
    inputs.settings.chordBassEnabled = true;
    inputs.settings.chordBassBelow = true;
    inputs.settings.chordBassInArp = true;
    const auto anchor = anchorAt (60, 0.0, 4.0);

    // Bass in the arpeggio: the steps go up from the bass, and the anchor's place is taken
    const auto inArp = makeChordNotesFromAnchor (inputs, anchor);
    ASSERT_EQ (inArp.size(), 4u);
    EXPECT_EQ (chordEnginePitches (inArp), (std::vector<int> { 48, 60, 64, 67 }));
    EXPECT_EQ (inArp[1].start, 1.0);
    EXPECT_TRUE (chordArpReplacesAnchor (inputs.settings, 3));

    // Bass kept out: it sounds for the anchor's whole span after the steps
    inputs.settings.chordBassInArp = false;
    const auto outOfArp = makeChordNotesFromAnchor (inputs, anchor);
    ASSERT_FALSE (outOfArp.empty());
    // The held bass is appended after the steps even though it starts at beat 0, so the list is
    // not sorted by start time.
    EXPECT_EQ (outOfArp.back().pitch, 48);
    EXPECT_EQ (outOfArp.back().start, 0.0);
    EXPECT_EQ (outOfArp.back().length, 4.0);

    // Root is bass with the bass kept out: the anchor stays as the held bass, and no bass note is made
    inputs.settings.chordBassBelow = false;
    const auto rootIsBass = makeChordNotesFromAnchor (inputs, anchor);
    EXPECT_FALSE (chordArpReplacesAnchor (inputs.settings, 3));

    // The chord has moved up an octave, so no step falls on 60. A note there would double the
    // anchor, which holds the bass.
    for (const auto& n : rootIsBass)
        EXPECT_NE (n.pitch, 60);

    // A single note never arpeggiates
    EXPECT_FALSE (chordArpReplacesAnchor (inputs.settings, 1));
}

// The anchor gives way when the arpeggio is on, the chord has more than one note, and the anchor
// is not needed as a held bass. That last need arises when the bass is on, is the root, and stays
// out of the arpeggio. On failure the four flags print as digits, such as 1100.
TEST (ChordEngine, TheArpReplacesTheAnchorOnlyWhenItsStepsCarryTheChord)
{
    using namespace chordenginetest;
    struct Case
    {
        bool arp, bass, below, inArp;
        std::size_t count;
        bool expected;
    };

    const Case cases[] = {
        { false, false, true, false, 3, false }, { true, false, true, false, 3, true },
        { true, false, true, false, 1, false },  { true, true, true, false, 3, true },
        { true, true, false, false, 3, false },  { true, true, false, true, 3, true },
    };

    for (const auto& c : cases)
    {
        ChordToolSettings s;
        s.chordArpEnabled = c.arp;
        s.chordBassEnabled = c.bass;
        s.chordBassBelow = c.below;
        s.chordBassInArp = c.inArp;
        EXPECT_EQ (chordArpReplacesAnchor (s, c.count), c.expected) << c.arp << c.bass << c.below << c.inArp;
    }
}

// Out-of-range choices are pulled to the nearest end: rate index 9 to the shortest step, 0.0625,
// and -1 to the longest, 4.0. Pattern -3 becomes 0 and seven octaves become four. The second
// argument passes through as the output mode.
TEST (ChordEngine, TheArpSettingsClampTheToolsValues)
{
    using namespace chordenginetest;
    ChordToolSettings s;
    s.chordArpRateIndex = 9;
    s.chordArpRateMode = 5;
    s.chordArpPattern = -3;
    s.chordArpOctaves = 7;
    s.chordArpGate = 0.3;
    const auto arp = chordArpSettings (s, 1);
    EXPECT_EQ (arp.rate, 0.0625);
    EXPECT_EQ (arp.rateMode, 2u);
    EXPECT_EQ (arp.pattern, 0);
    EXPECT_EQ (arp.octaves, 4);
    EXPECT_EQ (arp.gate, 0.3);
    EXPECT_EQ (arp.outputMode, 1);
    EXPECT_EQ (arp.seed, 42);
    s.chordArpRateIndex = -1;
    EXPECT_EQ (chordArpSettings (s, 0).rate, 4.0);
}

// A change that did not reach the hash would look like no change at all. Each entry must set a
// value different from the field's default, or its hash would equal the reference; a new setting
// needs an entry of its own.
TEST (ChordEngine, TheSettingsHashChangesWithEachField)
{
    using namespace chordenginetest;
    const ChordToolSettings base;
    const auto reference = getChordSettingsHash (base, majorTriad);
    EXPECT_EQ (getChordSettingsHash (base, majorTriad), reference);
    EXPECT_NE (getChordSettingsHash (base, { 0, 3, 7 }), reference);

    const std::vector<std::function<void (ChordToolSettings&)>> changes = {
        [] (ChordToolSettings& s) { s.chordFamilyIndex = 3; },
        [] (ChordToolSettings& s) { s.chordTypeIndex = 1; },
        [] (ChordToolSettings& s) { s.chordInversion = 1; },
        [] (ChordToolSettings& s) { s.chordArpEnabled = true; },
        [] (ChordToolSettings& s) { s.chordArpRateIndex = 4; },
        [] (ChordToolSettings& s) { s.chordArpRateMode = 1; },
        [] (ChordToolSettings& s) { s.chordArpGate = 0.5; },
        [] (ChordToolSettings& s) { s.chordArpPattern = 2; },
        [] (ChordToolSettings& s) { s.chordArpOctaves = 2; },
        [] (ChordToolSettings& s) { s.chordBassEnabled = true; },
        [] (ChordToolSettings& s) { s.chordBassInArp = true; },
        [] (ChordToolSettings& s) { s.chordBassBelow = false; },
    };

    for (size_t i = 0; i < changes.size(); ++i)
    {
        auto s = base;
        changes[i](s);
        EXPECT_NE (getChordSettingsHash (s, majorTriad), reference) << i;
    }
}

// The key must repeat for equal input and differ when the third argument, the anchor's bend or its
// pitch changes. It is also nonzero for a real chord.
TEST (ChordEngine, TheChordKeyFollowsTheStoreAndTheAnchor)
{
    using namespace chordenginetest;
    const auto inputs = chord (majorTriad);
    auto anchor = anchorAt (60);
    const auto reference = chordNotesKey (inputs, anchor, 5);
    EXPECT_NE (reference, 0u);
    EXPECT_EQ (chordNotesKey (inputs, anchor, 5), reference);
    EXPECT_NE (chordNotesKey (inputs, anchor, 6), reference);

    anchor.pitchPoints = { { 0.5, 1.0 } };
    EXPECT_NE (chordNotesKey (inputs, anchor, 5), reference);
    // A fresh anchor drops the bend set above, so the pitch alone accounts for the difference.
    anchor = anchorAt (61);
    EXPECT_NE (chordNotesKey (inputs, anchor, 5), reference);
}

// An empty curve is flat, and so is one whose values differ by 1e-7; a difference of 0.01 is not.
// One LFO is enough to make a note without points count as not flat.
TEST (ChordEngine, FlatCurvesHaveNoLfoAndNoStep)
{
    using namespace chordenginetest;
    NoteData n;
    EXPECT_TRUE (hasFlatPitchCurve (n));
    n.pitchPoints = { { 0.0, 0.3 }, { 1.0, 0.3 + 1e-7 } };
    EXPECT_TRUE (hasFlatPitchCurve (n));
    n.pitchPoints[1].value = 0.31;
    EXPECT_FALSE (hasFlatPitchCurve (n));
    n.pitchPoints.clear();
    n.lfos.emplace_back();
    EXPECT_FALSE (hasFlatPitchCurve (n));
}

TEST (ChordEngine, TuningPutsChordNotesOnTheTuningAndMovesBentOnesWithTheirAnchor)
{
    using namespace chordenginetest;
    const auto just = justOnC();
    const std::vector<NoteData> pattern;
    ChordTuningInputs tuning;
    tuning.snapOn = true;
    tuning.loaded = true;
    // The tuning inputs hold pointers, so the preset and the pattern must outlive them; both are
    // locals declared first.
    tuning.tuning = &just;
    tuning.rootOverride = 0;
    tuning.context = &pattern;

    const auto inputs = chord (majorTriad);
    const auto bare = makeChordNotesAt (inputs, 60, 0.0, 1.0, { 1.0, 0.5, 0.5 });
    const auto tuned = tuneChordNotes (inputs, bare, nullptr, tuning);
    ASSERT_EQ (tuned.size(), 3u);
    // The expected deviation in semitones: 5/4 is about 386.3 cents, so it lies 0.137 below the
    // four equal semitones from 60 to 64.
    const double third = 1200.0 * std::log2 (5.0 / 4.0) / 100.0 - 4.0;
    ASSERT_FALSE (tuned[1].pitchPoints.empty());
    EXPECT_NEAR (tuned[1].pitchPoints.front().value, third, 1e-6);

    // Off, the notes come back as they were
    tuning.snapOn = false;
    EXPECT_EQ (tuneChordNotes (inputs, bare, nullptr, tuning)[1].pitchPoints, bare[1].pitchPoints);
    EXPECT_EQ (chordNoteTuningOffset (inputs, bare[0], bare[1], tuning), 0.0);
    tuning.snapOn = true;

    // A chord built on a bent anchor moves with the tuning's difference between its note and the anchor
    auto anchor = anchorAt (60);
    // Clearing the helper's 0.25 leaves the tuning as the one source of offset in the numbers
    // below.
    anchor.micro = 0.0;
    anchor.pitchPoints = { { 0.0, 0.0 }, { 1.0, 1.0 } };
    const auto bent = makeChordNotesFromAnchor (inputs, anchor);
    const auto bentTuned = tuneChordNotes (inputs, bent, &anchor, tuning);
    ASSERT_EQ (bentTuned.size(), 2u);
    EXPECT_NEAR (chordNoteTuningOffset (inputs, anchor, bent[0], tuning), third, 1e-6);
    // The offset shifts the bend without flattening it: the end point moves from 1.0 to about
    // 0.863. The anchor is on C, the 1/1 degree, so its own deviation is zero and the third's is
    // the whole difference.
    EXPECT_NEAR (bentTuned[0].pitchPoints[1].value, 1.0 + third, 1e-6);

    // The anchor joins the assembled chord unless the arpeggio replaces it
    std::vector<NoteData> out;
    assembleChordWithAnchor (inputs, anchor, bent, bentTuned, tuning, out);
    ASSERT_EQ (out.size(), 3u);
    EXPECT_EQ (out.back().pitch, 60);
    EXPECT_EQ (out.back().id, -1);
    EXPECT_EQ (out.back().stackGroup, 0);

    auto arp = inputs;
    arp.settings.chordArpEnabled = true;
    // Emptied so that the size below counts the second call's notes alone. The same two chord
    // notes go in, and just the arpeggio switch keeps the anchor out.
    out.clear();
    assembleChordWithAnchor (arp, anchor, bent, bentTuned, tuning, out);
    EXPECT_EQ (out.size(), 2u);
}

TEST (ChordEngine, WithoutAKeyChordOffsetsAreMeasuredFromTheAnchorsClass)
{
    using namespace chordenginetest;
    const auto just = justOnC();
    const std::vector<NoteData> pattern;
    ChordTuningInputs tuning;
    tuning.snapOn = true;
    tuning.loaded = true;
    tuning.tuning = &just;
    tuning.rootOverride = 0;
    tuning.context = &pattern;

    // D with its major third F#: from the key root C the two are 9/8 and 45/32; from D itself 1/1 and 5/4
    const auto inputs = chord (majorTriad);
    auto anchor = anchorAt (62);
    anchor.micro = 0.0;
    auto third = anchor;
    third.pitch = 66;
    // Each degree's deviation is its cents less its equal-tempered place, and the anchor's is
    // taken from the note's. F# is about 9.8 cents low and D 3.9 high, so the offset is -13.7
    // cents, or -0.137 semitones.
    const double fromC = (1200.0 * std::log2 (45.0 / 32.0) - 600.0 - (1200.0 * std::log2 (9.0 / 8.0) - 200.0)) / 100.0;
    const double fromD = (1200.0 * std::log2 (5.0 / 4.0) - 400.0) / 100.0;
    EXPECT_NEAR (chordNoteTuningOffset (inputs, anchor, third, tuning), fromC, 1e-6);
    tuning.keyChosen = false;
    EXPECT_NEAR (chordNoteTuningOffset (inputs, anchor, third, tuning), fromD, 1e-6);
}
