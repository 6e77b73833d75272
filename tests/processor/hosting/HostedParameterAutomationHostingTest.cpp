// A host slot bound to a parameter of the hosted instrument, automated from the host's render thread block by block
// (an offline bounce, no message loop running): each block's value reaches the instrument before it renders that
// block. The test sine's gain alternates between 0.8 and 0.2, and so does the level that comes out.
#include "model/notes/NoteEdits.h"
#include "processor/plugin/HostParameters.h"
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraDocument.h"
#include "support/ProcessorTestSupport.h"
#include "support/SynthHostTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

TEST (HostedParameterAutomation, EachBlocksValueFromTheRenderThreadIsHeardInItsBlock)
{
    constexpr int blockSize = 1024, blocks = 12, tail = 512, slot = 20;
    const auto plugin = testsupport::testPlugin ("Velmora Test Sine");

    if (! plugin.exists())
        GTEST_SKIP() << plugin.getFullPathName() << " is missing (the test instruments are not built)";

    proctest::ProcessorRig rig (blockSize);
    auto& p = *rig.processor;
    auto& host = p.getSoundSources().getSynthHost();
    const auto folder = plugin.getParentDirectory();
    host.getScanFolders = [folder] { return juce::Array<juce::File> { folder }; };
    const auto loaded = testsupport::loadAndWait (host, plugin.getFullPathName());
    ASSERT_TRUE (loaded.ok) << loaded.message;
    host.skipWarmUp();
    p.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::hostedPlugin);

    int gainIndex = -1;
    const auto& parameters = host.getPluginInstance()->getParameters();

    for (int i = 0; i < parameters.size() && gainIndex < 0; ++i)
        if (parameters[i]->getName (32) == "Gain")
            gainIndex = i;

    ASSERT_GE (gainIndex, 0);
    p.getHostParameters().getParameterMapping().mapParameter (slot, gainIndex, "Gain", -1);
    NoteEdits::addNoteAt (p.getDocument().getMainSequence(), 69, 0.0, 64.0);
    rig.head.playing = true;

    const float values[] = { 0.8f, 0.2f };
    std::vector<double> tailDb;

    std::thread render (
        [&]
        {
            for (int b = 0; b < blocks; ++b)
            {
                static_cast<juce::AudioProcessorParameter&> (*p.getHostParameters().getMappableParameter (slot))
                    .setValue (values[b % 2]);
                rig.run();
                const auto rms = rig.audio.getRMSLevel (0, blockSize - tail, tail);
                tailDb.push_back (juce::Decibels::gainToDecibels (rms, -200.0f));
                rig.advance();
            }
        });
    render.join();

    ASSERT_EQ ((int) tailDb.size(), blocks);
    EXPECT_GT (tailDb[2], -100.0) << "the note is not heard";

    for (int b = 3; b < blocks; ++b)
        EXPECT_NEAR (tailDb[(size_t) b] - tailDb[(size_t) b - 1],
                     juce::Decibels::gainToDecibels (values[b % 2] / values[(b - 1) % 2]), 2.0)
            << "block " << b;
}
