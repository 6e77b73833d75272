/*
 * Checks that initializing a patch undoes changes to the settings, oscillators, routes, macros and
 * LFO, and that the voices follow at a block boundary. detune first moves the values away and
 * startBlock carries them to the voices, so a section the reset missed would show as a leftover. A
 * separate test follows the newest voice's stage through a note.
 */
#include "engine/instruments/BuiltInSynthEngine.h"
#include "engine/instruments/SynthTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace
{
using synthtests::startBlock;

/** An engine whose every section is away from its initial values. */
void detune (BuiltInSynthEngine& engine)
{
    engine.setWaveform (toIndex (BasicWaveType::square), 0);
    engine.setOctave (2);
    engine.setUnisonVoices (5, 0);
    engine.setUnisonDetune (70.0, 0);
    engine.setLevelDb (-2.0f);
    engine.setAttack (1.5);
    engine.setFilterEnabled (true);
    engine.setFilterCutoff (500.0);
    engine.setMasterTuning (432.0);
    engine.setPressureToCutoff (0.8);
    engine.setMacroValue (2, 0.6);
    engine.setMacroName (1, "Grit");
    engine.setLfoRate (7.0, 0);
    engine.setOscEnabled (true, 1);
    engine.addModRoute (0, 3, 0.5, false);
}
} // namespace

TEST (SynthPatch, InitializingReturnsEverySectionToABareSine)
{
    BuiltInSynthEngine engine;
    detune (engine);
    // The changed patch reaches the voices before the reset, so the reset starts from an engine
    // already running on it.
    startBlock (engine);

    engine.initializePatch();

    // An untouched engine supplies the expected values that are not spelled out as numbers below.
    const BuiltInSynthEngine fresh;
    const auto& s = engine.getSettings();
    const auto& initial = fresh.getSettings();
    EXPECT_EQ (engine.getWaveType (0), toIndex (BasicWaveType::sine));
    EXPECT_EQ (engine.getOscillatorMode (0), 0);
    EXPECT_EQ (s.octave, 0);
    EXPECT_DOUBLE_EQ (s.attack, 0.005);
    EXPECT_DOUBLE_EQ (s.sustain, 0.7);
    EXPECT_FALSE (s.filterEnabled);
    EXPECT_DOUBLE_EQ (s.cutoff, 20000.0);
    EXPECT_DOUBLE_EQ (s.tuning, 440.0);
    EXPECT_DOUBLE_EQ (s.pressureToCutoff, initial.pressureToCutoff);
    EXPECT_DOUBLE_EQ (s.levelDb, -8.0);
    // -8 dB is 10^(-0.4), a gain of about 0.398.
    EXPECT_NEAR (engine.getOutputGain(), std::pow (10.0f, -8.0f / 20.0f), 1.0e-6f);

    const auto& store = engine.getParameterStore();
    EXPECT_EQ (store.osc[0].unisonVoices, 1);
    EXPECT_DOUBLE_EQ (store.osc[0].detune, 25.0);
    EXPECT_DOUBLE_EQ (store.osc[0].blend, 0.75);
    EXPECT_FALSE (store.osc[1].enabled);
    EXPECT_EQ (store.routeCount, 0);
    EXPECT_DOUBLE_EQ (engine.getMacroValue (2), 0.0);
    // Default names count from one, so index 1 returns from "Grit" to "Macro 2".
    EXPECT_EQ (engine.getMacroName (1), "Macro 2");
    EXPECT_DOUBLE_EQ (engine.getLfo (0).rate, fresh.getLfo (0).rate);
}

TEST (SynthPatch, TheVoicesTakeTheInitialPatchAtTheNextBlock)
{
    BuiltInSynthEngine engine;
    detune (engine);
    startBlock (engine);
    // Without this the later check for 500 could not tell a delayed reset from a patch that never
    // arrived.
    ASSERT_DOUBLE_EQ (engine.getVoice (0).modulation.settings.baseCutoff, 500.0);

    engine.initializePatch();
    EXPECT_DOUBLE_EQ (engine.getVoice (0).modulation.settings.baseCutoff, 500.0) << "not before the block";
    startBlock (engine);

    for (int v = 0; v < BuiltInSynthEngine::numVoices; ++v)
        EXPECT_DOUBLE_EQ (engine.getVoice (v).modulation.settings.baseCutoff, 20000.0) << "voice " << v;
}

TEST (SynthPatch, TheNewestVoiceStageFollowsTheHighestSoundingSlot)
{
    BuiltInSynthEngine engine;
    engine.prepareToPlay (48000.0, 256);
    // Stage 0 means that no voice sounds, 1 to 4 that the note is held, and 5 that it is in its
    // release.
    EXPECT_EQ (engine.getNewestVoiceStage(), 0);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    engine.renderBlock (buffer, midi);
    EXPECT_GE (engine.getNewestVoiceStage(), 1);
    EXPECT_LE (engine.getNewestVoiceStage(), 4);

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    engine.renderBlock (buffer, midi);
    EXPECT_EQ (engine.getNewestVoiceStage(), 5);
}
