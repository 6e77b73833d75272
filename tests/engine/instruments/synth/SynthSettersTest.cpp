/*
 * Checks what the synth's setters do with values out of range or not finite, and how the results
 * travel to the voices. A setter corrects the value and stores it at once, but the voices take it
 * over only when the next block starts, which startBlock() stands for here. Automation takes
 * another way: its value goes to the voices first and enters the stored settings only when
 * takeAutomatedSettings() is called. The tests compare the two sides, getSettings() for the store
 * and getVoice() for what is played.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "engine/instruments/synth/SynthTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <thread>

using namespace velmora::engine;

namespace
{
using synthtests::startBlock;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Pairs a setter with the function that reads its field back, so that one loop can run all three
// filter settings.
struct FilterSetterCase
{
    const char* name;
    std::function<void (BuiltInSynthEngine&, double)> set;
    std::function<double (const BuiltInSynthSettings&)> stored;
    double input, expected;
};

TEST (SynthSetters, FilterSettersClampAndReplaceNonFiniteValues)
{
    const auto cutoff = [] (BuiltInSynthEngine& e, double v) { e.setFilterCutoff (v); };
    const auto resonance = [] (BuiltInSynthEngine& e, double v) { e.setFilterResonance (v); };
    const auto drive = [] (BuiltInSynthEngine& e, double v) { e.setFilterDrive (v); };
    const auto storedCutoff = [] (const BuiltInSynthSettings& s) { return s.cutoff; };
    const auto storedResonance = [] (const BuiltInSynthSettings& s) { return s.resonance; };
    const auto storedDrive = [] (const BuiltInSynthSettings& s) { return s.drive; };

    // A finite value goes to the nearer end of the range, while NaN and the infinities go to a
    // fixed value for the setting. So -infinity gives a cutoff of 20000, not the lower end of 20,
    // and an infinite drive gives 0, not 1.
    const FilterSetterCase cases[] = {
        { "cutoff in range", cutoff, storedCutoff, 1200.0, 1200.0 },
        { "cutoff below", cutoff, storedCutoff, 5.0, 20.0 },
        { "cutoff above", cutoff, storedCutoff, 90000.0, 20000.0 },
        { "cutoff nan", cutoff, storedCutoff, notANumber, 20000.0 },
        { "cutoff inf", cutoff, storedCutoff, infinity, 20000.0 },
        { "cutoff -inf", cutoff, storedCutoff, -infinity, 20000.0 },
        { "resonance in range", resonance, storedResonance, 0.4, 0.4 },
        { "resonance below", resonance, storedResonance, -1.0, 0.0 },
        { "resonance above", resonance, storedResonance, 3.0, 1.0 },
        { "resonance nan", resonance, storedResonance, notANumber, 0.0 },
        { "drive in range", drive, storedDrive, 0.25, 0.25 },
        { "drive above", drive, storedDrive, 1.5, 1.0 },
        { "drive inf", drive, storedDrive, infinity, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BuiltInSynthEngine engine;
        c.set (engine, c.input);
        EXPECT_DOUBLE_EQ (c.stored (engine.getSettings()), c.expected);
    }
}

TEST (SynthSetters, FilterCutoffReachesEveryVoice)
{
    BuiltInSynthEngine engine;
    engine.setFilterCutoff (800.0);
    // The setter has already stored 800, but a voice must not change in the middle of a block, so
    // it still holds the starting value.
    EXPECT_DOUBLE_EQ (engine.getVoice (3).modulation.settings.baseCutoff, 20000.0) << "not before the block";
    startBlock (engine);

    for (int v = 0; v < BuiltInSynthEngine::numVoices; ++v)
        EXPECT_DOUBLE_EQ (engine.getVoice (v).modulation.settings.baseCutoff, 800.0) << "voice " << v;
}

// Host automation from another thread reaches the voices at the next block, stays over settings that the message
// thread publishes before it has taken the value in, and gives way to a value the message thread sets later.
TEST (SynthSetters, AutomatedValuesReachTheVoicesAndOutliveOlderPublishedSettings)
{
    using Setting = BuiltInSynthEngine::AutomatedSetting;
    BuiltInSynthEngine engine;
    const auto voiceCutoff = [&engine] { return engine.getVoice (3).modulation.settings.baseCutoff; };

    // The value is set on a real second thread, and joining it at once keeps the checks below from
    // racing with it.
    std::thread host ([&engine] { engine.automate (Setting::cutoff, 800.0); });
    host.join();
    EXPECT_DOUBLE_EQ (voiceCutoff(), 20000.0) << "not before the block";
    startBlock (engine);
    EXPECT_DOUBLE_EQ (voiceCutoff(), 800.0);

    // The store still has a cutoff of 20000 at this point. If publishing it simply replaced the
    // voices' settings, the automated 800 would be lost.
    engine.setFilterResonance (0.4); // the whole store goes over, with the cutoff it held before
    startBlock (engine);
    EXPECT_DOUBLE_EQ (voiceCutoff(), 800.0);
    EXPECT_DOUBLE_EQ (engine.getVoice (3).modulation.settings.resonanceSetting, 0.4);

    // Until the automated value is taken in, the store and the voices differ: 20000 here, 800 in
    // the voices.
    EXPECT_DOUBLE_EQ (engine.getSettings().cutoff, 20000.0);
    engine.takeAutomatedSettings();
    EXPECT_DOUBLE_EQ (engine.getSettings().cutoff, 800.0);

    // A later value from the message thread has to win over the automated 800, otherwise the
    // control would seem stuck after automation.
    engine.setAutomatedSetting (Setting::cutoff, 1500.0);
    startBlock (engine);
    EXPECT_DOUBLE_EQ (voiceCutoff(), 1500.0);
    engine.automate (Setting::cutoff, 90000.0); // clamped as the setter clamps
    startBlock (engine);
    EXPECT_DOUBLE_EQ (voiceCutoff(), 20000.0);
}

TEST (SynthSetters, MacroValueIgnoresBadIndicesAndClampsValues)
{
    struct Case
    {
        const char* name;
        int index;
        double value;
        // Lists all four macros, so a value that lands in the wrong slot is noticed as well.
        double expectedMacro[4];
    };

    // A bad index is ignored rather than clamped: index 4 leaves macro 3 at 0. Finite values are
    // limited to 0 to 1, so 7.0 becomes 1, but infinity becomes 0 like NaN.
    const Case cases[] = {
        { "index 0", 0, 0.5, { 0.5, 0.0, 0.0, 0.0 } },
        { "index 3", 3, 0.25, { 0.0, 0.0, 0.0, 0.25 } },
        { "index 4 changes nothing", 4, 0.5, { 0.0, 0.0, 0.0, 0.0 } },
        { "index -1 changes nothing", -1, 0.5, { 0.0, 0.0, 0.0, 0.0 } },
        { "above 1", 1, 7.0, { 0.0, 1.0, 0.0, 0.0 } },
        { "below 0", 2, -3.0, { 0.0, 0.0, 0.0, 0.0 } },
        { "nan", 2, notANumber, { 0.0, 0.0, 0.0, 0.0 } },
        { "inf", 1, infinity, { 0.0, 0.0, 0.0, 0.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BuiltInSynthEngine engine;
        engine.setMacroValue (c.index, c.value);
        startBlock (engine);

        for (int m = 0; m < 4; ++m)
        {
            EXPECT_DOUBLE_EQ (engine.getMacroValue (m), c.expectedMacro[m]) << "macro " << m;

            // The voices hold their own copies of the macros, so the stored value alone would not
            // show that the block handed it over.
            for (int v = 0; v < BuiltInSynthEngine::numVoices; ++v)
                EXPECT_DOUBLE_EQ (engine.getVoice (v).modulation.macros[(size_t) m], c.expectedMacro[m]);
        }
    }
}

// A macro change has to set unisonDirty on the oscillators of all voices, sounding or not; no note
// is played here.
TEST (SynthSetters, MacroValueMarksBothOscillatorsForRebuild)
{
    BuiltInSynthEngine engine;
    engine.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    // A block is rendered before the macro moves, so the change meets an engine that is already
    // running and does not arrive together with its first block.
    engine.renderBlock (buffer, {});

    engine.setMacroValue (0, 0.5);
    startBlock (engine);

    for (int v = 0; v < BuiltInSynthEngine::numVoices; ++v)
        for (const auto& osc : engine.getVoice (v).osc)
            EXPECT_TRUE (osc.unisonDirty) << "voice " << v;
}
} // namespace
