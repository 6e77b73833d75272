/*
 * Checks how one note becomes several detuned voices. unisonOffsets spreads the voices evenly from
 * -detune to +detune, and makeUnisonNotes writes each offset into a copy of the source, through
 * its pitch points and LFOs. An optional depth envelope scales the offset over the length of the
 * note.
 */
#include "model/tools/UnisonEngine.h"

#include <gtest/gtest.h>

using namespace velmora::model;

// Neighbours lie 2 * detune / (voices - 1) apart: four voices at 3.0 step by 2, giving -3, -1, 1,
// 3. One voice gives an empty list, not a single 0.
TEST (UnisonEngine, OffsetsSpreadSymmetrically)
{
    const struct
    {
        int voices;
        double detune;
        std::vector<double> expected;
    } cases[] = {
        { 1, 1.0, {} },
        { 2, 1.0, { -1, 1 } },
        { 3, 2.0, { -2, 0, 2 } },
        { 4, 3.0, { -3, -1, 1, 3 } },
        { 5, 1.0, { -1, -0.5, 0, 0.5, 1 } },
    };

    for (const auto& c : cases)
    {
        const auto offsets = unisonOffsets (c.voices, c.detune);
        ASSERT_EQ (offsets.size(), c.expected.size()) << c.voices;
        for (size_t i = 0; i < offsets.size(); ++i)
            EXPECT_NEAR (offsets[i], c.expected[i], 1e-12) << c.voices << " voice " << i;
    }
}

TEST (UnisonEngine, VoicesOffsetTheirCurvesAndLfos)
{
    NoteData source;
    source.id = 7;
    source.pitch = 60;

    // With a detune this close to 0 the voices would coincide, so the source comes back alone and
    // unchanged despite the three voices asked for.
    const auto single = makeUnisonNotes (source, 3, 0.00005, {});
    ASSERT_EQ (single.size(), 1u);
    EXPECT_EQ (single[0], source);

    // A source without pitch points gets a flat line of two points at its offset. The copy keeps
    // the id of the source, so ids do not tell the voices apart.
    const auto flat = makeUnisonNotes (source, 3, 0.5, {});
    ASSERT_EQ (flat.size(), 3u);
    EXPECT_EQ (flat[0].pitchPoints, (CurvePointList { CurvePoint (0, -0.5), CurvePoint (1, -0.5) }));
    EXPECT_EQ (flat[1].pitchPoints, (CurvePointList { CurvePoint (0, 0), CurvePoint (1, 0) }));
    EXPECT_EQ (flat[2].id, 7);

    source.pitchPoints = { CurvePoint (0, 1), CurvePoint (1, 2) };
    NoteLfo lfo;
    lfo.p0 = 1;
    lfo.p1 = 2;
    lfo.renderedPoints = { CurvePoint (0.2, 1.5) };
    source.lfos = { lfo };
    // Two voices at 1.0 have offsets -1 and 1. The second adds 1 to the values the source already
    // has: its first pitch point goes from 1 to 2 and the LFO's rendered point from 1.5 to 2.5.
    const auto moved = makeUnisonNotes (source, 2, 1.0, {});
    EXPECT_DOUBLE_EQ (moved[1].pitchPoints[0].value, 2.0);
    EXPECT_DOUBLE_EQ (moved[1].lfos[0].p0, 2.0);
    EXPECT_DOUBLE_EQ (moved[1].lfos[0].renderedPoints[0].value, 2.5);
}

// The middle envelope point has handles, to show that they are scaled along with the value.
TEST (UnisonEngine, DepthEnvelopeShapesTheOffset)
{
    NoteData source;
    const CurvePointList envelope { CurvePoint (0, 0), CurvePoint (0.5, 1, -0.1, 0.2, 0.1, 0), CurvePoint (1, 1) };

    // Without pitch points, one point per envelope point.
    const auto voices = makeUnisonNotes (source, 3, 2.0, envelope);
    ASSERT_EQ (voices.size(), 3u);
    ASSERT_EQ (voices[2].pitchPoints.size(), 3u);
    EXPECT_DOUBLE_EQ (voices[2].pitchPoints[0].value, 0.0);
    EXPECT_DOUBLE_EQ (voices[2].pitchPoints[1].value, 2.0);
    // The incoming handle height 0.2 is multiplied by the voice's offset of 2.
    EXPECT_DOUBLE_EQ (voices[2].pitchPoints[1].inY(), 0.4);
    EXPECT_DOUBLE_EQ (voices[0].pitchPoints[1].value, -2.0);
    // An offset of 0 leaves nothing for the envelope to shape, so the centre voice gets the plain
    // two-point line and not three points.
    EXPECT_EQ (voices[1].pitchPoints, (CurvePointList { CurvePoint (0, 0), CurvePoint (1, 0) })); // the centre

    // With pitch points the envelope scales each point's offset and inserts its interior points.
    source.pitchPoints = { CurvePoint (0, 0), CurvePoint (1, 0) };
    // The source has points at 0 and 1, so the envelope's point at 0.5 is inserted. The second
    // voice has offset 1, and the envelope values 0, 1, 1 become its pitch values.
    const auto shaped = makeUnisonNotes (source, 2, 1.0, envelope);
    ASSERT_EQ (shaped[1].pitchPoints.size(), 3u);
    EXPECT_DOUBLE_EQ (shaped[1].pitchPoints[0].value, 0.0);
    EXPECT_DOUBLE_EQ (shaped[1].pitchPoints[1].t, 0.5);
    EXPECT_DOUBLE_EQ (shaped[1].pitchPoints[1].value, 1.0);
    EXPECT_DOUBLE_EQ (shaped[1].pitchPoints[2].value, 1.0);
}
