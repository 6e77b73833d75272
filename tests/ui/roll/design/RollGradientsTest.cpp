/*
 * Checks the chain that turns a note's expression into a colour: a source and a time give a value
 * from 0 to 1, and that value picks a colour from the note's own stops, from a preset or from a
 * fallback. Presets are compared both as a freshly made list and as the shared table. The notes'
 * curves are kept flat, so an expected value can be worked out by hand wherever along the note it
 * is read.
 */
#include "ui/roll/design/RollGradients.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::ui;

namespace
{
// The note runs from 0 to 4, so the time 2.0 used below is its middle. The pitch is cut to a whole
// number, so a fraction passed here would be lost.
NoteData flatNote (double pitch)
{
    NoteData note;
    note.id = 1;
    note.pitch = (int) pitch;
    note.start = 0.0;
    note.length = 4.0;
    return note;
}

// Two equal points across 0 to 1 make interpolation return the same value at each position.
CurvePointList flatCurve (double value) { return { CurvePoint { 0.0, value }, CurvePoint { 1.0, value } }; }
} // namespace

// The preset order is stored in Scrivets: names, stop counts, positions and colours are pinned here.
TEST (RollGradients, PresetTableIsPinnedInIndexOrder)
{
    struct Row
    {
        const char* name;
        std::vector<ColourStop> stops;
    };

    const std::vector<Row> expected {
        { "Cool \xe2\x86\x92 Hot",
          { { 0.0f, 0xff0066ff },
            { 0.25f, 0xff00ccff },
            { 0.5f, 0xff22c55e },
            { 0.75f, 0xfffbbf24 },
            { 1.0f, 0xffef4444 } } },
        { "Ice \xe2\x86\x92 Fire",
          { { 0.0f, 0xff0066ff },
            { 0.35f, 0xff00ccff },
            { 0.5f, 0xffffffff },
            { 0.65f, 0xffffcc00 },
            { 1.0f, 0xffff3300 } } },
        { "Neon Pulse", { { 0.0f, 0xff00ff88 }, { 0.5f, 0xffff00ff }, { 1.0f, 0xff00ff88 } } },
        { "Sunset", { { 0.0f, 0xff4c1d95 }, { 0.33f, 0xffec4899 }, { 0.66f, 0xfff97316 }, { 1.0f, 0xfffbbf24 } } },
        { "Ocean", { { 0.0f, 0xff0c4a6e }, { 0.5f, 0xff0891b2 }, { 1.0f, 0xff6ee7b7 } } },
        { "Mono Fade", { { 0.0f, 0xff1a1a2e }, { 1.0f, 0xff22c55e } } },
        { "Rainbow",
          { { 0.0f, 0xffff0000 },
            { 0.167f, 0xffff8800 },
            { 0.333f, 0xffffff00 },
            { 0.5f, 0xff00ff00 },
            { 0.667f, 0xff0088ff },
            { 0.833f, 0xff8800ff },
            { 1.0f, 0xffff0088 } } },
        { "Thermal", { { 0.0f, 0xff000000 }, { 0.33f, 0xffcc0000 }, { 0.66f, 0xffffcc00 }, { 1.0f, 0xffffffff } } },
    };

    const auto presets = makeGradientPresets();
    ASSERT_EQ (presets.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        // Some names hold non-ASCII bytes, so they are decoded as UTF-8; juce::String's plain char
        // constructor expects ASCII.
        EXPECT_EQ (presets[i].name, juce::String::fromUTF8 (expected[i].name));
        EXPECT_EQ (presets[i].stops, expected[i].stops);
    }

    // The process-wide table is the same list, built once
    EXPECT_EQ (&gradientPresets(), &gradientPresets());
    ASSERT_EQ (gradientPresets().size(), presets.size());
    EXPECT_EQ (gradientPresets()[6].stops, presets[6].stops);
}

TEST (RollGradients, PresetLookupByIndex)
{
    const auto presets = makeGradientPresets();
    const juce::String coolHot = juce::String::fromUTF8 ("Cool \xe2\x86\x92 Hot");

    // Eight presets make 0 to 7 the valid range; 8, one past the end, and -1 both go to the first
    // preset, so a high index is not clamped to the last one.
    const struct
    {
        int index;
        juce::String name;
    } cases[] = { { 7, "Thermal" }, { 8, coolHot }, { -1, coolHot }, { 0, coolHot }, { 5, "Mono Fade" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (getGradientPreset (c.index, presets).name, c.name);
    }

    EXPECT_EQ (getGradientPreset (5, presets).stops.size(), 2u);
    EXPECT_EQ (getGradientPreset (6, presets).stops.size(), 7u);
    EXPECT_EQ (getGradientPreset (2, presets).stops.front().colour, getGradientPreset (2, presets).stops.back().colour);

    // No presets at all: the one "Fallback", the same object every time
    const std::vector<GradientPreset> none;
    // The result is held by reference, so the fallback has to outlive the call; a different index
    // yielding the same address shows that it is not made anew.
    const auto& fallback = getGradientPreset (3, none);
    EXPECT_EQ (fallback.name, "Fallback");
    EXPECT_EQ (fallback.stops, (std::vector<ColourStop> { { 0.0f, 0xffffffff }, { 1.0f, 0xff22c55e } }));
    EXPECT_EQ (&fallback, &getGradientPreset (-1, none));
}

TEST (RollGradients, ColourAtPosition)
{
    const std::vector<ColourStop> redBlue { { 0.0f, 0xffff0000 }, { 1.0f, 0xff0000ff } };
    const std::vector<ColourStop> samePlace { { 0.0f, 0xff000000 },
                                              { 0.5f, 0xffff0000 },
                                              { 0.5f, 0xff0000ff },
                                              { 1.0f, 0xffffffff } };
    const std::vector<ColourStop> inner { { 0.25f, 0xff00ff00 }, { 0.75f, 0x800000ff } };

    // Positions outside the stops take the nearest end colour. Halfway from red to blue, the red
    // and blue channels are 127.5 and round up to 0x80. Where two stops share 0.5, the earlier one
    // wins, so the result is red. Alpha is blended like the other channels: for inner at 0.5, (255
    // + 128) / 2 = 191.5 rounds to 0xc0.
    const struct
    {
        const std::vector<ColourStop>* stops;
        float x;
        std::uint32_t expected;
    } cases[] = {
        { &redBlue, 0.0f, 0xffff0000 },    { &redBlue, 1.0f, 0xff0000ff }, { &redBlue, -3.0f, 0xffff0000 },
        { &redBlue, 7.0f, 0xff0000ff },    { &redBlue, 0.5f, 0xff800080 }, { &samePlace, 0.5f, 0xffff0000 },
        { &samePlace, 0.25f, 0xff800000 }, { &inner, 0.1f, 0xff00ff00 },   { &inner, 0.9f, 0x800000ff },
        { &inner, 0.5f, 0xc0008080 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        EXPECT_EQ (gradientColourAt (*c.stops, c.x).getARGB(), c.expected);
    }

    // Without stops the colour is opaque white; a single stop colours positions away from it too.
    EXPECT_EQ (gradientColourAt ({}, 0.3f).getARGB(), 0xffffffffu);
    EXPECT_EQ (gradientColourAt ({ { 0.4f, 0xff123456 } }, 0.9f).getARGB(), 0xff123456u);
}

TEST (RollGradients, NoteChoosesItsOwnStopsElseItsPreset)
{
    const auto presets = makeGradientPresets();
    auto note = flatNote (60);
    note.exprColourSource = toInt (NoteExprSource::pressure);

    note.exprGradientIndex = 7; // Thermal: black at 0, white at 1
    EXPECT_EQ (gradientColourAt (0.0f, note, presets).getARGB(), 0xff000000u);
    EXPECT_EQ (gradientColourAt (1.0f, note, presets).getARGB(), 0xffffffffu);

    note.exprGradientIndex = 99; // out of range: the first preset
    EXPECT_EQ (gradientColourAt (0.0f, note, presets).getARGB(), 0xff0066ffu);

    // The note's own stops take precedence while the index is still the out-of-range 99.
    note.exprGradientStops = { { 0.0f, 0xff111111 }, { 1.0f, 0xff222222 } };
    EXPECT_EQ (gradientColourAt (1.0f, note, presets).getARGB(), 0xff222222u);

    // With no presets a note coloured by pressure shows the fallback's ends
    const std::vector<GradientPreset> none;
    // Clearing the stops sends the lookup back to the presets, and with an empty list that ends at
    // the fallback: white at 0, 0xff22c55e at 1.
    note.exprGradientStops.clear();
    note.pressurePoints = flatCurve (1.0);
    note.pressureEdited = true;
    const float high = expressionValueAt (1.0, note, {}, NoteExprSource::pressure, {});
    EXPECT_EQ (gradientColourAt (high, note, none).getARGB(), 0xff22c55eu);
    note.pressurePoints = flatCurve (0.0);
    const float low = expressionValueAt (1.0, note, {}, NoteExprSource::pressure, {});
    EXPECT_EQ (gradientColourAt (low, note, none).getARGB(), 0xffffffffu);
}

TEST (RollGradients, ExpressionValuesBySource)
{
    auto note = flatNote (60);
    // Velocities map 0 to 127 onto 0 to 1, so these two values give the ends.
    note.velocity = 127;
    note.releaseVelocity = 0;
    note.slidePoints = flatCurve (0.25);
    note.panPoints = flatCurve (0.75);

    // Ids 3 and 4 sit at positions 0 and 1, so a lookup by position instead of by id would miss
    // the ramp.
    CCAutomationLane empty;
    empty.id = 3;
    CCAutomationLane ramp;
    ramp.id = 4;
    ramp.points = { { 0.0, 0.0 }, { 4.0, 1.0 } };
    const std::vector<CCAutomationLane> lanes { empty, ramp };

    EXPECT_FLOAT_EQ (expressionValueAt (2.0, note, lanes, NoteExprSource::velocity, {}), 1.0f);
    EXPECT_FLOAT_EQ (expressionValueAt (2.0, note, lanes, NoteExprSource::releaseVelocity, {}), 0.0f);
    EXPECT_FLOAT_EQ (expressionValueAt (2.0, note, lanes, NoteExprSource::slide, {}), 0.25f);
    EXPECT_FLOAT_EQ (expressionValueAt (2.0, note, lanes, NoteExprSource::pan, {}), 0.75f);
    EXPECT_FLOAT_EQ (expressionValueAt (2.0, note, lanes, NoteExprSource::none, {}), 0.5f);

    // A lane without points, or a lane id nobody has: the middle of the gradient
    note.exprCCLane = 3;
    EXPECT_FLOAT_EQ (expressionValueAt (2.0, note, lanes, NoteExprSource::ccLane, {}), 0.5f);
    note.exprCCLane = 42;
    EXPECT_FLOAT_EQ (expressionValueAt (2.0, note, lanes, NoteExprSource::ccLane, {}), 0.5f);
    // At 2.0 the ramp gives 2 / 4 = 0.5, the same as the value for a missing lane, so the check at
    // 4.0 is the one that proves the lane is read.
    note.exprCCLane = 4;
    EXPECT_NEAR (expressionValueAt (2.0, note, lanes, NoteExprSource::ccLane, {}), 0.5f, 0.02f);
    EXPECT_NEAR (expressionValueAt (4.0, note, lanes, NoteExprSource::ccLane, {}), 1.0f, 0.02f);
}

TEST (RollGradients, PitchMapsOverTheNotesReach)
{
    // Every note on one pitch: that pitch maps to 0 and a bend of +12 semitones to 1
    std::vector<NoteData> notes { flatNote (60), flatNote (60) };
    notes[1].id = 2;
    // The range is 12 wide although both pitches are equal, so mapping a pitch onto it has no zero
    // width to divide by.
    const auto range = PitchColourRange::ofNotes (notes);
    EXPECT_DOUBLE_EQ (range.low(), 60.0);
    EXPECT_DOUBLE_EQ (range.high(), 72.0);

    auto bent = flatNote (60);
    // A pitch of 60 bent by 12 is 72, so it maps to (72 - 60) / (72 - 60) = 1.
    bent.pitchPoints = { CurvePoint { 0.0, 12.0 }, CurvePoint { 1.0, 12.0 } };
    EXPECT_FLOAT_EQ (expressionValueAt (0.0, notes[0], {}, NoteExprSource::pitch, range), 0.0f);
    EXPECT_FLOAT_EQ (expressionValueAt (2.0, bent, {}, NoteExprSource::pitch, range), 1.0f);

    // A fixed range in either order, at least half a semitone wide
    PitchColourRange fixed;
    fixed.fixedRange = true;
    // The ends are put in order as 48 and 72, so pitch 60 maps to (60 - 48) / 24 = 0.5. With both
    // at 60 the top is raised to 60.5, again leaving a width above zero.
    fixed.rangeA = 72.0;
    fixed.rangeB = 48.0;
    EXPECT_FLOAT_EQ (expressionValueAt (0.0, notes[0], {}, NoteExprSource::pitch, fixed), 0.5f);
    fixed.rangeA = fixed.rangeB = 60.0;
    EXPECT_DOUBLE_EQ (fixed.high(), 60.5);

    // No notes: 60 .. 72
    const auto emptyRange = PitchColourRange::ofNotes ({});
    EXPECT_DOUBLE_EQ (emptyRange.low(), 60.0);
    EXPECT_DOUBLE_EQ (emptyRange.high(), 72.0);
}
