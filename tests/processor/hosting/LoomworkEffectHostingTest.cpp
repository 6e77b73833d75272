// An effect picked for a rack layer's mix, with the outside test effect (a VST3 that delays by 64 samples): it loads
// only from the catalogue, is heard on the layer and its latency reaches the host.

#include "processor/plugin/shell/ProcessorRacks.h"
#include "support/ProcessorTestSupport.h"
#include "support/SynthHostTestSupport.h"

#include "model/plugins/PluginListEntry.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace velmora::processor;

using namespace testsupport;

namespace loomworkeffecthostingtest
{
constexpr int blockSize = 256;
constexpr double sampleRate = 48000.0;

juce::String descriptionXml (const juce::PluginDescription& d)
{
    return d.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

/** The left channel of a few blocks from a note of layer 2's synth on, then the note ended and rung out. */
std::vector<float> playNote (VelmoraAudioProcessor& p)
{
    const int channels = juce::jmax (2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    std::vector<float> left;

    for (int b = 0; b < 4; ++b)
    {
        block.clear();
        p.processBlock (block, midi);
        midi.clear();
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }

    midi.addEvent (juce::MidiMessage::noteOff (2, 60), 0);

    for (int b = 0; b < 40; ++b)
    {
        block.clear();
        p.processBlock (block, midi);
        midi.clear();
    }

    return left;
}

/** How closely b follows a shifted by offset samples (1: the same shape), over what both hold. */
double likeness (const std::vector<float>& a, const std::vector<float>& b, int offset)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;

    for (size_t i = 0; i + (size_t) offset < b.size() && i < a.size(); ++i)
    {
        ab += (double) a[i] * b[i + (size_t) offset];
        aa += (double) a[i] * a[i];
        bb += (double) b[i + (size_t) offset] * b[i + (size_t) offset];
    }

    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt (aa * bb) : 0.0;
}

/** Points the host's scan at the built test plug-ins, prepares the processor and hosts the test sine on layer 2,
    which plays the keys from `lowestKey` up; the main layer keeps four copies of its own instrument. */
::testing::AssertionResult hostTestSineOnLayerTwo (VelmoraAudioProcessor& p, int lowestKey)
{
    const auto sineFile = testPlugin ("Velmora Test Sine");
    const auto folder = sineFile.getParentDirectory();
    p.getSoundSources().getSynthHost().getScanFolders = [folder] { return juce::Array<juce::File> { folder }; };
    p.prepareToPlay (sampleRate, blockSize);

    juce::OwnedArray<juce::PluginDescription> found;
    p.getSoundSources().getSynthHost().getFormatManager().getFormat (0)->findAllTypesForFile (
        found, sineFile.getFullPathName());
    if (found.isEmpty())
        return ::testing::AssertionFailure() << "the test sine was not found at " << sineFile.getFullPathName();

    p.applyRackStateElement (*juce::parseXML (
        "<Loomwork on=\"1\" multicore=\"0\"><Layer i=\"0\" copies=\"4\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" "
        "out=\"0\"/><Layer i=\"1\" copies=\"1\" zlo=\""
        + juce::String (lowestKey) + "\" zhi=\"127\" gain=\"1.0\" out=\"0\" share=\"-1\">"
        + descriptionXml (*found.getFirst()) + "</Layer></Loomwork>"));
    p.getRacks().resetRackGraph();
    if (p.getRacks().getLayerPlugin (1) == nullptr)
        return ::testing::AssertionFailure() << "layer 2 hosts no plug-in";
    return ::testing::AssertionSuccess();
}

TEST (LoomworkEffectHosting, AnEffectPickedForLayerTwosMixIsHeardAndItsLatencyReported)
{
    VelmoraAudioProcessor p;
    const auto delayFile = testPlugin ("Velmora Test Delay 64");
    ASSERT_TRUE (hostTestSineOnLayerTwo (p, 0));
    p.getSoundSources().setInstrumentSource (
        VelmoraAudioProcessor::InstrumentSource::sampler); // empty: only layer 2 sounds

    LoomworkActions actions { p };
    juce::StringArray statuses;
    actions.hooks.showStatus = [&statuses] (const juce::String& text, int) { statuses.add (text); };
    auto& effects = actions.getEffectActions();

    const auto dry = playNote (p);
    ASSERT_GT (*std::max_element (dry.begin(), dry.end()), 0.1f);
    EXPECT_EQ (p.getLatencySamples(), 0);

    // Not yet in the catalogue: nothing loads.
    const auto path = delayFile.getFullPathName();
    effects.insertEffect (1, -1, path, false);
    EXPECT_TRUE (p.getRacks().getInsertEffects (1).empty());
    ASSERT_EQ (statuses.size(), 1);
    EXPECT_TRUE (statuses[0].endsWith ("is not in the scanned plug-ins")) << statuses[0];

    velmora::model::PluginListEntry listed;
    listed.name = "Velmora Test Delay 64";
    listed.path = delayFile;
    listed.tier = velmora::model::PluginListEntry::notCompatible;
    p.getSoundSources().getPluginCatalog().deliverEntries ({ listed });
    ASSERT_TRUE (effects.listEffects().paths.contains (path));

    effects.insertEffect (1, -1, path, false);
    auto& chain = p.getRacks().getInsertEffects (1);
    ASSERT_EQ (chain.size(), 1u);
    ASSERT_TRUE (pumpUntil ([&chain] { return chain[0].instance != nullptr; }));
    EXPECT_EQ (chain[0].description.name, "Velmora Test Delay 64");
    EXPECT_TRUE (pumpUntil ([&p] { return p.getLatencySamples() == 64; }, 5000));
    EXPECT_EQ (p.getLatencySamples(), 64);

    // The layer now sounds through the effect, 64 samples later.
    const auto wet = playNote (p);
    EXPECT_GT (likeness (dry, wet, 64), 0.98);
    EXPECT_LT (likeness (dry, wet, 0), 0.9);
    EXPECT_EQ (statuses.size(), 1) << statuses.joinIntoString ("|");

    // Removed from its menu, the layer is heard at once again and the host hears of no latency.
    effects.handleMenuResult (1, 0, 9);
    EXPECT_TRUE (chain.empty());
    EXPECT_TRUE (pumpUntil ([&p] { return p.getLatencySamples() == 0; }, 5000));
    EXPECT_GT (likeness (dry, playNote (p), 0), 0.99);

    p.releaseResources();
}

/** The first sample of the left channel after a note on (channel 1, at sample 0) that rises above a hair (2e-5,
    some 67 dB below the built-in synth's note); -1 when none does in 8 blocks. The note is ended and rung out
    after. */
int onsetOfNote (VelmoraAudioProcessor& p, int note)
{
    const int channels = juce::jmax (2, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    int onset = -1;

    for (int b = 0; b < 8; ++b)
    {
        block.clear();
        p.processBlock (block, midi);
        midi.clear();

        for (int i = 0; i < blockSize && onset < 0; ++i)
            if (std::abs (block.getSample (0, i)) > 2.0e-5f)
                onset = b * blockSize + i;
    }

    midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

    for (int b = 0; b < 60; ++b)
    {
        block.clear();
        p.processBlock (block, midi);
        midi.clear();
    }

    return onset;
}

TEST (LoomworkEffectHosting, TheMainLayersOwnSoundWaitsForAnotherLayersEffectLatency)
{
    // The main layer plays the built-in synth; layer 2 hosts the test sine on the high keys only, so a low note is
    // the main layer alone and a high note with the built-in source emptied is layer 2 alone.
    VelmoraAudioProcessor p;
    const auto delayFile = testPlugin ("Velmora Test Delay 64");
    ASSERT_TRUE (hostTestSineOnLayerTwo (p, 96));

    const auto mainOnset = [&p]
    {
        p.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::builtInSynth);
        return onsetOfNote (p, 48);
    };
    const auto layerOnset = [&p]
    {
        p.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::sampler);
        return onsetOfNote (p, 100);
    };

    const auto mainBefore = mainOnset();
    const auto layerBefore = layerOnset();
    ASSERT_GE (mainBefore, 0);
    ASSERT_GE (layerBefore, 0);
    EXPECT_EQ (p.getLatencySamples(), 0);

    LoomworkActions actions { p };
    velmora::model::PluginListEntry listed;
    listed.name = "Velmora Test Delay 64";
    listed.path = delayFile;
    listed.tier = velmora::model::PluginListEntry::notCompatible;
    p.getSoundSources().getPluginCatalog().deliverEntries ({ listed });
    actions.getEffectActions().insertEffect (1, -1, delayFile.getFullPathName(), false);
    auto& chain = p.getRacks().getInsertEffects (1);
    ASSERT_EQ (chain.size(), 1u);
    ASSERT_TRUE (pumpUntil ([&chain] { return chain[0].instance != nullptr; }));
    ASSERT_TRUE (pumpUntil ([&p] { return p.getLatencySamples() == 64; }, 5000));

    // Both arrive 64 samples later, the reported latency: still together.
    EXPECT_EQ (layerOnset() - layerBefore, 64);
    EXPECT_EQ (mainOnset() - mainBefore, 64);

    // Without the effect both are back at once.
    actions.getEffectActions().handleMenuResult (1, 0, 9);
    ASSERT_TRUE (pumpUntil ([&p] { return p.getLatencySamples() == 0; }, 5000));
    EXPECT_EQ (layerOnset(), layerBefore);
    EXPECT_EQ (mainOnset(), mainBefore);

    p.releaseResources();
}
} // namespace loomworkeffecthostingtest
