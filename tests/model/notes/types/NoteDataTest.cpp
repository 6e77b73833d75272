/*
 * Exercises the note record from its defaults through evaluation, editing and repair. Curves run
 * over note time from 0 to 1, and evaluation goes in stages: lane points, then LFOs inside their
 * spans, then expression layers. Edits such as transposing, removing a point or resizing must keep
 * the LFOs, chop range and anchors in step with the pitch points. Sanitising is expected to bring
 * a damaged note to a state that a second pass leaves alone. The last tests cover the chop gap and
 * cutting expression down to part of a note.
 */
#include "model/notes/types/NoteData.h"
#include "model/notes/curves/CurveEval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace velmora::model;

namespace
{
// Gives the layer a flat curve, so the expected result does not depend on where the note is
// sampled. It fills the rendered curve directly, which is the one the lane and velocity reads
// below work from.
ExprLayer layerWithCurve (int target, int combine, double value)
{
    ExprLayer layer;
    layer.target = target;
    layer.combine = combine;
    layer.renderedCurve = { CurvePoint (0, value), CurvePoint (1, value) };
    return layer;
}

NoteData noteWithPitchCurve (CurvePointList pts)
{
    NoteData n;
    n.pitchPoints = std::move (pts);
    return n;
}

//==============================================================================
TEST (NoteDataDefaults, MatchTheNoteRecord)
{
    const NoteData n;
    EXPECT_EQ (n.id, 0);
    EXPECT_EQ (n.pitch, 60);
    EXPECT_EQ (n.length, 1.0);
    // Negative defaults mark values that are not set, and other code depends on them: with
    // originStart at -1 the pitch curve is measured from the note's start, and a bendMode of -1
    // follows the global default rule.
    EXPECT_EQ (n.velocity, 100);
    EXPECT_EQ (n.releaseVelocity, 64);
    EXPECT_EQ (n.bendMode, -1);
    EXPECT_EQ (n.channel, 0);
    EXPECT_EQ (n.colourTop, 0xFF22C55Eu);
    EXPECT_EQ (n.colourBottom, 0xFF16A34Au);
    EXPECT_EQ (n.lineWidth, -1.0f);
    EXPECT_EQ (n.opacity, 1.0f);
    EXPECT_EQ (n.gateEnd, -1.0);
    EXPECT_EQ (n.originStart, -1.0);
    EXPECT_EQ (n.exprCCLane, -1);
    EXPECT_EQ (n.widthCCLane, -1);
    EXPECT_TRUE (n.getRatioExpr().isEmpty());

    const NoteChop chop;
    EXPECT_EQ (chop.slices, 4);
    EXPECT_EQ (chop.gap, 0.1);
    EXPECT_TRUE (chop.followCurve && chop.exprWhole);
    EXPECT_EQ (chop.rhythmLength, 4.0);
    EXPECT_EQ (chop.ra0, -1);

    const NoteLfo lfo;
    EXPECT_EQ (lfo.cycles, 2.0);
    EXPECT_EQ (lfo.depth, 2.0);
    EXPECT_TRUE (lfo.tied);
    EXPECT_TRUE (lfo.edges.endFade.automatic && lfo.edges.startFade.automatic);

    const ExprLayer layer;
    EXPECT_EQ (layer.spread, 1);
    EXPECT_EQ (layer.keyPitch, -1000.0);
    EXPECT_EQ (layer.homeFrom, -1e9);
    EXPECT_EQ (ShapeSpec().combine, toInt (ExprCombine::replace));
}

//==============================================================================
TEST (PitchOffset, MeasuresFromTheOriginAndUsesLfoCurvesInsideTheirSpan)
{
    // The curve climbs 4 semitones over a note lying from beat 2 to 4. Beat 3 is position (3 - 2)
    // / 2 = 0.5, so the offset is 2.
    NoteData n = noteWithPitchCurve ({ CurvePoint (0, 0), CurvePoint (1, 4) });
    n.start = 2.0;
    n.length = 2.0;

    struct Case
    {
        const char* name;
        std::function<void (NoteData&)> setup;
        // The beat is on the song's timeline, not relative to the note.
        double beat, expected;
    };

    // Moving the origin to 1.5 leaves the length as the divisor: (3 - 1.5) / 2 = 0.75, which gives
    // 3. For the very short note the same sum would give 0.4 and an offset of 1.6, but below a
    // minimum length the division is skipped and the answer is 0.
    const Case cases[] = {
        { "middle of the note", [] (NoteData&) {}, 3.0, 2.0 },
        { "clamped before the start", [] (NoteData&) {}, 0.0, 0.0 },
        { "clamped after the end", [] (NoteData&) {}, 9.0, 4.0 },
        { "origin half a beat earlier", [] (NoteData& x) { x.originStart = 1.5; }, 3.0, 3.0 },
        { "too short a note gives 0", [] (NoteData& x) { x.length = 0.00005; }, 2.00002, 0.0 },
        { "an LFO with points replaces the curve inside its span",
          [] (NoteData& x)
          {
              NoteLfo lfo;
              lfo.t0 = 0.25;
              lfo.t1 = 0.75;
              // These values are absolute offsets in note time. The result is 10 and not 12, so
              // the LFO takes the place of the curve rather than adding to it.
              lfo.renderedPoints = { CurvePoint (0.25, 10), CurvePoint (0.75, 10) };
              x.lfos = { lfo };
          },
          3.0, 10.0 },
        { "an LFO without points does not", [] (NoteData& x) { x.lfos = { NoteLfo() }; }, 3.0, 2.0 },
    };

    for (const auto& c : cases)
    {
        // Each case changes its own copy; otherwise the moved origin or the tiny length would
        // carry over into the next rows.
        auto note = n;
        c.setup (note);
        EXPECT_NEAR (note.pitchOffsetAt (c.beat), c.expected, 1e-9) << c.name;
    }
}

//==============================================================================
TEST (LaneValues, DefaultsPointsLfosAndLayers)
{
    NoteData n;
    n.start = 0.0;
    n.length = 1.0;

    // A lane without points still has a value: full pressure, and the centre for slide and pan.
    EXPECT_EQ (n.pressureAt (0.5), 1.0);
    EXPECT_EQ (n.slideAt (0.5), 0.5);
    EXPECT_EQ (n.panAt (0.5), 0.5);

    n.slidePoints = { CurvePoint (0, 0.2), CurvePoint (1, 0.6) };
    EXPECT_NEAR (n.slideAt (0.5), 0.4, 1e-12);

    ExprLfo lfo;
    // The type ties the LFO to one lane. All lanes share the exprLfos list, so without this check
    // a slide LFO would also move pressure.
    lfo.type = toIndex (ExprLane::slide);
    lfo.t0 = 0.4;
    lfo.t1 = 0.6;
    lfo.renderedPoints = { CurvePoint (0.4, 0.9), CurvePoint (0.6, 0.9) };
    n.exprLfos = { lfo };
    EXPECT_NEAR (n.slideAt (0.5), 0.9, 1e-12);
    // Position 0.25 is before the LFO's span, so the lane's own points count again: 0.2 + 0.25 *
    // 0.4 = 0.3.
    EXPECT_NEAR (n.slideAt (0.25), 0.3, 1e-12);
    EXPECT_EQ (n.pressureAt (0.5), 1.0); // the slide LFO is not on pressure
}

TEST (LaneValues, LayersCombineInOrderAndClampAfterEach)
{
    struct Case
    {
        const char* name;
        std::vector<ExprLayer> layers;
        double expected;
    };

    auto disabled = layerWithCurve (toIndex (ExprLane::pan), toInt (ExprCombine::replace), 0.0);
    disabled.disabled = true;

    // The lane's own value is 0.4. Scale multiplies by 1 + curve, so -0.5 gives 0.4 * 0.5 = 0.2,
    // and the unknown mode 7 takes the same path: 0.4 * 1.5 = 0.6. In the two-layer case 0.4 + 0.9
    // is held at 1 before 0.5 is taken off; clamping only at the end would give 0.8.
    const Case cases[] = {
        { "add", { layerWithCurve (toIndex (ExprLane::pan), toInt (ExprCombine::add), 0.2) }, 0.6 },
        { "replace", { layerWithCurve (toIndex (ExprLane::pan), toInt (ExprCombine::replace), 0.1) }, 0.1 },
        { "scale", { layerWithCurve (toIndex (ExprLane::pan), toInt (ExprCombine::scale), -0.5) }, 0.2 },
        { "unknown mode scales", { layerWithCurve (toIndex (ExprLane::pan), 7, 0.5) }, 0.6 },
        { "clamped after each layer",
          { layerWithCurve (toIndex (ExprLane::pan), toInt (ExprCombine::add), 0.9),
            layerWithCurve (toIndex (ExprLane::pan), toInt (ExprCombine::add), -0.5) },
          0.5 },
        { "other lanes ignored",
          { layerWithCurve (toIndex (ExprLane::pressure), toInt (ExprCombine::replace), 0.0) },
          0.4 },
        { "switched-off layer ignored", { disabled }, 0.4 },
        { "layer without points ignored", { ExprLayer() }, 0.4 },
    };

    for (const auto& c : cases)
    {
        NoteData n;
        n.panPoints = { CurvePoint (0, 0.4), CurvePoint (1, 0.4) };
        n.exprLayers = c.layers;
        EXPECT_NEAR (n.panAt (0.5), c.expected, 1e-12) << c.name;
        // Passing false leaves the layers out, so the result is the lane's own 0.4 whatever the
        // case adds.
        EXPECT_NEAR (n.panAt (0.5, false), 0.4, 1e-12) << c.name;
    }
}

//==============================================================================
TEST (Velocity, FromTheFirstVelocityLayerOrTheNote)
{
    struct Case
    {
        const char* name;
        int combine;
        int baseVelocity;
        double curve;
        double factor;
        int expected;
    };

    // The curve counts in units of the full range 127: add gives 64 + 0.25 * 127 = 95.75, so 96.
    // Scale gives base * (1 + curve). The result is held within 1 to 127, since a note-on with
    // velocity 0 means note-off in MIDI.
    const Case cases[] = {
        { "scale at 0 keeps the base", toInt (ExprCombine::scale), 100, 0.0, 1.0, 100 },
        { "scale by half", toInt (ExprCombine::scale), 100, -0.5, 1.0, 50 },
        { "unset base is 100", toInt (ExprCombine::scale), -1, 0.0, 1.0, 100 },
        { "add", toInt (ExprCombine::add), 64, 0.25, 1.0, 96 },
        { "replace ignores the base", toInt (ExprCombine::replace), 10, 0.5, 1.0, 64 }, // 63.5 -> 64 (even)
        { "replace halves to even downwards", toInt (ExprCombine::replace), 10, 0.5 + 1.0 / 127.0, 1.0,
          64 }, // 64.5 -> 64
        { "never below 1", toInt (ExprCombine::replace), 100, -1.0, 1.0, 1 },
        { "never above 127", toInt (ExprCombine::add), 127, 1.0, 1.0, 127 },
        { "factor scales the base", toInt (ExprCombine::scale), 100, 0.0, 0.5, 50 },
    };

    for (const auto& c : cases)
    {
        NoteData n;
        // Differs from every expected result, so a read that fell back to the note's velocity
        // would show up. An unset base gives 100, not this 30.
        n.velocity = 30;
        auto layer = layerWithCurve (toIndex (ExprLane::velocity), c.combine, c.curve);
        layer.baseVelocity = c.baseVelocity;
        n.exprLayers = { layer };
        EXPECT_EQ (n.velocityAt (0.5, c.factor), c.expected) << c.name;
    }

    NoteData plain;
    plain.velocity = 101;
    EXPECT_EQ (plain.velocityAt (0.5), 101);
    // Without a velocity layer a half goes up: 101 * 0.5 = 50.5 becomes 51. The layer cases above
    // round halves to even, so merging the two paths would change results.
    EXPECT_EQ (plain.velocityAt (0.5, 0.5), 51);
    EXPECT_EQ (plain.velocityAt (0.5, 10.0), 127);
    EXPECT_EQ (plain.velocityAt (0.5, 0.0), 1);
}

TEST (Velocity, RefreshSetsNoteAndLayerFromTheStartOfTheShape)
{
    NoteData n;
    n.velocity = 30;
    auto layer = layerWithCurve (toIndex (ExprLane::velocity), toInt (ExprCombine::scale), 0.0);
    layer.renderedCurve = { CurvePoint (0, -0.5), CurvePoint (1, 0.0) };
    layer.baseVelocity = 80;
    // The velocity layer stands second on purpose: the refresh has to look for it by target and
    // not take the first layer.
    n.exprLayers = { layerWithCurve (toIndex (ExprLane::pressure), toInt (ExprCombine::add), 0.5), layer };

    n.refreshVelocityLayer();
    // The shape starts at -0.5, so the base 80 becomes 80 * 0.5 = 40. Both the note and the layer
    // store it, and the old 30 plays no part.
    EXPECT_EQ (n.velocity, 40);
    EXPECT_EQ (n.exprLayers[1].velocity, 40);

    NoteData without;
    without.velocity = 30;
    // With no velocity layer there is nothing to derive from, so the note keeps the velocity it
    // has.
    without.refreshVelocityLayer();
    EXPECT_EQ (without.velocity, 30);
}

//==============================================================================
TEST (CurvePitch, PicksTheRulesReferencePoint)
{
    struct Case
    {
        const char* name;
        CurvePointList points;
        int rule;
        int expected;
    };

    // Rule 0 takes the first point, 1 the last and 2 the middle between the lowest and highest
    // pitch; 3 is manual and gives 0. For the bump the middle is (0 + 10) / 2 = 5, not the 10
    // found halfway through the note. Halves go away from zero, so 1.5 becomes 2 and -1.5 becomes
    // -2.
    const Case cases[] = {
        { "no points", {}, 0, 0 },
        { "manual rule", { CurvePoint (0, 5), CurvePoint (1, 5) }, 3, 0 },
        { "first point", { CurvePoint (0, 2.4), CurvePoint (1, 7) }, 0, 2 },
        { "last point", { CurvePoint (0, 2.4), CurvePoint (1, 6.5) }, 1, 7 },
        { "middle of 0..3 rounds away from zero", { CurvePoint (0, 0), CurvePoint (1, 3) }, 2, 2 },
        { "middle of 0..-3 rounds away from zero", { CurvePoint (0, 0), CurvePoint (1, -3) }, 2, -2 },
        { "middle of a bump", { CurvePoint (0, 0), CurvePoint (0.5, 10), CurvePoint (1, 0) }, 2, 5 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (noteWithPitchCurve (c.points).getCurvePitch (c.rule), c.expected) << c.name;
}

TEST (Transpose, MovesTheNoteAndKeepsItsSound)
{
    NoteData n = noteWithPitchCurve ({ CurvePoint (0, 2) });
    NoteLfo lfo;
    lfo.p0 = 1.0;
    lfo.p1 = 3.0;
    lfo.renderedPoints = { CurvePoint (0, 1.5) };
    n.lfos = { lfo };

    // The curve moves against the note, so the sounding pitch stays: 60 + 2 before, 58 + 4 after.
    // The LFO's end pitches and its rendered points are offsets of the same kind and need the same
    // shift.
    ASSERT_TRUE (n.transposeBy (-2));
    EXPECT_EQ (n.pitch, 58);
    EXPECT_EQ (n.pitchPoints[0].value, 4.0);
    EXPECT_EQ (n.lfos[0].p0, 3.0);
    EXPECT_EQ (n.lfos[0].p1, 5.0);
    EXPECT_EQ (n.lfos[0].renderedPoints[0].value, 3.5);

    const auto before = n;
    EXPECT_FALSE (n.transposeBy (0));
    n.pitch = 125;
    const auto high = n;
    // 125 + 5 would leave the MIDI range. The move is refused as a whole rather than clamped,
    // because a partial move with a full curve shift would change the sound.
    EXPECT_FALSE (n.transposeBy (5));
    EXPECT_EQ (n, high);
    n.pitch = 1;
    EXPECT_FALSE (n.transposeBy (-2));
    (void) before;
}

//==============================================================================
TEST (Anchors, ReanchorFindsPointsByTime)
{
    NoteData n =
        noteWithPitchCurve ({ CurvePoint (0, 0), CurvePoint (0.3, 1), CurvePoint (0.6, 2), CurvePoint (1, 0) });

    // The old indices 0 and 3 are deliberately wrong. The times are 0.0005 away from points 1 and
    // 2, close enough to match, so the anchors are found from the times alone.
    NoteLfo near;
    near.t0 = 0.3005;
    near.t1 = 0.5995;
    near.ai0 = 0;
    near.ai1 = 3;

    NoteLfo lost = near;
    // 0.01 away from the nearest point is too far. One lost end drops both anchors, although the
    // other end still matches.
    lost.t0 = 0.31;

    NoteLfo free;
    free.t0 = 0.3;
    free.t1 = 0.6;

    n.lfos = { near, lost, free };
    n.hasChop = true;
    // Both ends do lie on points, 2 and 1, but an anchored range has to run forwards, so the
    // anchor is given up.
    n.chop->rangeStart = 0.6;
    n.chop->rangeEnd = 0.3;
    n.chop->ra0 = 0;
    n.chop->ra1 = 1;

    n.reanchorPitchLfos();
    EXPECT_EQ (n.lfos[0].ai0, 1);
    EXPECT_EQ (n.lfos[0].ai1, 2);
    EXPECT_EQ (n.lfos[1].ai0, -1);
    EXPECT_EQ (n.lfos[1].ai1, -1);
    EXPECT_EQ (n.lfos[2].ai0, -1); // never anchored, stays so
    EXPECT_EQ (n.chop->ra0, -1); // the chop's range runs backwards
}

TEST (Anchors, RemovingAPointDropsItsLfosAndShiftsTheRest)
{
    NoteData n = noteWithPitchCurve (
        { CurvePoint (0, 0), CurvePoint (0.25, 1), CurvePoint (0.5, 2), CurvePoint (0.75, 3), CurvePoint (1, 0) });

    NoteLfo onRemoved;
    onRemoved.ai0 = 1;
    onRemoved.ai1 = 2;
    NoteLfo above;
    above.ai0 = 3;
    above.ai1 = 4;
    n.lfos = { onRemoved, above };
    n.chop->ra0 = 2;
    n.chop->ra1 = 4;

    // Anchors are indices into the pitch points, so taking out point 2 moves everything above it
    // down by one: 3 and 4 become 2 and 3. An LFO resting on the removed point has lost its end
    // and goes. The chop stays, and only its lost end becomes -1.
    n.removePointAnchors (2);
    ASSERT_EQ (n.lfos.size(), 1u);
    EXPECT_EQ (n.lfos[0].ai0, 2);
    EXPECT_EQ (n.lfos[0].ai1, 3);
    EXPECT_EQ (n.chop->ra0, -1);
    EXPECT_EQ (n.chop->ra1, 3);
}

TEST (Anchors, RefitLaysAnchoredLfosOnTheMovedPoints)
{
    NoteData n =
        noteWithPitchCurve ({ CurvePoint (0, 0), CurvePoint (0.2, 1), CurvePoint (0.8, 1), CurvePoint (1, 0) });
    NoteLfo lfo;
    lfo.shape = { CurvePoint (0, 0), CurvePoint (0.5, 1), CurvePoint (1, 0) };
    lfo.ai0 = 1;
    lfo.ai1 = 2;
    lfo.t0 = 0.2;
    lfo.t1 = 0.8;
    n.lfos = { lfo };

    // Moves the anchor point behind the LFO's back, leaving its t0 at 0.2.
    n.pitchPoints[1] = CurvePoint (0.3, 2);
    // Works the opposite way to reanchoring: here the indices are trusted, and the times, end
    // pitches and rendered points are rebuilt from them. Without the new rendering, playback of
    // the pitch would still follow the old position.
    n.refitPitchLfos();
    EXPECT_DOUBLE_EQ (n.lfos[0].t0, 0.3);
    EXPECT_DOUBLE_EQ (n.lfos[0].p0, 2.0);
    ASSERT_FALSE (n.lfos[0].renderedPoints.empty());
    EXPECT_DOUBLE_EQ (n.lfos[0].renderedPoints.front().t, 0.3);
    // The shape begins at 0, so the first rendered value is the anchor's own pitch.
    EXPECT_NEAR (n.lfos[0].renderedPoints.front().value, 2.0, 1e-9);
}

TEST (Anchors, AutoTailFollowsTheLastManualPoint)
{
    NoteData n = noteWithPitchCurve ({ CurvePoint (0, 0), CurvePoint (0.5, 3) });
    CurvePoint tail (0.9, 1);
    // Only the automatic mark lets the refresh move this point; it goes to the note's end and
    // holds the pitch of the last manual point, 3. The mark has to survive, or the next refresh
    // would take the tail for a manual point.
    tail.setAuto (true);
    n.pitchPoints.push_back (tail);

    n.refreshAutoTail();
    EXPECT_EQ (n.pitchPoints[2].t, 1.0);
    EXPECT_EQ (n.pitchPoints[2].value, 3.0);
    EXPECT_TRUE (n.pitchPoints[2].isAuto());
}

//==============================================================================
TEST (RemapTimes, KeepsAbsoluteTimingAfterAResize)
{
    NoteData n = noteWithPitchCurve ({ CurvePoint (0, 0), CurvePoint (0.5, 1, -0.1, 0, 0.2, 0), CurvePoint (1, 0) });
    n.pressurePoints = { CurvePoint (0.25, 0.5) };

    NoteLfo anchored;
    anchored.ai0 = 0;
    anchored.ai1 = 1;
    anchored.t0 = 0.0;
    anchored.t1 = 0.5;
    NoteLfo loose;
    loose.t0 = 0.5;
    loose.t1 = 1.0;
    n.lfos = { anchored, loose };

    // A change this close to none must leave the note exactly equal, so that rounding noise does
    // not build up over repeated calls.
    const auto identity = n;
    n.remapCurveTimes (1e-13, 1.0 + 1e-13);
    EXPECT_EQ (n, identity);

    // The note grew from 1 to 2 beats at the same start: everything halves.
    n.remapCurveTimes (0.0, 0.5);
    EXPECT_DOUBLE_EQ (n.pitchPoints[1].t, 0.25);
    // Handles are distances from their point, so they take the scale but not the shift.
    EXPECT_DOUBLE_EQ (n.pitchPoints[1].inX(), -0.05);
    EXPECT_DOUBLE_EQ (n.pitchPoints[1].outX(), 0.1);
    EXPECT_DOUBLE_EQ (n.pressurePoints[0].t, 0.125);
    EXPECT_DOUBLE_EQ (n.lfos[0].t1, 0.25);
    EXPECT_DOUBLE_EQ (n.lfos[1].t0, 0.25);
    EXPECT_DOUBLE_EQ (n.lfos[1].t1, 0.5);

    // Times that leave the note are clamped into it.
    n.remapCurveTimes (0.2, 2.0);
    // The first argument is taken off before the second multiplies: (0 - 0.2) * 2 is negative and
    // held at 0, while (0.5 - 0.2) * 2 = 0.6.
    EXPECT_DOUBLE_EQ (n.pitchPoints[0].t, 0.0);
    EXPECT_DOUBLE_EQ (n.pitchPoints[2].t, 0.6);
}

//==============================================================================
TEST (RatioText, IsCutOnACharacterBoundary)
{
    const juce::String euro = juce::String::fromUTF8 ("\xe2\x82\xac"); // 3 bytes
    const juce::String e = juce::String::fromUTF8 ("\xc3\xa9"); // 2 bytes
    const juce::String smile = juce::String::fromUTF8 ("\xf0\x9f\x99\x82"); // 4 bytes

    struct Case
    {
        const char* name;
        juce::String text;
        size_t expectedBytes;
    };

    // The limit is 47 bytes, not characters. Thirty two-byte characters make 60 bytes, and the
    // largest whole number of them that fits is 23, so 46. In the mixed case 46 digits fit, but
    // the next character needs three bytes and is left out entirely.
    const Case cases[] = {
        { "short text kept", "3/2", 3 },
        { "spaces trimmed", "  7/4  ", 3 },
        { "ascii cut at 47", juce::String::repeatedString ("1", 60), 47 },
        { "two-byte characters", juce::String::repeatedString (e, 30), 46 },
        { "three-byte characters", juce::String::repeatedString (euro, 20), 45 },
        { "four-byte characters", juce::String::repeatedString (smile, 15), 44 },
        { "mixed, cut inside a character", "1234567890123456789012345678901234567890123456" + euro, 46 },
    };

    for (const auto& c : cases)
    {
        NoteData n;
        n.setRatioExpr (c.text);
        const auto bytes = std::strlen (n.ratioExpr);
        EXPECT_EQ (bytes, c.expectedBytes) << c.name;
        // A character cut in half would make the text invalid UTF-8.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (n.ratioExpr, (int) bytes)) << c.name;
        EXPECT_TRUE (c.text.trim().startsWith (n.getRatioExpr())) << c.name;
    }
}

TEST (RatioText, SetRatioRefusesImpossibleRatios)
{
    NoteData n;
    // A zero or negative part falls back to 1 and a value that is not a number to 0, which also
    // stands for no ratio value.
    n.setRatio (0, -3, std::numeric_limits<double>::quiet_NaN(), "x");
    EXPECT_EQ (n.ratioNum, 1);
    EXPECT_EQ (n.ratioDen, 1);
    EXPECT_EQ (n.getRatioValue(), 0.0);

    n.setRatio (7, 4, 1.75, "7/4");
    EXPECT_EQ (n.ratioNum, 7);
    EXPECT_EQ (n.ratioDen, 4);
    EXPECT_EQ (n.getRatioValue(), 1.75);
    EXPECT_EQ (n.getRatioExpr(), "7/4");
}

//==============================================================================
TEST (LookCopies, DifferOnlyWhereTheirCallersNeed)
{
    // Every field set here differs from its default, so a field that was not copied shows up as
    // the default in the target.
    NoteData source;
    source.ghosted = true;
    source.channel = 5;
    source.vc = 3;
    source.customColours = true;
    source.colourStops = { { 0.0f, 1u }, { 0.5f, 2u }, { 1.0f, 3u } };
    source.opacity = 0.25f;
    source.pointColourOn = true;
    source.pointColour = 0xff00ff00;
    source.widthSource = 4;
    source.exprCCLane = 9;
    source.pitch = 12;

    NoteData from;
    from.copyLookFrom (source);
    EXPECT_TRUE (from.ghosted);
    EXPECT_EQ (from.channel, 5);
    EXPECT_EQ (from.vc, 3);
    EXPECT_EQ (from.colourStops, source.colourStops);
    EXPECT_TRUE (from.pointColourOn);
    EXPECT_EQ (from.widthSource, 4);
    EXPECT_EQ (from.exprCCLane, 9);
    // Opacity is the mirror image between the two copies: this one leaves it alone, while copyLook
    // takes it but skips the point colour and the width source. Pitch is not part of the look.
    EXPECT_EQ (from.opacity, 1.0f);
    EXPECT_EQ (from.pitch, 60);

    NoteData look;
    look.copyLook (source);
    EXPECT_EQ (look.opacity, 0.25f);
    EXPECT_EQ (look.colourStops, source.colourStops);
    EXPECT_FALSE (look.pointColourOn);
    EXPECT_EQ (look.widthSource, 0);
}

//==============================================================================
TEST (Sanitise, LeavesNoNonFiniteNumberAndClampsRanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    NoteData clean;
    // The return value says whether anything was changed, so a default note has to report false.
    EXPECT_FALSE (clean.sanitise());

    NoteData n;
    n.pitch = 300;
    n.micro = nan;
    n.start = -inf;
    n.length = 0.0;
    n.velocity = 0;
    n.releaseVelocity = 200;
    n.channel = 16;
    // Two faults at once: the NaN time becomes 0, which puts the second point before the first, so
    // the points have to be sorted after the repair. A NaN left in would break the ordering that
    // sorting needs.
    n.pitchPoints = { CurvePoint (0.5, inf), CurvePoint (nan, 1) };
    n.pressurePoints = { CurvePoint (0, 3) };
    NoteLfo lfo;
    lfo.cycles = nan;
    lfo.p1 = inf;
    lfo.shape = { CurvePoint (0, nan) };
    n.lfos = { lfo };
    ExprLayer layer;
    layer.depth = inf;
    n.exprLayers = { layer };
    n.chop->gap = 5.0;
    n.opacity = std::numeric_limits<float>::quiet_NaN();
    n.gateEnd = nan;
    n.setRatioValue (-inf);
    // Fills the whole buffer and leaves no terminating zero. Reading it as text before the repair
    // would run past its end; afterwards 47 characters remain and the last byte ends the text.
    std::memset (n.ratioExpr.edit(), 'a', (size_t) NoteData::ratioExprCapacity);

    EXPECT_TRUE (n.sanitise());
    EXPECT_EQ (n.pitch, 127);
    EXPECT_EQ (n.micro, 0.0);
    EXPECT_EQ (n.start, 0.0);
    EXPECT_EQ (n.length, minimumNoteLength);
    EXPECT_EQ (n.velocity, 1);
    EXPECT_EQ (n.releaseVelocity, 127);
    EXPECT_EQ (n.channel, 15);
    EXPECT_EQ (n.pitchPoints[0].t, 0.0); // the NaN time became 0 and sorted first
    EXPECT_TRUE (std::isfinite (n.pitchPoints[1].value));
    EXPECT_EQ (n.pressurePoints[0].value, 1.0);
    EXPECT_EQ (n.lfos[0].cycles, 2.0);
    EXPECT_EQ (n.lfos[0].p1, 0.0);
    EXPECT_EQ (n.lfos[0].shape[0].value, 0.0);
    EXPECT_EQ (n.exprLayers[0].depth, 1.0);
    EXPECT_EQ (n.chop->gap, 0.99);
    EXPECT_EQ (n.opacity, 1.0f);
    EXPECT_EQ (n.gateEnd, -1.0);
    EXPECT_EQ (n.getRatioValue(), 0.0);
    EXPECT_EQ (std::strlen (n.ratioExpr), 47u);
    // A second pass finds nothing left to do, so each repaired value must itself be one that the
    // checks accept.
    EXPECT_FALSE (n.sanitise());
}

TEST (Sanitise, AnInfiniteFieldTakesItsDefaultBeforeItsRangeIsChecked)
{
    const double inf = std::numeric_limits<double>::infinity();

    // Clamping alone would turn infinity into the largest allowed value. Finite numbers out of
    // range are clamped, as the pitch of 300 above becomes 127, but infinite ones have to be
    // caught first and set to their defaults.
    NoteData n;
    n.micro = inf;
    n.start = inf;
    n.length = inf;
    n.chop->gap = inf;
    n.setRatioValue (inf);
    n.colourStops = { ColourStop { std::numeric_limits<float>::infinity(), 0xff000000u },
                      ColourStop { 0.5f, 0xff808080u }, ColourStop { 1.0f, 0xffffffffu } };

    EXPECT_TRUE (n.sanitise());
    EXPECT_EQ (n.micro, 0.0); // the default, not the top of the range
    EXPECT_EQ (n.start, 0.0);
    EXPECT_EQ (n.length, 1.0);
    EXPECT_EQ (n.chop->gap, 0.1);
    EXPECT_EQ (n.getRatioValue(), 0.0);
    EXPECT_EQ (n.colourStops[0].position, 0.0f);
    EXPECT_FALSE (n.sanitise());
}

//==============================================================================
TEST (ChopGap, FollowsTheGapCurveWhenItHasTwoPoints)
{
    NoteChop chop;
    chop.gap = 0.5;
    EXPECT_EQ (chop.gapAt (0.3), 0.5);

    // A single point does not make a curve, so its 0.8 is ignored and the fixed gap holds.
    chop.gapEnv = { CurvePoint (0, 0.8) };
    EXPECT_EQ (chop.gapAt (0.3), 0.5);

    chop.gapEnv = { CurvePoint (0, 0.0), CurvePoint (1, 2.0) };
    // The curve multiplies the gap: at 0.25 it is 0.5, giving 0.5 * 0.5 = 0.25. At 0.9 it reaches
    // 1.8 and is held at 1, so the curve can narrow the gap but not widen it.
    EXPECT_NEAR (chop.gapAt (0.25), 0.25, 1e-12);
    EXPECT_NEAR (chop.gapAt (0.9), 0.5, 1e-12); // curve clamped to 1
}
} // namespace

namespace
{
TEST (ExpressionRange, CopiesLayersAndLaneLfosCutToTheSpan)
{
    NoteData source;
    source.length = 2.0;

    auto ramp = layerWithCurve (toIndex (ExprLane::slide), toInt (ExprCombine::add), 0.0);
    ramp.renderedCurve = { CurvePoint (0, 0.0), CurvePoint (1, 1.0) };
    auto single = layerWithCurve (toIndex (ExprLane::pan), toInt (ExprCombine::add), 0.5);
    // One point is too little to cut a piece from, so this layer is left behind, as is the
    // velocity layer.
    single.renderedCurve = { CurvePoint (0, 0.5) };
    auto velocity = layerWithCurve (toIndex (ExprLane::velocity), toInt (ExprCombine::add), 0.5);
    source.exprLayers = { ramp, single, velocity };

    ExprLfo inside;
    inside.t0 = 0.1;
    inside.t1 = 0.9;
    inside.cycles = 4.0;
    inside.renderedPoints = { CurvePoint (0.1, 0.5), CurvePoint (0.5, 0.9), CurvePoint (0.9, 0.5) };
    ExprLfo outside;
    outside.t0 = 0.0;
    outside.t1 = 0.2;
    source.exprLfos = { inside, outside };

    NoteData target;
    // The span is given as fractions of the source note, not beats: the second half becomes the
    // whole of the target. A source time t lands at (t - 0.5) / 0.5.
    NoteData::copyExpressionForRange (source, 0.5, 1.0, target);

    ASSERT_EQ (target.exprLayers.size(), 1u);
    EXPECT_EQ (target.exprLayers[0].target, toIndex (ExprLane::slide));
    EXPECT_NEAR (evaluatePointCurve (target.exprLayers[0].renderedCurve, 0.0), 0.5, 1e-12);
    EXPECT_NEAR (evaluatePointCurve (target.exprLayers[0].renderedCurve, 1.0), 1.0, 1e-12);
    EXPECT_NEAR (target.exprLayers[0].partFrom, 0.5, 1e-12);
    EXPECT_NEAR (target.exprLayers[0].from, 0.5, 1e-12);

    ASSERT_EQ (target.exprLfos.size(), 1u);
    const auto& piece = target.exprLfos[0];
    // The LFO ran from 0.1 to 0.9 and is cut at 0.5, so it now covers 0 to (0.9 - 0.5) / 0.5 =
    // 0.8. Half of its length is left, and with it 2 of the 4 cycles, which keeps its speed.
    EXPECT_NEAR (piece.t0, 0.0, 1e-12);
    EXPECT_NEAR (piece.t1, 0.8, 1e-12);
    EXPECT_NEAR (piece.cycles, 2.0, 1e-12);
    // Marks which ends were cut: the start was, while the end at 0.9 lay inside the span.
    EXPECT_TRUE (piece.cs);
    EXPECT_FALSE (piece.ce);
    // The anchor would index the source's pitch points, which the target does not have.
    EXPECT_EQ (piece.ai0, -1);
    ASSERT_FALSE (piece.renderedPoints.empty());
    EXPECT_NEAR (piece.renderedPoints.front().value, 0.9, 1e-12);
    EXPECT_NEAR (piece.renderedPoints.back().t, 0.8, 1e-12);

    NoteData untouched;
    // An empty span copies nothing; its zero width could not be used to rescale times.
    NoteData::copyExpressionForRange (source, 0.5, 0.5, untouched);
    EXPECT_TRUE (untouched.exprLayers.empty() && untouched.exprLfos.empty());
}
} // namespace
