/*
 * Checks that initializePatch brings a changed engine back to the initial patch. The settings are
 * first moved away from their defaults and handed to the voices by starting a block; after the
 * reset, the store is compared with fixed values or with a fresh engine, and the voices only after
 * another block has started. The longest test goes through the saved state, where it also covers
 * wavetables, effects and LFO points. A separate test follows the number reported for the newest
 * voice's envelope stage.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/instruments/synth/SynthTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace
{
using synthtests::startBlock;

/** An engine whose every section is away from its initial values. */
void detune (BuiltInSynthEngine& engine)
{
    engine.wavetables().setWaveform (toIndex (BasicWaveType::square), 0);
    engine.setOctave (2);
    engine.oscillators().setUnisonVoices (5, 0);
    engine.oscillators().setUnisonDetune (70.0, 0);
    engine.setLevelDb (-2.0f);
    engine.setAttack (1.5);
    engine.setFilterEnabled (true);
    engine.setFilterCutoff (500.0);
    engine.setMasterTuning (432.0);
    engine.setPressureToCutoff (0.8);
    engine.setMacroValue (2, 0.6);
    engine.setMacroName (1, "Grit");
    engine.lfos().setLfoRate (7.0, 0);
    engine.oscillators().setOscEnabled (true, 1);
    engine.modulation().addModRoute (0, 3, 0.5, false);
}
} // namespace

TEST (SynthPatch, InitializingReturnsEverySectionToABareSine)
{
    BuiltInSynthEngine engine;
    detune (engine);
    startBlock (engine);

    engine.initializePatch();

    // Some expected values are read from an untouched engine instead of being written out, so
    // those checks follow the defaults if they change.
    const BuiltInSynthEngine fresh;
    const auto& s = engine.getSettings();
    const auto& initial = fresh.getSettings();
    EXPECT_EQ (engine.wavetables().getWaveType (0), toIndex (BasicWaveType::sine));
    EXPECT_EQ (engine.wavetables().getOscillatorMode (0), 1);
    EXPECT_EQ (engine.wavetables().getFactoryIndex (0), 9);
    EXPECT_EQ (s.octave, 0);
    EXPECT_DOUBLE_EQ (s.attack, 0.005);
    EXPECT_DOUBLE_EQ (s.sustain, 0.7);
    EXPECT_FALSE (s.filterEnabled);
    EXPECT_DOUBLE_EQ (s.cutoff, 20000.0);
    EXPECT_DOUBLE_EQ (s.tuning, 440.0);
    EXPECT_DOUBLE_EQ (s.pressureToCutoff, initial.pressureToCutoff);
    EXPECT_DOUBLE_EQ (s.levelDb, -22.0);
    EXPECT_NEAR (engine.getOutputGain(), std::pow (10.0f, -22.0f / 20.0f), 1.0e-6f);

    const auto& store = engine.getParameterStore();
    EXPECT_EQ (store.osc[0].unisonVoices, 1);
    EXPECT_DOUBLE_EQ (store.osc[0].detune, 25.0);
    EXPECT_DOUBLE_EQ (store.osc[0].blend, 0.75);
    EXPECT_FALSE (store.osc[1].enabled);
    EXPECT_EQ (store.routeCount, 0);
    EXPECT_DOUBLE_EQ (engine.getMacroValue (2), 0.0);
    // The name belongs to index 1: default names count from 1, indices from 0.
    EXPECT_EQ (engine.getMacroName (1), "Macro 2");
    EXPECT_DOUBLE_EQ (engine.lfos().getLfo (0).rate, fresh.lfos().getLfo (0).rate);
}

TEST (SynthPatch, TheVoicesTakeTheInitialPatchAtTheNextBlock)
{
    BuiltInSynthEngine engine;
    detune (engine);
    startBlock (engine);
    ASSERT_DOUBLE_EQ (engine.getVoice (0).modulation.settings.baseCutoff, 500.0);

    engine.initializePatch();
    // The store is already reset, but the voice keeps the 500 it was given, so the reset takes the
    // same path as any other setting.
    EXPECT_DOUBLE_EQ (engine.getVoice (0).modulation.settings.baseCutoff, 500.0) << "not before the block";
    startBlock (engine);

    for (int v = 0; v < BuiltInSynthEngine::numVoices; ++v)
        EXPECT_DOUBLE_EQ (engine.getVoice (v).modulation.settings.baseCutoff, 20000.0) << "voice " << v;
}

// Stage 0 means that no voice sounds, 1 to 4 are the stages of a held note and 5 is the release.
TEST (SynthPatch, TheNewestVoiceStageFollowsTheHighestSoundingSlot)
{
    BuiltInSynthEngine engine;
    engine.prepareToPlay (48000.0, 256);
    EXPECT_EQ (engine.getNewestVoiceStage(), 0);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    engine.renderBlock (buffer, midi);
    // A range is checked because the block lasts 256 / 48000 s = 5.3 ms, slightly longer than the
    // initial attack of 5 ms, so the stage at its end depends on the envelope's details.
    EXPECT_GE (engine.getNewestVoiceStage(), 1);
    EXPECT_LE (engine.getNewestVoiceStage(), 4);

    // Without clearing, the buffer would still hold the note-on and start the note again.
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    engine.renderBlock (buffer, midi);
    // The initial release of 0.05 s is 2400 samples, so after one block of 256 the voice is still
    // fading and has not fallen back to 0.
    EXPECT_EQ (engine.getNewestVoiceStage(), 5);
}

TEST (SynthPatch, TheInitialPatchWritesEveryKeyOfTheBareSine)
{
    BuiltInSynthEngine engine;
    detune (engine);
    // These changes go beyond the helper's: things that live outside the plain settings, such as a
    // loaded wavetable and effect items, have to be removed by the reset too.
    engine.oscillators().setOscEnabled (false, 0);
    engine.setReleaseCurve (2.0);
    engine.lfos().setLfoRate (9.0, 3);
    ASSERT_TRUE (engine.wavetables().loadCustomWavetable (std::vector<float> (2048, 0.25f), "Mine", 1));
    // The result is asserted because a failed insertion would leave the list empty, and the check
    // for empty lists at the end would pass without testing anything.
    ASSERT_GE (addSynthEffectItem (engine.effects().getEffectLists(), 0, 0), 0);
    ASSERT_GE (addSynthEffectItem (engine.effects().getEffectLists(), 1, 1), 0);
    engine.effects().rebuildEffects();
    const CurvePointList expression { CurvePoint (0.0, 0.0), CurvePoint (0.4, 0.9), CurvePoint (1.0, 1.0) };
    engine.lfos().setExpressionCurve (toIndex (SynthResponseIndex::pressure), expression);
    startBlock (engine);

    engine.initializePatch();
    // Table builds may still be running after the reset, so the state is written only once they
    // are done; a timeout ends the test here.
    ASSERT_TRUE (engine.wavetables().waitForTableBuilds (5000));
    startBlock (engine);

    juce::XmlElement state ("S");
    engine.writeState (state);

    struct Key
    {
        const char* key;
        double value;
    };

    // The expected state is written out as numbers, not taken from a fresh engine, so a changed
    // default or a renamed key shows up even if both engines change alike.
    const Key keys[] = {
        { "bisWave", 0 },        { "bisWtKind", 1 },      { "bisWtFactory", 9 },  { "bisOct", 0 },
        { "bisSemi", 0 },        { "bisAOn", 1 },         { "bisALvl", 1 },       { "bisAPan", 0 },
        { "bisAOct", 0 },        { "bisASemi", 0 },       { "bisAFine", 0 },      { "bisAFalloff", 0 },
        { "bisAPhase", 0 },      { "bisAPhaseRand", 1 },  { "bisAShapeMode", 0 }, { "bisAShapeAmt", 0 },
        { "bisACrossMode", 0 },  { "bisACrossAmt", 0 },   { "bisBOn", 0 },        { "bisBLvl", 1 },
        { "bisBPan", 0 },        { "bisBOct", 0 },        { "bisBSemi", 0 },      { "bisBFine", 0 },
        { "bisBFalloff", 0 },    { "bisBPhase", 0 },      { "bisBPhaseRand", 0 }, { "bisBShapeMode", 0 },
        { "bisBShapeAmt", 0 },   { "bisBCrossMode", 0 },  { "bisBCrossAmt", 0 },  { "bisUnison", 1 },
        { "bisBUnison", 1 },     { "bisDetune", 25 },     { "bisBDetune", 25 },   { "bisBlend", 0.75 },
        { "bisBBlend", 0.75 },   { "bisWidth", 1 },       { "bisBWidth", 1 },     { "bisUniMode", 0 },
        { "bisUniStack", 0 },    { "bisBUniMode", 0 },    { "bisBUniStack", 0 },  { "bisWtPos", 0 },
        { "bisBWtPos", 0 },      { "bisWtSpread", 0 },    { "bisBWtSpread", 0 },  { "bisSubOn", 0 },
        { "bisSubShape", 0 },    { "bisSubOct", -1 },     { "bisSubLvl", 0.5 },   { "bisSubPan", 0 },
        { "bisNoiseOn", 0 },     { "bisNoiseColour", 0 }, { "bisNoiseLvl", 0.3 }, { "bisNoisePan", 0 },
        { "bisLevel", -22 },     { "bisAtk", 0.005 },     { "bisHold", 0 },       { "bisDec", 0.1 },
        { "bisSus", 0.7 },       { "bisRel", 0.05 },      { "bisRelCrv", 5 },     { "bisFiltOn", 0 },
        { "bisFiltType", 1 },    { "bisFiltCut", 20000 }, { "bisFiltRes", 0 },    { "bisFiltDrv", 0 },
        { "bisFiltMix", 1 },     { "bisFiltKey", 0 },     { "bisFRoute", 15 },    { "bisFEnvAmt", 0 },
        { "bisFEnvAtk", 0.005 }, { "bisFEnvDec", 0.2 },   { "bisFEnvSus", 0 },    { "bisFEnvRel", 0.1 },
        { "bisPhase", 0 },       { "bisPhaseRand", 1 },   { "bisTune", 440 },     { "bisGlide", 0 },
        { "bisPan", 0 },         { "bisPressCut", 0 },    { "bisPressCrv", 1 },   { "bisSlideCut", 0 },
        { "bisSlideCrv", 1 },    { "bisVelAmt", 1 },      { "bisVelCrv", 1 },     { "bisVelCut", 0 },
    };

    for (const auto& k : keys)
    {
        // A missing attribute reads as 0, which is the expected value of many keys, so its
        // presence has to be checked first.
        ASSERT_TRUE (state.hasAttribute (k.key)) << k.key;
        EXPECT_NEAR (state.getDoubleAttribute (k.key), k.value, 1e-9) << k.key;
    }

    const BuiltInSynthEngine fresh;
    juce::XmlElement freshState ("S");
    fresh.writeState (freshState);

    // The first LFO's prefix does not follow the pattern of the other three. The points are
    // compared as text with a fresh engine's, so the drawn curve must be written identically.
    for (const juce::String lfo : { "bisLfo", "bisL2", "bisL3", "bisL4" })
    {
        EXPECT_EQ (state.getIntAttribute (lfo + "Shape"), 7) << lfo;
        EXPECT_EQ (state.getIntAttribute (lfo + "Div"), 4) << lfo;
        EXPECT_EQ (state.getIntAttribute (lfo + "Sync"), 1) << lfo;
        EXPECT_EQ (state.getIntAttribute (lfo + "Retrig"), 1) << lfo;
        EXPECT_DOUBLE_EQ (state.getDoubleAttribute (lfo + "Hz"), 2.0) << lfo;
        EXPECT_DOUBLE_EQ (state.getDoubleAttribute (lfo + "Phase"), 0.0) << lfo;
        EXPECT_EQ (state.getStringAttribute (lfo + "Pts"), freshState.getStringAttribute (lfo + "Pts")) << lfo;
    }

    for (int m = 0; m < 4; ++m)
    {
        EXPECT_DOUBLE_EQ (state.getDoubleAttribute ("bisMacro" + juce::String (m)), 0.0);
        // A macro's value is written even when it is 0, but its name is left out while it is the
        // default one.
        EXPECT_FALSE (state.hasAttribute ("bisMacroName" + juce::String (m)));
    }

    // The two kinds of list differ when empty: the routes element is still written, without
    // children, while the effects element is absent.
    EXPECT_EQ (state.getChildByName ("BisModRoutes")->getNumChildElements(), 0);
    EXPECT_EQ (state.getChildByName ("BisFx"), nullptr);
    EXPECT_TRUE (engine.effects().getEffectLists().lists[0].empty());
    EXPECT_TRUE (engine.effects().getEffectLists().lists[1].empty());
    EXPECT_FALSE (state.hasAttribute ("bisWtData"));
    EXPECT_FALSE (state.hasAttribute ("bisBWtData"));
    // The custom frames must be gone from the engine as well as from the state, or the second
    // oscillator would keep the loaded table.
    EXPECT_TRUE (engine.wavetables().getWavetableFrames (1).empty());
    EXPECT_EQ (engine.lfos().getExpressionCurve (toIndex (SynthResponseIndex::pressure)), expression)
        << "the drawn expression curves stay";
}
