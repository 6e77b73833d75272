/*
 * Pins down how the synth keeps its modulation routes, response curves, LFO shapes, macro names
 * and effect configuration, and when the voices get to see them. Edits go into the engine's own
 * store first; the voices go on with what they had until startBlock() begins the next block. Tests
 * that look at a voice therefore call startBlock() after an edit, while tests of the store read it
 * back at once.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/instruments/synth/SynthTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace
{
using synthtests::startBlock;

const int velocity = toIndex (ModSource::velocity);
const int cutoff = toIndex (ModTarget::cutoff);
} // namespace

// Source and target together identify a route. Adding the pair again returns the index it already
// has and overwrites depth and polarity, but leaves the enabled switch alone.
TEST (SynthRoutes, SamePairReplacesDepthAndBipolarAndKeepsTheRest)
{
    BuiltInSynthEngine engine;
    const int first = engine.modulation().addModRoute (velocity, cutoff, 0.5, false);
    // Switched off first, so that the last check can tell an updated route from one newly made.
    engine.modulation().setModRouteEnabled (first, false);
    const int second = engine.modulation().addModRoute (velocity, cutoff, -0.25, true);

    EXPECT_EQ (first, 0);
    EXPECT_EQ (second, first);
    ASSERT_EQ (engine.modulation().getNumModRoutes(), 1);
    EXPECT_DOUBLE_EQ (engine.modulation().getModRoutes()[0].depth, -0.25);
    EXPECT_TRUE (engine.modulation().getModRoutes()[0].bipolar);
    EXPECT_FALSE (engine.modulation().getModRoutes()[0].enabled);
}

TEST (SynthRoutes, AFullListRefusesANewPairButStillUpdatesOne)
{
    BuiltInSynthEngine engine;

    // One source with targets 0 to 15 makes 16 different pairs, which fills the list and gives
    // each route the index of its target.
    for (int t = 0; t < 16; ++t)
        ASSERT_EQ (engine.modulation().addModRoute (velocity, t, 0.1, false), t);

    // A seventeenth pair gets -1, and callers must not use that as an index. Target 7 is already
    // in the list, so the second call below needs no free slot and succeeds.
    EXPECT_EQ (engine.modulation().addModRoute (velocity, 20, 0.5, false), -1);
    EXPECT_EQ (engine.modulation().getNumModRoutes(), 16);
    EXPECT_EQ (engine.modulation().addModRoute (velocity, 7, 0.9, false), 7);
    EXPECT_DOUBLE_EQ (engine.modulation().getModRoutes()[7].depth, 0.9);
}

TEST (SynthRoutes, OutOfRangeIndicesChangeNothing)
{
    BuiltInSynthEngine engine;
    engine.modulation().addModRoute (velocity, cutoff, 0.5, false);
    // With a single route, 1 is the first index past the end and -1 lies before the start. Neither
    // may be clamped onto route 0, which has to stay enabled and without a curve.
    engine.modulation().setModRouteEnabled (1, false);
    engine.modulation().setModRouteEnabled (-1, false);
    engine.modulation().setModRouteCurve (3, { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.0) });
    EXPECT_TRUE (engine.modulation().getModRoutes()[0].enabled);
    EXPECT_FALSE (engine.modulation().getModRoutes()[0].hasCurve);
}

TEST (SynthRoutes, ANonFiniteDepthIsStoredAsZero)
{
    BuiltInSynthEngine engine;
    // The route is still added; only its depth is replaced, so no NaN gets into the modulation
    // sums.
    engine.modulation().addModRoute (velocity, cutoff, std::numeric_limits<double>::quiet_NaN(), false);
    EXPECT_DOUBLE_EQ (engine.modulation().getModRoutes()[0].depth, 0.0);
}

TEST (SynthRoutes, CurveTables)
{
    BuiltInSynthEngine engine;
    const int index = engine.modulation().addModRoute (velocity, cutoff, 0.5, false);

    // One point makes no curve: the route reports none, and its 33 entries hold the straight line
    // k / 32, for example 0.5 at entry 16.
    engine.modulation().setModRouteCurve (index, { CurvePoint (0.5, 0.7) });
    EXPECT_FALSE (engine.modulation().getModRoutes()[0].hasCurve);

    for (int k = 0; k <= 32; ++k)
        EXPECT_FLOAT_EQ (engine.modulation().getModRoutes()[0].curve[(size_t) k], (float) k / 32.0f) << k;

    // Two points are enough. Both have height 1, so the middle entry becomes 1 where the straight
    // line had 0.5.
    engine.modulation().setModRouteCurve (index, { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) });
    EXPECT_TRUE (engine.modulation().getModRoutes()[0].hasCurve);
    EXPECT_FLOAT_EQ (engine.modulation().getModRoutes()[0].curve[16], 1.0f);
    EXPECT_EQ (engine.modulation().getModRouteShape (index).size(), 2u);
}

TEST (SynthRoutes, RoutesReachTheVoicesAtTheNextBlock)
{
    BuiltInSynthEngine engine;
    engine.modulation().addModRoute (toIndex (ModSource::filterEnv), cutoff, 0.5, false);
    engine.modulation().setModRouteEnabled (0, false);
    // The route is in the store by now, but no block has begun, so the voice still counts none.
    EXPECT_EQ (engine.getVoice (2).modulation.routeCount, 0);

    startBlock (engine);

    for (int v = 0; v < BuiltInSynthEngine::numVoices; ++v)
    {
        EXPECT_EQ (engine.getVoice (v).modulation.routeCount, 1);
        EXPECT_TRUE (engine.getVoice (v).modulation.usesFilterEnvSource) << "a disabled route still counts";
        EXPECT_TRUE (engine.getVoice (v).osc[0].unisonDirty);
    }

    // Clearing waits for a block too, and it also has to take back the flag for the filter
    // envelope source.
    engine.modulation().clearModRoutes();
    startBlock (engine);
    EXPECT_EQ (engine.getVoice (0).modulation.routeCount, 0);
    EXPECT_FALSE (engine.getVoice (0).modulation.usesFilterEnvSource);
}

TEST (SynthRoutes, ExpressionCurvesAndLfoShapes)
{
    BuiltInSynthEngine engine;
    const auto velocitySlot = toIndex (SynthResponseIndex::velocity);

    engine.lfos().setExpressionCurve (velocitySlot, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) });
    startBlock (engine);
    const float* table = engine.getVoice (0).modulation.responseTables[(size_t) velocitySlot]->load();
    ASSERT_NE (table, nullptr);
    EXPECT_NEAR (table[0], 0.0f, 1.0e-6f);
    EXPECT_NEAR (table[511], 1.0f, 1.0e-6f);
    // The table has 512 entries over 0 to 1, so entry i of a straight line is i / 511 and entry
    // 255 is about 0.499, not exactly one half.
    EXPECT_NEAR (table[255], 255.0f / 511.0f, 1.0e-4f);

    // With a single point the voices get a null table rather than a straight one, so code that
    // reads the table must check for null.
    engine.lfos().setExpressionCurve (velocitySlot, { CurvePoint (0.0, 0.5) });
    startBlock (engine);
    EXPECT_EQ (engine.getVoice (0).modulation.responseTables[(size_t) velocitySlot]->load(), nullptr);

    // Index 4 is dropped, not moved to slot 3, which stays empty.
    engine.lfos().setExpressionCurve (4, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) });
    EXPECT_TRUE (engine.lfos().getExpressionCurve (3).empty());

    // Here the index is clamped instead: 9 lands on LFO 3. An empty list of points gives a flat
    // table at 0.5, and LFO 0 keeps its three starting points.
    engine.lfos().setLfoShapePoints ({}, 9);
    startBlock (engine);
    const float* lfo = engine.getVoice (0).modulation.lfos[3].table->load();
    ASSERT_NE (lfo, nullptr);

    for (int i : { 0, 100, 511 })
        EXPECT_FLOAT_EQ (lfo[i], 0.5f);

    EXPECT_TRUE (engine.lfos().getLfoShapePoints (3).empty());
    EXPECT_EQ (engine.lfos().getLfoShapePoints (0).size(), 3u);
}

TEST (SynthRoutes, MacroNames)
{
    BuiltInSynthEngine engine;
    EXPECT_EQ (engine.getMacroName (1), "Macro 2");
    EXPECT_EQ (engine.getMacroName (4), "");

    engine.setMacroName (0, "   Brightness \t");
    // 30 characters go in and the first 24 stay, up to "x". Spaces and tabs around a name are
    // removed, and an index past the four macros changes nothing.
    engine.setMacroName (2, "abcdefghijklmnopqrstuvwxyz1234");
    engine.setMacroName (7, "ignored");
    EXPECT_EQ (engine.getMacroName (0), "Brightness");
    EXPECT_EQ (engine.getMacroName (2), "abcdefghijklmnopqrstuvwx");
}

TEST (SynthRoutes, EmptyEffectListsPublishNothing)
{
    BuiltInSynthEngine engine;
    engine.effects().rebuildEffects();
    startBlock (engine);
    // A rebuild with no effects leaves the exchange without a configuration, so its reader has to
    // accept null.
    EXPECT_EQ (engine.effects().getEffectConfigExchange().getCurrent(), nullptr);
}
