/*
 * Feeds held notes and settings to arpeggiateNotes and checks the notes that come back. Time is
 * cut into steps of the rate; at a step the keys held there are put in order, the pattern picks
 * one, and gate, swing and velocity mode shape the result. The output mode decides whether the
 * steps become separate notes, with or without sampled curves, or a single note whose pitch curve
 * moves through them. An optional ArpReport tells whether the step limit cut the result short.
 */
#include "model/tools/ArpEngine.h"

#include <gtest/gtest.h>

#include <random>

using namespace velmora::model;

namespace
{
// The id is set to the pitch, so it can't be mistaken for the -1 that generated notes carry.
NoteData held (int pitch, double start = 0.0, double length = 4.0, int velocity = 100)
{
    NoteData n;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    n.velocity = velocity;
    n.id = pitch;
    return n;
}

// One step per beat with a full gate: step i starts at beat i and lasts one beat, so a chord of n
// beats gives n steps.
ArpSettings quarterNotes (int pattern, int octaves = 1)
{
    ArpSettings s;
    s.rate = 1.0;
    s.gate = 1.0;
    s.pattern = pattern;
    s.octaves = octaves;
    return s;
}

std::vector<int> pitchesOf (const std::vector<NoteData>& notes)
{
    std::vector<int> p;
    for (const auto& n : notes)
        p.push_back (n.pitch);
    return p;
}
} // namespace

TEST (ArpEngine, PatternsStepThroughTheHeldNotes)
{
    // The triad is given out of order on purpose, since the patterns must go by pitch and not by
    // input order.
    const std::vector<NoteData> triad { held (67), held (60), held (64) };
    const std::vector<NoteData> four { held (60), held (62), held (64), held (65) };

    // Up/down turns without repeating its top and bottom keys, so six keys make a cycle of 10 and
    // steps 11 and 12 are 60 and 64 again. Converge takes the lowest, the highest, then the next
    // ones inwards. Key 120 an octave up would be 132, so it is limited to 127.
    const struct
    {
        const char* name;
        std::vector<NoteData> chord;
        ArpSettings settings;
        double length;
        std::vector<int> expected;
    } cases[] = {
        { "up", triad, quarterNotes (0), 4.0, { 60, 64, 67, 60 } },
        { "down", triad, quarterNotes (1), 4.0, { 67, 64, 60, 67 } },
        { "up/down, two octaves",
          triad,
          quarterNotes (2, 2),
          12.0,
          { 60, 64, 67, 72, 76, 79, 76, 72, 67, 64, 60, 64 } },
        { "down/up", triad, quarterNotes (3), 6.0, { 67, 64, 60, 64, 67, 64 } },
        { "converge", four, quarterNotes (4), 4.0, { 60, 65, 62, 64 } },
        { "unknown pattern: first step", triad, quarterNotes (9), 3.0, { 60, 60, 60 } },
        { "octaves above 4 count as 4", { held (60) }, quarterNotes (0, 7), 5.0, { 60, 72, 84, 96, 60 } },
        { "keys above 127 play at 127", { held (120) }, quarterNotes (0, 2), 2.0, { 120, 127 } },
    };

    for (const auto& c : cases)
    {
        auto chord = c.chord;
        for (auto& n : chord)
            n.length = c.length;
        EXPECT_EQ (pitchesOf (arpeggiateNotes (chord, c.settings)), c.expected) << c.name;
    }

    const auto notes = arpeggiateNotes (triad, quarterNotes (0));
    ASSERT_EQ (notes.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ (notes[(size_t) i].start, i);
        EXPECT_DOUBLE_EQ (notes[(size_t) i].length, 1.0);
        EXPECT_EQ (notes[(size_t) i].id, -1);
    }
}

TEST (ArpEngine, RandomPatternUsesTheStandardSeededGenerator)
{
    std::mt19937 reference;
    for (int i = 1; i < 10000; ++i)
        reference();
    // The C++ standard fixes this 10000th value for a default-seeded std::mt19937, so the
    // generator used for comparison is known to be right.
    EXPECT_EQ (reference(), 4123659995u);

    const std::vector<NoteData> chord { held (60, 0, 32), held (64, 0, 32), held (67, 0, 32) };
    auto settings = quarterNotes (5);
    settings.seed = 1234;
    const auto notes = arpeggiateNotes (chord, settings);
    ASSERT_EQ (notes.size(), 32u);

    std::mt19937 generator (1234);
    const int keys[] = { 60, 64, 67 };
    // One draw per step, taken modulo the number of keys in rising order. An extra draw or another
    // way of limiting the range would change the notes that a seed gives.
    for (const auto& n : notes)
        EXPECT_EQ (n.pitch, keys[generator() % 3]);
    EXPECT_EQ (arpeggiateNotes (chord, settings), notes);
}

TEST (ArpEngine, GapsSwingAndVelocities)
{
    // Nothing held over beats 1..2: no note, and the pattern does not move on.
    const auto gapped =
        arpeggiateNotes ({ held (60, 0, 1), held (64, 0, 1), held (60, 2, 2), held (64, 2, 2) }, quarterNotes (0));
    // Steps fall on beats 0 to 3. Beat 1 has no key, so 64 waits for beat 2 and 60 follows at beat
    // 3.
    EXPECT_EQ (pitchesOf (gapped), (std::vector<int> { 60, 64, 60 }));
    EXPECT_DOUBLE_EQ (gapped[1].start, 2.0);

    auto swung = quarterNotes (0);
    swung.swing = 0.5;
    const auto swingNotes = arpeggiateNotes ({ held (60) }, swung);
    // Only the second step of a pair is delayed, here by 0.25. It still ends at beat 2, so its
    // length drops to 0.75 and the steps don't overlap.
    EXPECT_DOUBLE_EQ (swingNotes[1].start, 1.25);
    EXPECT_DOUBLE_EQ (swingNotes[1].length, 0.75);
    EXPECT_DOUBLE_EQ (swingNotes[0].length, 1.0);

    auto accented = quarterNotes (0);
    // Mode 2 accents alternate steps: a held velocity of 110 becomes 127, the highest MIDI value,
    // and then 98.
    accented.velocityMode = 2;
    const auto accents = arpeggiateNotes ({ held (60, 0, 4, 110), held (64, 0, 4, 110) }, accented);
    EXPECT_EQ (accents[0].velocity, 127);
    EXPECT_EQ (accents[1].velocity, 98);
    EXPECT_EQ (accents[2].velocity, 127);

    accented.velocityMode = 1;
    // Mode 1 ignores the held velocity of 20 and plays at a fixed 100.
    EXPECT_EQ (arpeggiateNotes ({ held (60, 0, 1, 20) }, accented)[0].velocity, 100);
    EXPECT_TRUE (arpeggiateNotes ({ held (60) }, ArpSettings { 0.0 }).empty());
    EXPECT_TRUE (arpeggiateNotes ({}, quarterNotes (0)).empty());
}

TEST (ArpEngine, GlideModeMakesOneSteppedNote)
{
    auto settings = quarterNotes (0);
    settings.gate = 0.5;
    settings.glide = 0.35;
    settings.outputMode = 3;

    const auto notes = arpeggiateNotes ({ held (60, 0, 2), held (67, 0, 2) }, settings);
    ASSERT_EQ (notes.size(), 1u);
    const auto& n = notes[0];
    // The middle of 60 and 67 is 63.5, taken down to 63. The pitch curve is relative to that key,
    // so the two steps sit at -3 and +4.
    EXPECT_EQ (n.pitch, 63);
    EXPECT_DOUBLE_EQ (n.start, 0.0);
    EXPECT_DOUBLE_EQ (n.length, 2.0);

    // Each one-beat step is 0.5 of the note, and the gate of 0.5 puts a point halfway through it,
    // at 0.25 and 0.75. The glide takes the last 0.35 of the first step, so it leaves -3 at 0.5 -
    // 0.35 * 0.5 = 0.325 and reaches 4 at 0.5.
    const double expected[][2] = { { 0, -3 }, { 0.25, -3 }, { 0.325, -3 }, { 0.5, 4 }, { 0.75, 4 }, { 1, 4 } };
    ASSERT_EQ (n.pitchPoints.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR (n.pitchPoints[i].t, expected[i][0], 1e-12) << i;
        EXPECT_NEAR (n.pitchPoints[i].value, expected[i][1], 1e-12) << i;
    }
    EXPECT_EQ (n.pressurePoints.size(), 3u); // two steps, then a copy at t 1
}

TEST (ArpEngine, ExpressionModesSampleTheSource)
{
    auto settings = quarterNotes (0);
    settings.outputMode = 1;
    const auto plain = arpeggiateNotes ({ held (60, 0, 2) }, settings);
    ASSERT_EQ (plain.size(), 2u);
    // Pressure, slide and pan get 9 points even though the source has no curves; pitch stays empty
    // without a bend.
    EXPECT_EQ (plain[0].pressurePoints.size(), 9u);
    EXPECT_EQ (plain[0].slidePoints.size(), 9u);
    EXPECT_EQ (plain[0].panPoints.size(), 9u);
    EXPECT_TRUE (plain[0].pitchPoints.empty());

    auto bent = held (60, 0, 2);
    bent.pitchPoints = { CurvePoint (0, 0), CurvePoint (1, 2) };
    bent.pressureEdited = true;
    const auto sampled = arpeggiateNotes ({ bent }, settings);
    ASSERT_EQ (sampled[1].pitchPoints.size(), 9u);
    // The bend rises from 0 to 2 over two beats. The second step covers its later half, so it
    // samples 1 to 2.
    EXPECT_NEAR (sampled[1].pitchPoints.front().value, 1.0, 1e-9);
    EXPECT_NEAR (sampled[1].pitchPoints.back().value, 2.0, 1e-9);
    EXPECT_TRUE (sampled[1].pressureEdited);

    settings.outputMode = 2;
    const auto squeezed = arpeggiateNotes ({ bent }, settings);
    // Mode 2 fits the whole curve into the step instead, so the same step runs from 0 to 2.
    EXPECT_NEAR (squeezed[1].pitchPoints.front().value, 0.0, 1e-9);
    EXPECT_NEAR (squeezed[1].pitchPoints.back().value, 2.0, 1e-9);
}

TEST (ArpEngine, CapsTheStepCountWithAMessage)
{
    auto settings = quarterNotes (0);
    // 100000 beats at 64 steps a beat ask for 6.4 million steps. The result is cut at maxArpSteps,
    // not dropped.
    settings.rate = 1.0 / 64.0;
    ArpReport report;
    const auto notes = arpeggiateNotes ({ held (60, 0, 100000.0) }, settings, &report);
    EXPECT_TRUE (report.capped);
    EXPECT_FALSE (report.message.isEmpty());
    EXPECT_EQ ((int) notes.size(), maxArpSteps);

    // The same report is passed again, so a call has to clear what an earlier one left in it.
    arpeggiateNotes ({ held (60) }, quarterNotes (0), &report);
    EXPECT_FALSE (report.capped);
    EXPECT_TRUE (report.message.isEmpty());
}
