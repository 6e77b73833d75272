#include "engine/instruments/synth/SynthRouteReach.h"
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/instruments/synth/SynthWavetables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthroutereachtest
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 4;
constexpr int memberChannel = 2;

/** How a note plays an expression: the velocity of its note-on, or the pressure it holds from its start. */
struct Expression
{
    const char* name;
    int source;
    int low, high; ///< the expression's two values, 0..127
};

const Expression expressions[] = {
    { "velocity", toIndex (ModSource::velocity), 47, 127 },
    { "pressure", toIndex (ModSource::pressure), 0, 127 },
};

/** The built-in synth as it starts, or with every section on that a route can reach. */
struct Patch
{
    const char* name;
    std::function<void (BuiltInSynthEngine&)> setUp;
};

const Patch patches[] = {
    { "initial", [] (BuiltInSynthEngine&) {} },
    { "every section on",
      [] (BuiltInSynthEngine& e)
      {
          e.setFilterEnabled (true);
          e.setFilterCutoff (300.0);
          e.setFilterResonance (0.3);
          e.setFilterMix (0.8);

          for (int osc = 0; osc < 2; ++osc)
          {
              e.oscillators().setOscEnabled (true, osc);
              // Built here rather than on the build thread, so that every note plays it from its start
              e.wavetables().publishTable (osc, nullptr, makeSharedWavetable (makeFactoryWavetable (9)));
              e.oscillators().setWavetablePosition (0.5, osc);
              e.oscillators().setUnisonVoices (3, osc);
              e.oscillators().setStereoWidth (0.5, osc);
              e.oscillators().setOscPhaseRandom (0.0, osc);
              e.oscillators().setOscShape (toInt (ShapeMode::bend), 0.2, osc);
              e.oscillators().setOscCross (toInt (CrossMode::ring), 0.2, osc);
              e.oscillators().setOscLevel (0.6, osc);
          }

          e.setPhaseRandom (0.0);
          e.oscillators().setSub (true, 2, -1, 0.5); // the noise stays off: each voice seeds it differently
      } },
};

/** One note (60, on a member channel) of 4 blocks, played at the expression's value. */
juce::AudioBuffer<float> playNote (const Patch& patch, const std::function<void (BuiltInSynthEngine&)>& route,
                                   const Expression& expression, int value)
{
    auto engine = std::make_unique<BuiltInSynthEngine>();
    patch.setUp (*engine);
    route (*engine);
    engine->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> out (2, blockSize * numBlocks);
    out.clear();

    for (int b = 0; b < numBlocks; ++b)
    {
        juce::MidiBuffer midi;

        if (b == 0)
        {
            const bool velocity = expression.source == toIndex (ModSource::velocity);
            midi.addEvent (juce::MidiMessage::channelPressureChange (memberChannel, velocity ? 0 : value), 0);
            midi.addEvent (juce::MidiMessage::noteOn (memberChannel, 60, (juce::uint8) (velocity ? value : 100)), 0);
        }

        juce::AudioBuffer<float> block (2, blockSize);
        block.clear();
        engine->renderBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
    }

    return out;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

    return largest;
}

/** Whether playing the expression low and then high changes the note's sound: by more than 2e-5, about 67 dB
    below the initial patch's note (0.047).
*/
bool isHeard (const Patch& patch, const std::function<void (BuiltInSynthEngine&)>& route, const Expression& e)
{
    return largestDifference (playNote (patch, route, e, e.low), playNote (patch, route, e, e.high)) > 2.0e-5f;
}
} // namespace

TEST (SynthRouteReach, WithoutARouteNeitherVelocityNorPressureIsHeard)
{
    const auto noRoute = [] (BuiltInSynthEngine&) {};

    for (const auto& patch : patches)
        for (const auto& e : expressions)
            EXPECT_FALSE (isHeard (patch, noRoute, e)) << e.name << " in the " << patch.name << " patch";

    // The initial patch plays a note of the same height at velocity 47 and 127
    const auto soft = playNote (patches[0], noRoute, expressions[0], 47);
    EXPECT_GT (soft.getMagnitude (0, 0, soft.getNumSamples()), 0.02f);
}

TEST (SynthRouteReach, ARouteIsHeardExactlyWhenItsTargetSaysSo)
{
    for (const auto& patch : patches)
        for (const auto& e : expressions)
            for (int target = 0; target < numModTargetSums; ++target)
                for (const double depth : { 0.5, -0.5 })
                {
                    const auto route = [&] (BuiltInSynthEngine& engine)
                    { engine.modulation().addModRoute (e.source, target, depth, false); };

                    BuiltInSynthEngine engine;
                    patch.setUp (engine);
                    route (engine);
                    engine.prepareToPlay (rate, blockSize); // the oscillators' tables are there
                    const auto silence = synthRouteSilence (engine, engine.modulation().getModRoutes()[0]);

                    EXPECT_EQ (isHeard (patch, route, e), silence == SynthTargetSilence::none)
                        << e.name << " to target " << target << " at depth " << depth << " in the " << patch.name
                        << " patch (silence " << (int) silence << ")";

                    // With every section on, only a setting at the end of its range keeps a route silent
                    const bool noise =
                        target == toIndex (ModTarget::noiseLevel) || target == toIndex (ModTarget::noisePan);

                    if (&patch == &patches[1] && ! noise)
                        EXPECT_EQ (synthTargetSilence (engine, target), SynthTargetSilence::none) << target;
                }
}

TEST (SynthRouteReach, TheCutoffAmountsAreHeardOnlyThroughTheFilter)
{
    const std::function<void (BuiltInSynthEngine&)> amounts[] = {
        [] (BuiltInSynthEngine& engine) { engine.setVelocityToCutoff (2.0); },
        [] (BuiltInSynthEngine& engine) { engine.setPressureToCutoff (1.0); },
    };

    for (const auto& patch : patches)
        for (size_t k = 0; k < 2; ++k)
        {
            BuiltInSynthEngine engine;
            patch.setUp (engine);
            const bool filterOn = synthCutoffAmountSilence (engine) == SynthTargetSilence::none;
            EXPECT_EQ (filterOn, engine.getSettings().filterEnabled);
            EXPECT_EQ (isHeard (patch, amounts[k], expressions[k]), filterOn)
                << expressions[k].name << " to cutoff in the " << patch.name << " patch";
        }
}

TEST (SynthRouteReach, AnExpressionsReachIsHeardExactlyWhenPlayingItChangesTheSound)
{
    struct Case
    {
        const char* name;
        size_t expression;
        std::function<void (BuiltInSynthEngine&)> setUp;
        int heard, silent;
    };

    const Case cases[] = {
        { "nothing mapped", 0, [] (BuiltInSynthEngine&) {}, 0, 0 },
        { "nothing mapped", 1, [] (BuiltInSynthEngine&) {}, 0, 0 },
        { "velocity to level", 0,
          [] (BuiltInSynthEngine& e) { e.modulation().addModRoute (toIndex (ModSource::velocity), 6, 0.5, false); }, 1,
          0 },
        { "velocity to level at amount 0", 0,
          [] (BuiltInSynthEngine& e)
          {
              e.modulation().addModRoute (toIndex (ModSource::velocity), 6, 0.5, false);
              e.setVelocityAmount (0.0);
          },
          0, 1 },
        { "pressure to cutoff with the filter off", 1,
          [] (BuiltInSynthEngine& e)
          {
              e.setPressureToCutoff (1.0);
              e.modulation().addModRoute (toIndex (ModSource::pressure), 0, 0.5, false);
          },
          0, 2 },
        { "pressure to cutoff with the filter on", 1,
          [] (BuiltInSynthEngine& e)
          {
              e.setFilterEnabled (true);
              e.setFilterCutoff (300.0);
              e.setPressureToCutoff (1.0);
          },
          1, 0 },
        { "pressure to level and to the filter that is off", 1,
          [] (BuiltInSynthEngine& e)
          {
              e.setPressureToCutoff (1.0);
              e.modulation().addModRoute (toIndex (ModSource::pressure), 6, 0.5, false);
          },
          1, 1 },
    };

    for (const auto& c : cases)
    {
        const auto& e = expressions[c.expression];
        BuiltInSynthEngine engine;
        c.setUp (engine);
        const auto reach = synthSourceReach (engine, e.source);
        EXPECT_EQ (reach.heard, c.heard) << e.name << ", " << c.name;
        EXPECT_EQ (reach.silent, c.silent) << e.name << ", " << c.name;
        EXPECT_EQ (reach.isHeard(), isHeard (patches[0], c.setUp, e)) << e.name << ", " << c.name;
    }

    // Pan, the envelopes and the LFOs are no expression of the note's that the lanes draw
    EXPECT_EQ (synthSourceReach (BuiltInSynthEngine(), toIndex (ModSource::lfo1)).heard, 0);
}

} // namespace synthroutereachtest
