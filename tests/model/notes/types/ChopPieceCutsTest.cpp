/*
 * Compares the curve cuts used for chop pieces with sliceCurve, number for number. The first test
 * calls notecuts::cutCurve on a table of curves and spans. The second chops whole notes with
 * chopNoteIntoPieces and checks the pressure, slide and pan curves and the expression layers of
 * each piece. Both go through expectSameCurve, which allows no rounding difference, so any
 * shortcut taken for simple curves must give the very result of the full cut.
 */
#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/ChopExpansion.h"
#include "model/notes/types/NoteCuts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velmora::model;

namespace
{
// Every curve here runs from t 0 to t 1 with no automatic points, so the full cut of a piece's span is sliceCurve itself.
CurvePointList flatPairCurve (double v) { return { CurvePoint (0.0, v), CurvePoint (1.0, v) }; }

// A curve with differing values and handles, so a cut inside a segment has to work out new points
// and handles.
CurvePointList bentCurve()
{
    return { CurvePoint (0.0, 0.2, 0.0, 0.0, 0.1, 0.3), CurvePoint (0.4, 0.9, -0.1, 0.0, 0.1, 0.0),
             CurvePoint (1.0, 0.3) };
}

// The values are equal, yet the points carry handles, so equal values alone don't make this the
// plain flat pair.
CurvePointList flatCurveWithHandles()
{
    return { CurvePoint (0.0, 0.5, 0.0, 0.0, 0.2, 0.0), CurvePoint (1.0, 0.5, -0.2, 0.0, 0.0, 0.0) };
}

// Flat as well, but with a middle point that a cut such as 0.25 to 0.5 or 0 to 1 has to treat as
// sliceCurve does.
CurvePointList flatCurveOfThree() { return { CurvePoint (0.0, 0.7), CurvePoint (0.5, 0.7), CurvePoint (1.0, 0.7) }; }

// A flat pair whose first point is broken and whose last is automatic, to see what a cut does with
// the flags at either end.
CurvePointList flatPairWithFlags()
{
    return { CurvePoint (0.0, 0.5, 0.0, 0.0, 0.0, 0.0, true, false),
             CurvePoint (1.0, 0.5, 0.0, 0.0, 0.0, 0.0, false, true) };
}

// Both 0.0 and -0.0 are listed because they compare equal while their sign bits differ.
std::vector<CurvePointList> cutCurveTable()
{
    return { flatPairCurve (1.0), flatPairCurve (0.5),    flatPairCurve (0.0), flatPairCurve (-0.0),
             bentCurve(),         flatCurveWithHandles(), flatCurveOfThree(),  flatPairWithFlags() };
}

void expectSameCurve (const CurvePointList& got, const CurvePointList& want, const char* what)
{
    // Ends this helper on a size mismatch, before the loop indexes want by the size of got.
    ASSERT_EQ (got.size(), want.size()) << what;

    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_TRUE (got[i] == want[i]) << what << " point " << i;
        // operator== may compare within a tolerance: the cut must give the very same numbers.
        EXPECT_EQ (got[i].t, want[i].t) << what << " point " << i;
        EXPECT_EQ (got[i].value, want[i].value) << what << " point " << i;
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is compared apart.
        EXPECT_EQ (std::signbit (got[i].value), std::signbit (want[i].value)) << what << " point " << i;
        EXPECT_EQ (got[i].isBroken(), want[i].isBroken()) << what << " point " << i;
        EXPECT_EQ (got[i].isAuto(), want[i].isAuto()) << what << " point " << i;
    }
}
} // namespace

TEST (ChopPieceCuts, EveryCurveCutsToExactlyTheFullCut)
{
    // The spans touch each end, cover the whole curve, and come within 1e-6 of an end. Two very
    // narrow ones, 2e-6 and 5e-7 wide, lie on either side of that same size. The thirds have no
    // exact binary form, so they would reveal a different order of arithmetic.
    const std::pair<double, double> spans[] = {
        { 0.25, 0.5 },         { 0.0, 0.1 },          { 0.9, 1.0 },
        { 0.0, 1.0 },          { 1.0e-6, 0.5 },       { 0.5, 1.0 - 1.0e-6 },
        { 0.3, 0.3 + 2.0e-6 }, { 0.3, 0.3 + 5.0e-7 }, { 1.0 / 3.0, 2.0 / 3.0 }
    };
    int index = 0;

    for (const auto& curve : cutCurveTable())
    {
        for (auto [lo, hi] : spans)
        {
            const auto what =
                "curve " + std::to_string (index) + " cut " + std::to_string (lo) + ".." + std::to_string (hi);
            expectSameCurve (notecuts::cutCurve (curve, lo, hi, false), sliceCurve (curve, lo, hi), what.c_str());
        }

        ++index;
    }
}

TEST (ChopPieceCuts, ChopPiecesCarryExactlyTheFullCutsOfTheirLanesAndLayers)
{
    // One note to chop: its three lane curves, and whether it also carries an LFO or two
    // expression layers.
    struct Case
    {
        const char* name;
        CurvePointList pressure, slide, pan;
        bool withLfo, withLayer;
    };

    const Case cases[] = {
        { "flat", flatPairCurve (1.0), flatPairCurve (0.5), flatPairCurve (0.5), false, false },
        { "curved", bentCurve(), flatCurveWithHandles(), flatCurveOfThree(), false, false },
        { "flat with LFO", flatPairCurve (1.0), flatPairCurve (0.5), flatPairCurve (0.5), true, false },
        { "flat with layer", flatPairCurve (1.0), flatPairCurve (0.5), flatPairWithFlags(), false, true },
        { "curved with both", bentCurve(), flatPairCurve (0.25), bentCurve(), true, true },
    };

    for (const auto& c : cases)
    {
        NoteData note;
        note.start = 2.0;
        note.length = 1.5;
        note.pressurePoints = c.pressure;
        note.slidePoints = c.slide;
        note.panPoints = c.pan;

        if (c.withLfo)
        {
            // The LFO covers 0.1 to 0.9 of the note, leaving some room at both ends for pieces
            // without it.
            ExprLfo lfo;
            lfo.t0 = 0.1;
            lfo.t1 = 0.9;
            lfo.renderedPoints = { CurvePoint (0.1, 0.5), CurvePoint (0.5, 0.9), CurvePoint (0.9, 0.5) };
            note.exprLfos.push_back (lfo);
        }

        if (c.withLayer)
        {
            ExprLayer layer;
            layer.target = 1;
            // A flat layer comes first and a bent one second. push_back copies, so the same
            // variable can be refilled for the second.
            layer.renderedCurve = flatPairCurve (0.6);
            note.exprLayers.push_back (layer);
            layer.target = 2;
            layer.renderedCurve = bentCurve();
            note.exprLayers.push_back (layer);
        }

        note.hasChop = true;
        // With no gap each piece fills its slice, so the cut positions alone give the expected
        // spans.
        note.chop->gap = 0.0;
        note.chop->slices = 16;
        note.chop->slicePositions.clear();

        // Uneven cuts, as a speed curve makes them.
        for (int k = 0; k <= 16; ++k)
            note.chop->slicePositions.push_back (std::pow (k / 16.0, 1.5));

        const auto& cuts = note.chop->slicePositions;
        const auto pieces = chopNoteIntoPieces (note);
        // Sixteen slices have 17 cut positions, from 0 to 1. The power of 1.5 makes early slices
        // narrow: the first ends at (1/16)^1.5 = 0.015625, the fourth at 0.125.
        ASSERT_EQ (pieces.size() + 1, cuts.size()) << c.name;

        for (size_t k = 0; k < pieces.size(); ++k)
        {
            // The piece sounds from its cut for the whole slice (no gap), as chopNoteIntoPieces measures it.
            const double a = cuts[k];
            // Adding the width back to a may differ from cuts[k + 1] in the last bit, and the
            // exact comparison would notice, so don't shorten this.
            const double b = a + (cuts[k + 1] - a);
            const auto& piece = pieces[k];
            const auto what = std::string (c.name) + " piece " + std::to_string (k);

            expectSameCurve (piece.pressurePoints, sliceCurve (note.pressurePoints, a, b),
                             (what + " pressure").c_str());
            expectSameCurve (piece.slidePoints, sliceCurve (note.slidePoints, a, b), (what + " slide").c_str());
            expectSameCurve (piece.panPoints, sliceCurve (note.panPoints, a, b), (what + " pan").c_str());

            size_t layerIndex = 0;

            for (const auto& layer : note.exprLayers)
            {
                // Layers are matched by position, so a piece must keep them in the note's order.
                // The check stops the test before an index past the end.
                ASSERT_LT (layerIndex, piece.exprLayers.size()) << what;
                expectSameCurve (piece.exprLayers[layerIndex++].renderedCurve, sliceCurve (layer.renderedCurve, a, b),
                                 (what + " layer").c_str());
            }

            // A piece keeps the LFO if it overlaps 0.1 to 0.9 by more than a touch. Here pieces 3
            // to 14 do: piece 2 ends near 0.081, and piece 15 starts near 0.908.
            if (c.withLfo)
                EXPECT_EQ (piece.exprLfos.size(), (a < 0.9 && b > 0.1) ? 1u : 0u) << what;
        }
    }
}
