/*
 * Follows parameters along their path: a setter writes to the engine's parameter store, and the
 * voices take the values over at the start of a block. One group of tests checks what the store
 * holds after out-of-range or non-finite input, another what the voices make of it and when. The
 * distinction matters because some values are limited by the setter, while others are stored as
 * given and limited in the voices' copies. The last test runs the handover between threads by
 * itself, with a writer and a reader competing for records.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/instruments/synth/SynthTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <thread>

using namespace velmora::engine;

namespace
{
using synthtests::startBlock;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

using Store = SynthParameterStore;

// One row of the range table: set sends the input through a public setter, and stored reads the
// field where it should arrive. Inputs are doubles for all rows; setters of whole numbers cast
// them first, so such rows must hold values that fit an int.
struct RangeCase
{
    const char* name;
    std::function<void (BuiltInSynthEngine&, double)> set;
    std::function<double (const Store&)> stored;
    double input, expected;
};

// Rows named "kept" expect the store to hold the value unchanged, although it is outside the
// useful range. The NaN rows expect a fixed replacement, such as 440 for the tuning, because NaN
// has no nearest limit to be clamped to.
std::vector<RangeCase> rangeCases()
{
    using E = BuiltInSynthEngine;
    const auto octave = [] (E& e, double v) { e.setOctave ((int) v); };
    const auto semis = [] (E& e, double v) { e.setSemitones ((int) v); };
    const auto tuning = [] (E& e, double v) { e.setMasterTuning (v); };
    const auto phase = [] (E& e, double v) { e.setPhase (v); };
    const auto phaseRandom = [] (E& e, double v) { e.setPhaseRandom (v); };
    const auto glide = [] (E& e, double v) { e.setGlide (v); };
    const auto pan = [] (E& e, double v) { e.setPan (v); };
    const auto velocityToCutoff = [] (E& e, double v) { e.setVelocityToCutoff (v); };
    const auto pressureCurve = [] (E& e, double v) { e.setPressureCurve (v); };
    const auto releaseCurve = [] (E& e, double v) { e.setReleaseCurve (v); };
    const auto attack = [] (E& e, double v) { e.setAttack (v); };
    const auto sustain = [] (E& e, double v) { e.setSustain (v); };
    const auto envAmount = [] (E& e, double v) { e.setFilterEnvAmount (v); };
    const auto envDecay = [] (E& e, double v) { e.setFilterEnvDecay (v); };
    const auto routing = [] (E& e, double v) { e.setFilterRouting ((int) v); };
    // This setter addresses oscillator 1, so its rows read osc[1]; the other oscillator setters
    // with an index use 0. Index and field have to be changed together.
    const auto unison = [] (E& e, double v) { e.oscillators().setUnisonVoices ((int) v, 1); };
    const auto detune = [] (E& e, double v) { e.oscillators().setUnisonDetune (v, 0); };
    const auto stack = [] (E& e, double v) { e.oscillators().setUnisonStack ((int) v, 0); };
    const auto oscPhaseRandom = [] (E& e, double v) { e.oscillators().setOscPhaseRandom (v, 0); };
    // Index 9 is deliberately too high: it must land on the last LFO, which is why the rows read
    // lfos[3]. The same rows thus check the limits of the index and of the rate.
    const auto lfoRate = [] (E& e, double v) { e.lfos().setLfoRate (v, 9); };
    const auto lfoDivision = [] (E& e, double v) { e.lfos().setLfoDivision ((int) v, 0); };
    const auto subOctave = [] (E& e, double v) { e.oscillators().setSub (true, 0, (int) v, 0.5); };
    const auto noiseColour = [] (E& e, double v) { e.oscillators().setNoise (true, (int) v, 0.3); };

    return {
        { "octave above", octave, [] (const Store& s) { return s.engine.octave; }, 7, 3 },
        { "octave below", octave, [] (const Store& s) { return s.engine.octave; }, -9, -3 },
        { "semitones above", semis, [] (const Store& s) { return s.engine.semitones; }, 30, 24 },
        { "tuning below", tuning, [] (const Store& s) { return s.engine.tuning; }, 100, 400 },
        { "tuning nan", tuning, [] (const Store& s) { return s.engine.tuning; }, nan, 440 },
        { "phase above", phase, [] (const Store& s) { return s.engine.startPhase; }, 2, 1 },
        { "phase randomness inf", phaseRandom, [] (const Store& s) { return s.engine.phaseRandom; }, inf, 1 },
        { "glide above", glide, [] (const Store& s) { return s.engine.glide; }, 9, 2 },
        { "pan below", pan, [] (const Store& s) { return s.engine.pan; }, -3, -1 },
        { "velocity to cutoff above", velocityToCutoff, [] (const Store& s) { return s.engine.velocityToCutoff; }, 9,
          4 },
        { "pressure curve below", pressureCurve, [] (const Store& s) { return s.engine.pressureCurve; }, 0.1, 0.3 },
        { "pressure curve above", pressureCurve, [] (const Store& s) { return s.engine.pressureCurve; }, 9, 3.5 },
        { "release curve below", releaseCurve, [] (const Store& s) { return s.engine.releaseCurve; }, 0, 0.5 },
        { "attack kept negative", attack, [] (const Store& s) { return s.engine.attack; }, -1, -1 },
        { "attack nan", attack, [] (const Store& s) { return s.engine.attack; }, nan, 0.005 },
        { "sustain kept above 1", sustain, [] (const Store& s) { return s.engine.sustain; }, 3, 3 },
        { "envelope amount above", envAmount, [] (const Store& s) { return s.engine.filterEnvAmount; }, 5, 4 },
        { "envelope decay below", envDecay, [] (const Store& s) { return s.engine.filterEnvDecay; }, -2, 0 },
        { "routing 31", routing, [] (const Store& s) { return s.engine.filterRoute; }, 31, 15 },
        { "routing 2", routing, [] (const Store& s) { return s.engine.filterRoute; }, 2, 2 },
        { "unison 0", unison, [] (const Store& s) { return s.osc[1].unisonVoices; }, 0, 1 },
        { "unison 40", unison, [] (const Store& s) { return s.osc[1].unisonVoices; }, 40, 16 },
        { "detune 500 kept", detune, [] (const Store& s) { return s.osc[0].detune; }, 500, 500 },
        { "detune -10 kept", detune, [] (const Store& s) { return s.osc[0].detune; }, -10, -10 },
        { "detune nan", detune, [] (const Store& s) { return s.osc[0].detune; }, nan, 25 },
        { "stack above", stack, [] (const Store& s) { return s.osc[0].unisonStack; }, 12, 8 },
        { "oscillator phase randomness nan", oscPhaseRandom, [] (const Store& s) { return s.osc[0].phaseRandom; }, nan,
          1 },
        { "LFO rate, index 9 is LFO 4", lfoRate, [] (const Store& s) { return s.lfos[3].rate; }, 100, 40 },
        { "LFO rate below", lfoRate, [] (const Store& s) { return s.lfos[3].rate; }, 0, 0.01 },
        { "LFO division below", lfoDivision, [] (const Store& s) { return s.lfos[0].division; }, -3, 0 },
        { "sub octave above", subOctave, [] (const Store& s) { return s.engine.subOctave; }, 5, 2 },
        { "sub octave below", subOctave, [] (const Store& s) { return s.engine.subOctave; }, -9, -4 },
        { "noise colour above", noiseColour, [] (const Store& s) { return s.engine.noiseColour; }, 8, 3 },
    };
}
} // namespace

//==============================================================================
TEST (SynthParameters, SettersClampToTheirRangesAndReplaceNonFiniteValues)
{
    // A new engine for each row keeps a value set by one case from hiding a setter that does
    // nothing in the next.
    for (const auto& c : rangeCases())
    {
        SCOPED_TRACE (c.name);
        BuiltInSynthEngine engine;
        c.set (engine, c.input);
        EXPECT_DOUBLE_EQ (c.stored (engine.getParameterStore()), c.expected);
    }
}

// The two oscillators start differently: the first is on, in mode 1 with factory table 9 and full
// phase randomness, the second is off, in mode 0 on a saw with none. A change that gives both the
// same defaults fails here.
TEST (SynthParameters, FreshEngineHoldsTheInitialValues)
{
    BuiltInSynthEngine engine;
    const auto& s = engine.getParameterStore();
    EXPECT_FALSE (s.engine.filterEnabled);
    EXPECT_EQ (s.engine.filterType, toIndex (FilterType::lowPass24));
    EXPECT_DOUBLE_EQ (s.engine.levelDb, -22.0);
    // -22 dB is 10^(-22 / 20) = 0.0794.
    EXPECT_NEAR (engine.getOutputGain(), 0.07943282f, 1.0e-7f);
    EXPECT_TRUE (s.osc[0].enabled);
    EXPECT_FALSE (s.osc[1].enabled);
    EXPECT_DOUBLE_EQ (s.osc[0].phaseRandom, 1.0);
    EXPECT_DOUBLE_EQ (s.osc[1].phaseRandom, 0.0);
    EXPECT_EQ (engine.wavetables().getOscillatorMode (0), 1);
    EXPECT_EQ (engine.wavetables().getFactoryIndex (0), 9);
    EXPECT_EQ (engine.wavetables().getOscillatorMode (1), 0);
    EXPECT_EQ (engine.wavetables().getWaveType (1), toIndex (BasicWaveType::saw));
    EXPECT_EQ (s.lfos[2].shape, toInt (SynthLfoShape::custom));
    EXPECT_EQ (s.lfos[2].division, 4);
}

TEST (SynthParameters, LevelKeepsItsDecibelsAndGivesTheOutputGain)
{
    struct Case
    {
        float db, gain;
    };

    // -59 dB is the point of silence: it gives exactly 0 where the formula would give 0.00112,
    // while -58.9 dB still gives 10^(-2.945) = 0.001135. The stored decibels stay as given even at
    // -100, so a level below the floor can be read back.
    for (const auto& c :
         { Case { -59.0f, 0.0f }, Case { -58.9f, 0.001135f }, Case { 6.0f, 1.9953f }, Case { -100.0f, 0.0f } })
    {
        BuiltInSynthEngine engine;
        engine.setLevelDb (c.db);
        EXPECT_FLOAT_EQ ((float) engine.getSettings().levelDb, c.db);
        EXPECT_NEAR (engine.getOutputGain(), c.gain, 1.0e-4f) << c.db;
    }

    BuiltInSynthEngine engine;
    engine.setLevelDb (-59.0f);
    // The tolerance above would accept a tiny gain, so silence at the floor is checked once more
    // for an exact zero.
    EXPECT_EQ (engine.getOutputGain(), 0.0f);
}

// Two kinds of limiting meet here. Attack and sustain are stored raw and limited to 0 and 1 in the
// voices, whereas the oscillator tuning is already limited in the setter. Detune 500 and filter
// type 12 pass through to the voices unchanged.
TEST (SynthParameters, VoicesUseLimitedCopiesOfValuesStoredAsGiven)
{
    BuiltInSynthEngine engine;
    engine.setAttack (-1.0);
    engine.setSustain (3.0);
    engine.oscillators().setUnisonDetune (500.0, 0);
    engine.setFilterType (12);
    // All four arguments are out of range: oscillator 7 becomes 1, octave 9 becomes 4, -20
    // semitones become -12 and 250 cents become 100.
    engine.oscillators().setOscTuning (7, 9, -20, 250.0);
    startBlock (engine);

    EXPECT_DOUBLE_EQ (engine.getSettings().attack, -1.0);
    EXPECT_EQ (engine.oscillators().getOscOctave (1), 4);
    EXPECT_EQ (engine.oscillators().getOscSemitones (1), -12);
    EXPECT_DOUBLE_EQ (engine.oscillators().getOscFine (1), 100.0);
    // Oscillator 0 must be untouched, or the index 7 would have been sent to the wrong oscillator.
    EXPECT_EQ (engine.oscillators().getOscOctave (0), 0);

    for (int v = 0; v < BuiltInSynthEngine::numVoices; ++v)
    {
        const auto& voice = engine.getVoice (v);
        EXPECT_DOUBLE_EQ (voice.amp.attack, 0.0);
        EXPECT_DOUBLE_EQ (voice.amp.sustain, 1.0);
        EXPECT_DOUBLE_EQ (voice.osc[0].detune, 500.0);
        EXPECT_EQ (voice.filter.type, 12);
        EXPECT_EQ (voice.osc[1].octave, 4);
        EXPECT_DOUBLE_EQ (voice.osc[1].fine, 100.0);
    }
}

TEST (SynthParameters, SubShapeTwoPlaysTheSawTable)
{
    BuiltInSynthEngine engine;
    engine.oscillators().setSub (true, 2, -1, 0.5);
    startBlock (engine);
    // The addresses are compared, not the samples: the voice points into the engine's own tables,
    // so those tables must outlive any use of the pointer.
    EXPECT_EQ (engine.getVoice (0).subTable, &engine.getBasicTables().get (toIndex (BasicWaveType::saw)));

    engine.oscillators().setSub (true, 1, -1, 0.5);
    startBlock (engine);
    EXPECT_EQ (engine.getVoice (0).subTable, &engine.getBasicTables().get (toIndex (BasicWaveType::triangle)));
}

TEST (SynthParameters, UnisonSettersMarkOnlyTheirOscillatorForRebuild)
{
    BuiltInSynthEngine engine;
    engine.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    engine.renderBlock (buffer, midi);
    // The second block, without events, lets the sounding voice settle, so that its rebuild flag
    // is known to be down before the setter is tried. The ASSERT that follows stops the test if it
    // is not, since the later checks would then prove nothing.
    engine.renderBlock (buffer, {});
    ASSERT_FALSE (engine.getVoice (0).osc[0].unisonDirty);

    engine.oscillators().setStereoWidth (0.5, 1);
    EXPECT_FALSE (engine.getVoice (0).osc[1].unisonDirty) << "the voices change only at a block start";
    startBlock (engine);
    EXPECT_TRUE (engine.getVoice (0).osc[1].unisonDirty);
    EXPECT_FALSE (engine.getVoice (0).osc[0].unisonDirty);
}

//==============================================================================
TEST (SynthParameters, SettingsReachTheVoicesOnlyAtTheStartOfABlock)
{
    BuiltInSynthEngine engine;
    engine.setFilterCutoff (800.0);
    engine.oscillators().setOscLevel (0.25, 0);
    engine.lfos().setLfoRate (7.0, 1);
    // The initial patch has its LFOs synced, so sync goes off here and the voice is expected to
    // hold the 7.0 set above.
    engine.lfos().setLfoSync (false, 1);

    // Before a block starts, the voices still hold the initial 20000 and 1.0 although the store
    // has changed. A setter that wrote straight into the voices would fail here.
    for (int v = 0; v < BuiltInSynthEngine::numVoices; ++v)
    {
        EXPECT_DOUBLE_EQ (engine.getVoice (v).modulation.settings.baseCutoff, 20000.0);
        EXPECT_DOUBLE_EQ (engine.getVoice (v).osc[0].level, 1.0);
    }

    startBlock (engine);

    for (int v = 0; v < BuiltInSynthEngine::numVoices; ++v)
    {
        EXPECT_DOUBLE_EQ (engine.getVoice (v).modulation.settings.baseCutoff, 800.0);
        EXPECT_DOUBLE_EQ (engine.getVoice (v).osc[0].level, 0.25);
        EXPECT_DOUBLE_EQ (engine.getVoice (v).modulation.lfos[1].rate, 7.0);
    }
}

// Exactly one thread publishes and one takes. Records may be skipped when the writer is faster, so
// the reader checks that the values rise, not that they are consecutive.
TEST (SynthParameters, HandoverGivesTheAudioThreadOnlyWholeRecords)
{
    // A writer publishes records whose every field holds the same counter; the reader must never see
    // two counters in one record, and must see the counters rise.
    auto handover = std::make_unique<SynthSettingsHandover>();
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, seen { 0 };
    // Starting below 0 lets the first record, whose counter is 0, count as a rise.
    std::atomic<double> lastSeen { -1.0 };

    std::thread reader (
        [&]
        {
            double last = -1.0;

            while (! done.load())
            {
                // Null means that nothing new has been published since the last take, which is
                // normal in this busy loop and is not counted.
                if (const auto* record = handover->takePending())
                {
                    const double value = record->engine.cutoff;
                    // The five fields lie in different sections of the record, so a copy caught
                    // halfway would most likely mix two counters. They are read while the writer
                    // goes on publishing, so a taken record must stay unchanged until the reader
                    // asks for the next one.
                    const bool whole = record->engine.resonance == value && record->osc[1].detune == value
                                       && record->routes[15].depth == value && record->lfos[3].rate == value;
                    // A record that is whole but not newer than the last also counts as torn, so
                    // going backwards or getting the same record twice fails as well.
                    torn += whole && value > last ? 0 : 1;
                    last = value;
                    lastSeen = value;
                    ++seen;
                }
            }
        });

    auto store = std::make_unique<SynthParameterStore>();

    // Until the reader has taken many records (it may start late), and at least 20000 times.
    int count = 0;

    // The cap of 50000000 keeps a reader that gets no records from hanging the test: the loop ends
    // and the check for 100 seen records fails instead. count outlives the loop and ends one above
    // the last published value.
    for (int i = 0; i < 20000 || (seen.load() < 100 && i < 50000000); ++i, ++count)
    {
        const double value = (double) i;
        store->engine.cutoff = store->engine.resonance = store->osc[1].detune = value;
        store->routes[15].depth = store->lfos[3].rate = value;
        handover->publish (*store);
    }

    // The reader may leave its loop with the last record still untaken, which is why both outcomes
    // are accepted below. Joining first makes this thread the only one left to call takePending.
    done = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
    EXPECT_GE (seen.load(), 100);

    // The newest record is never lost: the reader took it, or it is still waiting.
    if (const auto* pending = handover->takePending())
        EXPECT_DOUBLE_EQ (pending->engine.cutoff, count - 1.0);
    else
        EXPECT_DOUBLE_EQ (lastSeen.load(), count - 1.0);

    // Whichever branch ran, the newest record has now been taken, and it must not be handed out a
    // second time.
    EXPECT_EQ (handover->takePending(), nullptr);
}
