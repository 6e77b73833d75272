/*
 * These tests save synth engines to XML with writeState, load them with readState, and compare the
 * text or the resulting settings. They cover the full round trip, missing and malformed keys,
 * limits on routes and tables, and saving on one thread while another changes the engine. Two
 * delays shape the order of calls: voices take over restored settings only at the next startBlock,
 * and wavetables are built in the background, so tests that need the finished table call
 * waitForTableBuilds first.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/instruments/synth/SynthStateText.h"
#include "engine/instruments/synth/SynthTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace velmora::engine;

namespace
{
juce::XmlElement stateOf (const BuiltInSynthEngine& engine)
{
    juce::XmlElement root ("Scrivet");
    engine.writeState (root);
    return root;
}

/** A state holding only what makes it a synth state; every other key is missing. */
juce::XmlElement minimalState()
{
    juce::XmlElement root ("Scrivet");
    // This is the key readState insists on: without it the state is refused, as
    // AStateWithoutTheWaveKeyChangesNothing shows.
    root.setAttribute ("bisWave", 0);
    return root;
}

/** Every setting away from its default, and tables, routes, effects and names. */
void setEverything (BuiltInSynthEngine& e)
{
    e.wavetables().setWaveform (toIndex (BasicWaveType::square), 0);
    e.setOctave (-2);
    e.setSemitones (5);
    e.oscillators().setUnisonVoices (6, 0);
    e.oscillators().setUnisonDetune (-10.0, 0);
    e.setLevelDb (-12.5f);
    e.setAttack (-1.0);
    e.setHold (0.25);
    e.setDecay (0.4);
    e.setSustain (0.3);
    e.setRelease (1.5);
    e.setFilterEnabled (true);
    e.setFilterType (toIndex (FilterType::combMinus));
    e.setFilterCutoff (1234.5);
    e.setFilterResonance (0.6);
    e.setFilterDrive (0.1);
    e.setPhase (0.3);
    e.setPhaseRandom (0.2);
    e.setMasterTuning (432.0);
    e.oscillators().setStereoWidth (0.4, 0);
    e.oscillators().setUnisonBlend (0.55, 0);
    e.setPressureToCutoff (0.7);
    e.setSlideToCutoff (0.2);
    e.setFilterMix (0.8);
    e.setGlide (0.15);
    e.setPan (-0.3);
    e.setFilterEnvAmount (-2.5);
    e.setFilterEnvAttack (0.02);
    e.setFilterEnvDecay (0.6);
    e.setFilterEnvSustain (0.4);
    e.setFilterEnvRelease (0.9);
    e.setVelocityAmount (0.5);
    e.setVelocityToCutoff (1.5);
    e.setPressureCurve (2.0);
    e.setSlideCurve (0.5);
    e.setVelocityCurve (3.0);
    e.setReleaseCurve (2.0);

    // addModRoute returns the new route's index, which the curve call needs. The second route is
    // added and switched off in one statement, so the round trip also has a disabled route to
    // keep.
    const int r = e.modulation().addModRoute (toIndex (ModSource::lfo2), toIndex (ModTarget::oscAPitch), 0.75, true);
    e.modulation().setModRouteCurve (r, { CurvePoint (0.0, 0.25), CurvePoint (1.0, 0.75) });
    e.modulation().setModRouteEnabled (
        e.modulation().addModRoute (toIndex (ModSource::velocity), toIndex (ModTarget::cutoff), 0.5, false), false);

    auto& lists = e.effects().getEffectLists();
    addSynthEffectItem (lists, 0, toInt (SynthEffectType::shaper));
    const int reverb = addSynthEffectItem (lists, 1, toInt (SynthEffectType::reverb));
    lists.lists[1][(size_t) reverb].p[2] = 0.125f;
    lists.lists[1][(size_t) reverb].enabled = false;
    // The lists were edited through a plain reference, so the rebuild has to be asked for once the
    // edits are done.
    e.effects().rebuildEffects();

    e.setMacroValue (0, 0.25);
    e.setMacroValue (3, 1.0);
    e.setMacroName (1, "Growl");

    e.oscillators().setWavetablePosition (0.35, 0);
    e.oscillators().setUnisonMode (2, 0);
    e.oscillators().setUnisonStack (4, 0);

    // The values differ from one LFO to the next, so that mixed-up indices show in the round trip.
    // LFO 2, for example, is synced, has division 8 and is the only one with smoothing.
    for (int l = 0; l < 4; ++l)
    {
        e.lfos().setLfoShape (l, l);
        e.lfos().setLfoSync (l % 2 == 0, l);
        e.lfos().setLfoRate (0.5 + l, l);
        e.lfos().setLfoDivision (10 - l, l);
        e.lfos().setLfoRetrigger (l != 1, l);
        e.lfos().setLfoPhase (0.1 * l, l);
        e.lfos().setLfoMode (l % 2, l);
        e.lfos().setLfoSmoothing (l == 2 ? 0.4 : 0.0, l);
    }

    // Mind the argument order: the LFO index comes last here, but setExpressionCurve takes its
    // index first.
    e.lfos().setLfoShapePoints ({ CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0), CurvePoint (1.0, -0.5) }, 2);
    e.lfos().setExpressionCurve (1, { CurvePoint (0.0, 0.1), CurvePoint (1.0, 0.9) });

    e.oscillators().setOscEnabled (true, 1);
    e.oscillators().setOscLevel (0.6, 0);
    e.oscillators().setOscPan (0.2, 1);
    e.oscillators().setOscTuning (1, -1, 7, 12.5);
    e.wavetables().setWaveform (toIndex (BasicWaveType::triangle), 1);
    e.oscillators().setWavetablePosition (0.6, 1);
    e.oscillators().setUnisonVoices (3, 1);
    e.oscillators().setUnisonDetune (40.0, 1);
    e.oscillators().setUnisonBlend (0.3, 1);
    e.oscillators().setStereoWidth (0.9, 1);
    e.oscillators().setOscFalloff (0.5, 0);
    e.oscillators().setOscPhase (0.25, 1);
    e.oscillators().setOscPhaseRandom (0.4, 1);
    e.oscillators().setOscShape (3, 0.7, 0);
    e.oscillators().setOscCross (2, 0.3, 1);
    e.oscillators().setUnisonMode (1, 1);
    e.oscillators().setUnisonStack (6, 1);
    e.oscillators().setSub (true, 3, -2, 0.8);
    e.oscillators().setNoise (true, 2, 0.6);
    e.setFilterRouting (9);
    e.oscillators().setSubPan (0.4);
    e.oscillators().setNoisePan (-0.6);
    e.oscillators().setWavetableSpread (0.3, 0);
    e.oscillators().setWavetableSpread (0.7, 1);
    e.setFilterKeyTracking (0.5);

    std::vector<float> frame (2048);

    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = (float) std::sin (juce::MathConstants<double>::twoPi * (double) i / 2048.0);

    // The custom table takes the place of the triangle set on oscillator 1 above. A failed ASSERT
    // leaves only this helper, not the test that called it, and it compiles only because the
    // helper returns void.
    ASSERT_TRUE (e.wavetables().loadCustomWavetable (frame, "Custom Sine", 1));
}
} // namespace

TEST (SynthState, StateToEngineToStateIsUnchanged)
{
    BuiltInSynthEngine first;
    setEverything (first);
    const auto written = stateOf (first);

    BuiltInSynthEngine second;
    ASSERT_TRUE (second.readState (written));
    // The restored custom table is built in the background, so the second save is taken only after
    // that has ended.
    ASSERT_TRUE (second.wavetables().waitForTableBuilds (30000));
    const auto rewritten = stateOf (second);

    // Comparing the text also covers the order of the keys and the way numbers are printed. A
    // setting that the writer forgets would be missing from both texts, which is why some values
    // are asked from the engine as well.
    EXPECT_EQ (rewritten.toString(), written.toString());
    EXPECT_EQ (second.wavetables().getOscillatorMode (1), 2);
    EXPECT_EQ (second.wavetables().getOscillatorName (1), "Custom Sine");
    EXPECT_EQ (second.getMacroName (1), "Growl");
    EXPECT_EQ (second.modulation().getNumModRoutes(), 2);
    EXPECT_FALSE (second.modulation().getModRoutes()[1].enabled);
    EXPECT_EQ (second.effects().getEffectLists().lists[1].size(), 1u);
}

TEST (SynthState, ARestoredStateReachesTheVoicesAtTheNextBlock)
{
    BuiltInSynthEngine first;
    first.setFilterCutoff (700.0);
    first.oscillators().setOscLevel (0.5, 0);
    first.modulation().addModRoute (toIndex (ModSource::velocity), toIndex (ModTarget::cutoff), 0.5, false);

    BuiltInSynthEngine second;
    ASSERT_TRUE (second.readState (stateOf (first)));
    // readState has returned, yet the voice still holds the defaults: an open filter and no
    // routes. The restored values may arrive only with the block started below.
    EXPECT_DOUBLE_EQ (second.getVoice (0).modulation.settings.baseCutoff, 20000.0);
    EXPECT_EQ (second.getVoice (0).modulation.routeCount, 0);

    synthtests::startBlock (second);

    for (int v = 0; v < BuiltInSynthEngine::numVoices; ++v)
    {
        EXPECT_DOUBLE_EQ (second.getVoice (v).modulation.settings.baseCutoff, 700.0);
        EXPECT_DOUBLE_EQ (second.getVoice (v).osc[0].level, 0.5);
        EXPECT_EQ (second.getVoice (v).modulation.routeCount, 1);
    }
}

// A host reads a state back right after it loaded one (JUCE's LV2 host at every prepare): an oscillator that plays
// a factory table keeps playing it, with no build in the background. A state with another factory table never
// plays the basic shape (louder, and not what either state says) while the new table is being built.
TEST (SynthState, AFactoryTableIsKeptOrReplacedWithoutTheBasicShapeInBetween)
{
    BuiltInSynthEngine engine;
    engine.prepareToPlay (48000.0, 256);
    synthtests::startBlock (engine);
    // Kept only to compare addresses later: the same pointer means that the same table plays on.
    const auto* factoryTable = engine.getVoice (0).osc[0].table;
    ASSERT_NE (factoryTable, nullptr);
    ASSERT_EQ (engine.wavetables().getOscillatorMode (0), 1);
    // The number of frames tells the two kinds of table apart in this test: more than one for a
    // factory table, a single one for the basic shape.
    ASSERT_GT (factoryTable->getNumFrames(), 1);

    engine.readState (stateOf (engine));
    // A limit of 0 leaves no time to wait, so this holds only if no build was pending.
    EXPECT_TRUE (engine.wavetables().waitForTableBuilds (0)) << "the state read back started a table build";
    synthtests::startBlock (engine);
    EXPECT_EQ (engine.getVoice (0).osc[0].table, factoryTable);

    auto other = stateOf (engine);
    // A fresh engine uses factory table 9, so index 3 forces a real change of table.
    other.setAttribute ("bisWtFactory", 3);
    engine.readState (other);
    synthtests::startBlock (engine);
    // Holds whether or not the build is already done: until then the old factory table plays,
    // afterwards the new one, and both have several frames.
    EXPECT_GT (engine.getVoice (0).osc[0].table->getNumFrames(), 1) << "the basic shape plays";

    ASSERT_TRUE (engine.wavetables().waitForTableBuilds (30000));
    // The finished table also needs a new block before the voice plays it.
    synthtests::startBlock (engine);
    EXPECT_NE (engine.getVoice (0).osc[0].table, factoryTable);
    EXPECT_EQ (engine.wavetables().getFactoryIndex (0), 3);
    EXPECT_EQ (engine.wavetables().getOscillatorMode (0), 1);
}

TEST (SynthState, FreshEngineWritesTheDocumentedValues)
{
    BuiltInSynthEngine engine;
    const auto root = stateOf (engine);

    EXPECT_EQ (root.getStringAttribute ("bisWave"), "0");
    EXPECT_EQ (root.getStringAttribute ("bisWtKind"), "1");
    EXPECT_EQ (root.getStringAttribute ("bisWtFactory"), "9");
    EXPECT_EQ (root.getStringAttribute ("bisDetune"), "25.0");
    EXPECT_EQ (root.getStringAttribute ("bisLevel"), "-22.0");
    // The route list is written even when empty, because a state without one leaves the reader's
    // routes alone. The effect lists are refilled on every read, so a missing BisFx already means
    // no effects.
    ASSERT_NE (root.getChildByName ("BisModRoutes"), nullptr);
    EXPECT_EQ (root.getChildByName ("BisModRoutes")->getNumChildElements(), 0);
    EXPECT_EQ (root.getChildByName ("BisFx"), nullptr);
    EXPECT_FALSE (root.hasAttribute ("bisLfoSmooth"));
    EXPECT_FALSE (root.hasAttribute ("bisMacroName0"));
    EXPECT_EQ (root.getStringAttribute ("bisExpr0"), "");
    // A triangle as three points: -1 at 0, 1 at 0.5 and -1 at 1. Each point is written as six
    // numbers with five decimals and a final flag.
    EXPECT_EQ (root.getStringAttribute ("bisLfoPts"),
               "0.00000,-1.00000,0.00000,0.00000,0.00000,0.00000,0;0.50000,1.00000,0.00000,0.00000,0.00000,0.00000,0;"
               "1.00000,-1.00000,0.00000,0.00000,0.00000,0.00000,0");

    BuiltInSynthEngine other;
    // Starts the reader on a basic shape, so that mode 1 below can only come from the state.
    other.wavetables().setWaveform (toIndex (BasicWaveType::saw), 0);
    ASSERT_TRUE (other.readState (root));
    EXPECT_EQ (other.wavetables().getOscillatorMode (0), 1);
    EXPECT_EQ (other.wavetables().getFactoryIndex (0), 9);
}

TEST (SynthState, AStateWithoutTheWaveKeyChangesNothing)
{
    BuiltInSynthEngine engine;
    engine.setFilterCutoff (500.0);
    juce::XmlElement root ("Scrivet");
    // A valid cutoff next to the missing wave key: readState has to refuse the state before it
    // applies any other value.
    root.setAttribute ("bisFiltCut", 900.0);
    EXPECT_FALSE (engine.readState (root));
    EXPECT_DOUBLE_EQ (engine.getSettings().cutoff, 500.0);
}

// A missing key has one of three effects: the setting takes the reader's default, which may differ
// from a fresh engine's (level -8 dB, not -22), the current content stays (routes, drawn LFO
// shapes), or the content is cleared (effects, expression curves). The engine is filled first so
// that staying and clearing can be told apart.
TEST (SynthState, MissingKeysGiveTheReadersDefaults)
{
    BuiltInSynthEngine engine;
    engine.modulation().addModRoute (toIndex (ModSource::velocity), toIndex (ModTarget::cutoff), 0.5, false);
    addSynthEffectItem (engine.effects().getEffectLists(), 0, toInt (SynthEffectType::shaper));
    engine.lfos().setExpressionCurve (0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) });
    const auto lfoPoints = engine.lfos().getLfoShapePoints (0);
    ASSERT_TRUE (engine.readState (minimalState()));

    const auto& s = engine.getParameterStore();
    EXPECT_DOUBLE_EQ (s.engine.pressureToCutoff, 1.0);
    EXPECT_DOUBLE_EQ (s.engine.slideToCutoff, 1.0);
    EXPECT_DOUBLE_EQ (s.engine.levelDb, -8.0) << "no level: the level such states always played at";
    // The gain for -8 dB: 10 to the power of -8/20, about 0.398.
    EXPECT_NEAR (engine.getOutputGain(), 0.39810717f, 1.0e-7f);
    EXPECT_DOUBLE_EQ (s.osc[0].phaseRandom, 0.0);
    EXPECT_EQ (s.lfos[0].shape, 0);
    EXPECT_EQ (engine.wavetables().getOscillatorMode (0), 0) << "no bisWtKind: the basic shape";
    EXPECT_EQ (engine.modulation().getNumModRoutes(), 1) << "no route list: the routes stay";
    EXPECT_TRUE (engine.effects().getEffectLists().lists[0].empty()) << "the effect lists are always refilled";
    EXPECT_TRUE (engine.lfos().getExpressionCurve (0).empty());
    EXPECT_EQ (engine.lfos().getLfoShapePoints (0).size(), lfoPoints.size()) << "no points: the drawn shape stays";
    EXPECT_EQ (engine.wavetables().getWaveType (1), toIndex (BasicWaveType::saw));
    EXPECT_FALSE (engine.oscillators().isOscEnabled (1));
}

TEST (SynthState, ReadingEdgeCases)
{
    auto root = minimalState();
    // Whole numbers out of range land on a limit: 15 becomes 9, the division of -3 becomes 0, and
    // the octave, too long for any integer type, becomes 3.
    root.setAttribute ("bisFiltType", 15);
    root.setAttribute ("bisLfoDiv", -3);
    // Names lose the spaces around them and are cut to 24 characters, so the 30 digits below end
    // after the third 4.
    root.setAttribute ("bisMacroName0", "  Wide  ");
    root.setAttribute ("bisMacroName1", "123456789012345678901234567890");
    root.setAttribute ("bisExpr0", "");
    root.setAttribute ("bisLfoPts", "");
    // The words "nan" and "inf" count as no number and give the same default as a missing key.
    // 1e999 is a number that is too large: the resonance ends at its limit of 1.0, while the
    // detune stops only at -maxSynthStateNumber.
    root.setAttribute ("bisFiltCut", "nan");
    root.setAttribute ("bisTune", "inf");
    root.setAttribute ("bisFiltRes", "1e999");
    root.setAttribute ("bisDetune", "-1e999");
    root.setAttribute ("bisOct", "99999999999999999999");
    // Text without a leading number reads as 0, while "0.25junk" below keeps the number it starts
    // with.
    root.setAttribute ("bisSemi", "seven");
    root.setAttribute ("bisAtk", "0.25junk");
    root.setAttribute ("bisLevel", "nan");

    auto* routes = root.createNewChildElement ("BisModRoutes");
    auto* route = routes->createNewChildElement ("R");
    route->setAttribute ("s", 4);
    route->setAttribute ("t", 0);
    route->setAttribute ("d", 0.5);
    route->setAttribute ("b", 0);
    route->setAttribute ("e", 1);
    // The same source and target as the route before, so it replaces that route instead of adding
    // one: depth, polarity, enabled flag and curve all come from here. The tag name of a route
    // element does not matter.
    auto* again = routes->createNewChildElement ("anything");
    again->setAttribute ("s", 4);
    again->setAttribute ("t", 0);
    again->setAttribute ("d", 0.8);
    again->setAttribute ("b", 1);
    again->setAttribute ("e", 0);
    again->setAttribute ("c", "0,0;1,1");

    auto* fx = root.createNewChildElement ("BisFx");
    // Type 4 is not accepted in list 0 and must leave no gap, so the shaper after it becomes the
    // first item.
    auto* refused = fx->createNewChildElement ("S");
    refused->setAttribute ("l", 0);
    refused->setAttribute ("t", 4);
    auto* shaper = fx->createNewChildElement ("S");
    shaper->setAttribute ("l", 0);
    shaper->setAttribute ("t", 0);
    shaper->setAttribute ("p", "0.1,0.2,nan");

    BuiltInSynthEngine engine;
    ASSERT_TRUE (engine.readState (root));
    const auto& s = engine.getParameterStore();

    EXPECT_EQ (s.engine.filterType, 9);
    EXPECT_EQ (s.lfos[0].division, 0);
    EXPECT_EQ (engine.getMacroName (0), "Wide");
    EXPECT_EQ (engine.getMacroName (1), "123456789012345678901234");
    EXPECT_TRUE (engine.lfos().getExpressionCurve (0).empty());
    // Empty text for the points counts as no points, so the three-point shape of a fresh engine
    // stays.
    EXPECT_EQ (engine.lfos().getLfoShapePoints (0).size(), 3u);
    EXPECT_DOUBLE_EQ (s.engine.cutoff, 20000.0);
    EXPECT_DOUBLE_EQ (s.engine.tuning, 440.0);
    EXPECT_DOUBLE_EQ (s.engine.resonance, 1.0);
    EXPECT_DOUBLE_EQ (s.osc[0].detune, -maxSynthStateNumber);
    EXPECT_EQ (s.engine.octave, 3);
    EXPECT_EQ (s.engine.semitones, 0);
    EXPECT_DOUBLE_EQ (s.engine.attack, 0.25);
    EXPECT_DOUBLE_EQ (s.engine.levelDb, -8.0);

    ASSERT_EQ (engine.modulation().getNumModRoutes(), 1);
    const auto& r = engine.modulation().getModRoutes()[0];
    EXPECT_DOUBLE_EQ (r.depth, 0.8);
    EXPECT_TRUE (r.bipolar);
    EXPECT_FALSE (r.enabled);
    EXPECT_TRUE (r.hasCurve);

    const auto& list0 = engine.effects().getEffectLists().lists[0];
    ASSERT_EQ (list0.size(), 1u);
    EXPECT_FLOAT_EQ (list0[0].p[0], 0.1f);
    EXPECT_FLOAT_EQ (list0[0].p[1], 0.2f);
    EXPECT_FLOAT_EQ (list0[0].p[3], 1.0f) << "values after the text keep the type's defaults";
    EXPECT_TRUE (engine.effects().getEffectLists().lists[1].empty());
}

TEST (SynthState, AShaperCurveOfFewerThanTwoPointsSurvivesSaveAndReload)
{
    for (const char* curve : { "", "0.5,0.25" })
    {
        SCOPED_TRACE (curve);
        auto root = minimalState();
        auto* shaper = root.createNewChildElement ("BisFx")->createNewChildElement ("S");
        shaper->setAttribute ("l", 0);
        shaper->setAttribute ("t", toInt (SynthEffectType::shaper));
        shaper->setAttribute ("c", curve);

        BuiltInSynthEngine first, second;
        ASSERT_TRUE (first.readState (root));
        // The size itself is not prescribed here. Whatever the first engine makes of the short
        // text, a save and a second read must give the same number of points.
        const auto expected = first.effects().getEffectLists().lists[0][0].curve;
        ASSERT_TRUE (second.readState (stateOf (first)));
        EXPECT_EQ (second.effects().getEffectLists().lists[0][0].curve.size(), expected.size());
    }
}

TEST (SynthState, ASeventeenthRouteIsSkippedWithItsFlags)
{
    auto root = minimalState();
    auto* routes = root.createNewChildElement ("BisModRoutes");

    // Each route gets a target of its own, since a repeated pair of source and target would only
    // overwrite the earlier route. The first 16 fill the table, and the 17th is dropped with its
    // enabled flag.
    for (int t = 0; t < 17; ++t)
    {
        auto* route = routes->createNewChildElement ("R");
        route->setAttribute ("s", 4);
        route->setAttribute ("t", t);
        route->setAttribute ("d", 0.1);
        route->setAttribute ("e", 0);
    }

    BuiltInSynthEngine engine;
    ASSERT_TRUE (engine.readState (root));
    EXPECT_EQ (engine.modulation().getNumModRoutes(), 16);
}

TEST (SynthState, CustomWavetablesNeedAWholeFrameOfDecodableText)
{
    struct Case
    {
        const char* name;
        int samples;
        bool custom;
    };

    for (const auto& c : { Case { "2000 samples", 2000, false }, Case { "one frame", 2048, true } })
    {
        SCOPED_TRACE (c.name);
        auto root = minimalState();
        // The fallback: with a custom table of too few samples, the oscillator goes back to the
        // basic shape named here. A triangle shows that this key was read, as its index differs
        // from the default 0.
        root.setAttribute ("bisWave", toIndex (BasicWaveType::triangle));
        root.setAttribute ("bisWtKind", 2);
        root.setAttribute ("bisWtData", encodeSampleArray (std::vector<float> ((size_t) c.samples, 0.5f)));

        BuiltInSynthEngine engine;
        ASSERT_TRUE (engine.readState (root));
        // Checked without waiting for a build, as the mode is already settled when readState
        // returns.
        EXPECT_EQ (engine.wavetables().getOscillatorMode (0), c.custom ? 2 : 0);

        if (c.custom)
            EXPECT_EQ (engine.wavetables().getWavetableFrames (0).size(), 2048u);
        else
            EXPECT_EQ (engine.wavetables().getWaveType (0), toIndex (BasicWaveType::triangle));
    }

    const auto text = encodeSampleArray (std::vector<float> (2048, 0.5f));
    EXPECT_TRUE (text.startsWith ("4096."));
    // 2048 samples of 16 bits are 4096 bytes. At six bits a character that makes 5462 characters,
    // after the five of the "4096." prefix.
    EXPECT_EQ (text.length(), 5 + 5462);
    // 0.5 times 32767 is 16383.5, which is rounded up to 16384, so the value comes back slightly
    // above 0.5.
    EXPECT_FLOAT_EQ (decodeSampleArray (text)[0], 16384.0f / 32767.0f);

    // A size prefix larger than the text holds decodes to nothing.
    auto root = minimalState();
    root.setAttribute ("bisWtKind", 2);
    root.setAttribute ("bisWtData", "999999999.abc");
    BuiltInSynthEngine engine;
    ASSERT_TRUE (engine.readState (root));
    EXPECT_EQ (engine.wavetables().getOscillatorMode (0), 0);
}

// The root may already hold content of its own: writeState updates a key where it stands and
// leaves foreign children in front of those it adds.
TEST (SynthState, WriterReplacesAttributesInPlaceAndAppendsChildren)
{
    juce::XmlElement root ("Scrivet");
    root.setAttribute ("bisWave", 3);
    root.createNewChildElement ("Other");

    BuiltInSynthEngine engine;
    engine.writeState (root);
    EXPECT_EQ (root.getAttributeName (0), "bisWave");
    EXPECT_EQ (root.getStringAttribute ("bisWave"), "0");
    EXPECT_EQ (root.getChildElement (0)->getTagName(), "Other");
    EXPECT_EQ (root.getChildElement (1)->getTagName(), "BisModRoutes");
}

/** A host may save on a thread of its own while the message thread changes the synth: every save
    holds whole changes, here the whole of one of two states read in turn, and a single setting's
    value as before or after its change.
*/
TEST (SynthState, ASaveOnAnotherThreadSeesOnlyWholeChanges)
{
    BuiltInSynthEngine edited, plain;
    setEverything (edited);
    const auto stateA = stateOf (edited);
    const auto stateB = stateOf (plain);
    const auto textA = stateA.toString(), textB = stateB.toString();
    ASSERT_NE (textA, textB);

    BuiltInSynthEngine engine;
    // Starts from one of the two allowed states with its tables built, so that even the saver's
    // first text has to match.
    ASSERT_TRUE (engine.readState (stateB));
    ASSERT_TRUE (engine.wavetables().waitForTableBuilds (30000));

    std::atomic<bool> done { false };
    std::atomic<int> saves { 0 }, torn { 0 };
    std::thread saver (
        [&]
        {
            while (! done.load())
            {
                const auto text = stateOf (engine).toString();
                // Any mixture of the two states matches neither text. The loop below never waits
                // for table builds, so a save must be complete while a table is still being built.
                torn += (text == textA || text == textB) ? 0 : 1;
                ++saves;
            }
        });

    // Runs for at least 200 reads and goes on until 50 saves are made, so a slowly started saver
    // still overlaps with the changes.
    for (int i = 0; i < 200 || saves.load() < 50; ++i)
        engine.readState (i % 2 == 0 ? stateA : stateB);

    done = true;
    saver.join();
    EXPECT_EQ (torn.load(), 0) << "of " << saves.load() << " saves";
    // Back to a known start for the second half: no macro name and a level of -22 dB, the values a
    // save may show before the first change.
    ASSERT_TRUE (engine.readState (stateB));

    // Must be cleared before the next thread starts, or its loop would end at once.
    done = false;
    std::atomic<int> wrongValues { 0 };
    std::thread singleSaver (
        [&]
        {
            while (! done.load())
            {
                const auto state = stateOf (engine);
                const auto name = state.getStringAttribute ("bisMacroName2");
                const auto level = state.getDoubleAttribute ("bisLevel");
                // The two names differ in length, 5 and 24 characters, so a half-copied one would
                // be noticed. The long one just fits the limit for names and is not cut.
                const bool nameOk =
                    name.isEmpty() || name == "Short" || name == juce::String::repeatedString ("Long", 6);
                // Name and level are judged separately, because two setters make two changes: a
                // save between them may rightly hold the new name with the old level.
                wrongValues += (nameOk && (level == -3.0 || level == -20.0 || level == -22.0)) ? 0 : 1;
            }
        });

    for (int i = 0; i < 2000; ++i)
    {
        engine.setMacroName (2, i % 2 == 0 ? juce::String ("Short") : juce::String::repeatedString ("Long", 6));
        engine.setLevelDb (i % 2 == 0 ? -3.0f : -20.0f);
    }

    done = true;
    singleSaver.join();
    EXPECT_EQ (wrongValues.load(), 0);
    // The last pass has i = 1999, an odd number, so -20 dB is the final level.
    EXPECT_EQ (stateOf (engine).getDoubleAttribute ("bisLevel"), -20.0);
}
