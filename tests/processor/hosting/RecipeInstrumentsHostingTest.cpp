// The two test instruments that stand in for the synths recipes know, hosted as the app hosts them: "Serum 2", whose
// VST3 state the recipes take apart and put back together, and "Vital", whose host parameters a recipe sets.

#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"

#include "engine/recipes/SynthStateEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace recipeinstrumentshostingtest
{
using namespace velmora::engine::recipes;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

juce::MemoryBlock stateOf (juce::AudioProcessor& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (128) == name)
            return parameter;

    return nullptr;
}

/** The patch that tests/scripts/make-serum-fixture.py encodes, as python3-cbor2 wrote it. */
juce::MemoryBlock scriptPatch()
{
    testsupport::TemporaryFolder temp;
    const juce::File system ("/usr/bin/python3");
    const auto python3 = system.existsAsFile() ? system.getFullPathName() : juce::String ("python3");
    const auto script = testsupport::sourceFolder().getChildFile ("tests/scripts/make-serum-fixture.py");
    int exitCode = -1;
    testsupport::runTool ({ python3, script.getFullPathName(), temp.folder.getFullPathName() }, &exitCode);
    juce::MemoryBlock patch;

    if (exitCode == 0)
        temp.folder.getChildFile ("patch.cbor").loadFileAsData (patch);

    return patch;
}

TEST (RecipeInstrumentsHosting, TheSerumStandInsStateReadsAsSerumsAndLoadsBackExactly)
{
    SynthHost host;
    host.prepareToPlay (rate, blockSize);
    const auto loaded = testsupport::loadAndWait (host, testsupport::testPlugin ("Serum 2").getFullPathName());
    ASSERT_TRUE (loaded.ok) << loaded.message;
    EXPECT_EQ (host.getPluginName(), "Serum 2");
    auto& instance = *host.getPluginInstance();
    EXPECT_GE (instance.getParameters().size(), 2);

    // The state the host hands out is the framework's VST3 block around Serum 2's component state and its patch.
    const auto original = stateOf (instance);
    Vst3SynthState vst3;
    SerumState serum;
    juce::String message;
    ASSERT_TRUE (readVst3ComponentState (original, vst3, serum, message)) << message;
    EXPECT_TRUE (vst3.xml.contains ("<VST3PluginState>"));
    EXPECT_EQ (serum.extraWord, 2u);
    EXPECT_EQ (encodeCborToBlock (serum.root), scriptPatch());

    // A changed patch (one more row in the free slot ModSlot2) loads into the instrument and reads back exactly.
    auto* slot = cborMapFind (serum.root, "ModSlot2");
    const auto* row = cborMapFind (serum.root, "ModSlot0");
    ASSERT_NE (slot, nullptr);
    ASSERT_NE (row, nullptr);
    *slot = *row;
    vst3.component = packSerumState (serum);
    const auto changed = writeVst3ComponentState (vst3);
    instance.setStateInformation (changed.getData(), (int) changed.getSize());

    const auto after = stateOf (instance);
    Vst3SynthState vst3After;
    SerumState serumAfter;
    ASSERT_TRUE (readVst3ComponentState (after, vst3After, serumAfter, message)) << message;
    // JUCE's wrapper appends its private data to the component, inside a zstd skippable frame that the instrument
    // puts around it.
    ASSERT_GT (vst3After.component.getSize(), vst3.component.getSize());
    EXPECT_EQ (juce::MemoryBlock (vst3After.component.getData(), vst3.component.getSize()), vst3.component);
    EXPECT_TRUE (cborEqual (serumAfter.root, serum.root));
    EXPECT_TRUE (cborEqual (*cborMapFind (serumAfter.root, "ModSlot2"), *row));

    // The state from before, loaded again, reads back byte for byte (what an undo relies on).
    instance.setStateInformation (original.getData(), (int) original.getSize());
    EXPECT_EQ (stateOf (instance), original);

    // It plays as an instrument does.
    testsupport::renderPastWarmUp (host, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, 0.8f), 0);
    const auto audio = testsupport::renderBlocks (host, blockSize, 8, midi);
    EXPECT_GT (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.01f);
}

TEST (RecipeInstrumentsHosting, TheVitalStandInHasTheBuiltInRecipesParametersByIdNameAndText)
{
    SynthHost host;
    host.prepareToPlay (rate, blockSize);
    ASSERT_TRUE (testsupport::loadAndWait (host, testsupport::testPlugin ("Vital").getFullPathName()).ok);
    auto& instance = *host.getPluginInstance();

    const struct Case
    {
        const char* name;
        const char* id;
    } cases[] = { { "MPE Enabled", "52567" }, { "Pitch Bend Range", "51602" }, { "Polyphony", "51603" } };

    for (const auto& c : cases)
    {
        auto* parameter = parameterNamed (instance, c.name);
        ASSERT_NE (parameter, nullptr) << c.name;
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        ASSERT_NE (hosted, nullptr) << c.name;
        EXPECT_EQ (hosted->getParameterID(), c.id) << c.name;
    }

    EXPECT_EQ (parameterNamed (instance, "MPE Enabled")->getText (1.0f, 64), "On");
    EXPECT_EQ (parameterNamed (instance, "Polyphony")->getText (15.0f / 31.0f, 64), "16");

    // The bend range reads as semitones: among 0, 0.001 ... 1 one value reads 48, and the texts are nearest 48 there.
    auto& bend = *parameterNamed (instance, "Pitch Bend Range");
    EXPECT_EQ (bend.getText (1.0f, 64), "96");
    int best = 0;
    double bestDistance = 1.0e9;

    for (int i = 0; i <= 1000; ++i)
    {
        const auto distance = std::abs (bend.getText ((float) i / 1000.0f, 64).getDoubleValue() - 48.0);

        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    EXPECT_EQ (bestDistance, 0.0);
    EXPECT_EQ (bend.getText ((float) best / 1000.0f, 64), "48");
}
} // namespace recipeinstrumentshostingtest
