// A host slot bound to a plug-in's parameter (of the hosted instrument, through a synth macro, or of an effect slot's
// plug-in), automated from the host's render thread block by block (an offline bounce, no message loop running):
// each block's value reaches the plug-in before it renders that block. The gain alternates between 0.8 and 0.2, and
// so does the level that comes out.
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/ProcessorTestSupport.h"
#include "support/SynthHostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
// The index is that of the first parameter whose name, cut to 32 characters, equals the given one,
// or -1 when none does. The mapping calls below take this index, not the name.
int parameterNamed (juce::AudioProcessor& plugin, const juce::String& name)
{
    const auto& parameters = plugin.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
        if (parameters[i]->getName (32) == name)
            return i;

    return -1;
}

/** The RMS of the block's tail around its mean (the test effect adds a constant mark to what it passes). */
double toneLevel (const juce::AudioBuffer<float>& audio, int start, int count)
{
    // Two passes: the mean is taken first and then subtracted, since a constant offset left in the
    // RMS would lift the quiet blocks more than the loud ones and shrink the step between them.
    const auto* data = audio.getReadPointer (0, start);
    double mean = 0.0, sum = 0.0;

    for (int i = 0; i < count; ++i)
        mean += data[i];

    mean /= count;

    for (int i = 0; i < count; ++i)
        sum += (data[i] - mean) * (data[i] - mean);

    return std::sqrt (sum / count);
}

enum class Binding
{
    instrument,
    macro,
    effect
};
} // namespace

TEST (HostedParameterAutomation, EachBlocksValueFromTheRenderThreadIsHeardInItsBlock)
{
    // Only the last 512 of a block's 1024 samples are measured, so the transition at the block's
    // start stays out of the level.
    constexpr int blockSize = 1024, blocks = 12, tail = 512;
    const auto plugin = testsupport::testPlugin ("Velmora Test Sine");

    if (! plugin.exists() || ! testsupport::testPlugin ("Velmora Test Gain").exists())
        GTEST_SKIP() << plugin.getFullPathName() << " is missing (the test instruments are not built)";

    const struct
    {
        const char* name;
        Binding binding;
    } cases[] = { { "the hosted instrument's gain", Binding::instrument },
                  { "a macro on the instrument's gain", Binding::macro },
                  { "an effect slot's gain", Binding::effect } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        proctest::ProcessorRig rig (blockSize);
        auto& p = *rig.processor;
        auto& host = p.getSoundSources().getSynthHost();
        const auto folder = plugin.getParentDirectory();
        host.getScanFolders = [folder] { return juce::Array<juce::File> { folder }; };
        const auto loaded = testsupport::loadAndWait (host, plugin.getFullPathName());
        ASSERT_TRUE (loaded.ok) << loaded.message;
        // The blocks are rendered right after the load, so the muted start that follows it would
        // otherwise silence them.
        host.skipWarmUp();
        p.getSoundSources().setInstrumentSource (VelmoraAudioProcessor::InstrumentSource::hostedPlugin);

        auto& mapping = p.getHostParameters().getParameterMapping();
        // The two direct bindings use this slot; a macro brings its own, which replaces it.
        int slot = 20;

        if (c.binding == Binding::instrument)
        {
            // The last argument says whose parameter is bound: -1 for the hosted instrument, 0 for
            // the plug-in in effect slot 0.
            mapping.mapParameter (slot, parameterNamed (*host.getPluginInstance(), "Gain"), "Gain", -1);
        }
        else if (c.binding == Binding::macro)
        {
            const auto m = mapping.assignSynthMacro ("Level", {}, { { "gain", "Gain" } }, 0.5f);
            ASSERT_GE (m, 0);
            slot = mapping.getMacro (m).hostSlot;
        }
        else
        {
            auto& chain = p.getSoundSources().getFxChain();
            p.getSoundSources().getFxChain().getScanFolders = host.getScanFolders;
            ASSERT_TRUE (testsupport::loadEffectAndWait (chain, 0, host, "Velmora Test Gain"));
            mapping.mapParameter (slot, parameterNamed (*chain.getSlot (0).instance, "Gain"), "Gain", 0);
        }

        // The note outlasts the 12 * 1024 = 12288 samples rendered, so a level change comes from
        // the gain and not from a note ending.
        NoteEdits::addNoteAt (p.getDocument().getMainSequence(), 69, 0.0, 64.0);
        rig.head.playing = true;

        const float values[] = { 0.8f, 0.2f };
        std::vector<double> tailDb;

        // The message thread sits in join() meanwhile, so a value that needed a dispatched message
        // to reach the plug-in would not arrive.
        std::thread render (
            [&]
            {
                for (int b = 0; b < blocks; ++b)
                {
                    static_cast<juce::AudioProcessorParameter&> (*p.getHostParameters().getMappableParameter (slot))
                        .setValue (values[b % 2]);
                    rig.run();
                    // The -200 dB floor keeps a silent block's level finite, so the differences
                    // below stay defined.
                    tailDb.push_back (
                        juce::Decibels::gainToDecibels (toneLevel (rig.audio, blockSize - tail, tail), -200.0));
                    rig.advance();
                }
            });
        render.join();

        ASSERT_EQ ((int) tailDb.size(), blocks);
        EXPECT_GT (tailDb[2], -100.0) << "the note is not heard";

        // For block 3 the expected step is 0.2 / 0.8 = 0.25, about -12 dB, and for block 4 about
        // +12 dB. A value heard one block late would turn the sign and miss by about 24 dB, far
        // past the 2 dB allowed. Starting at 3 leaves the first two blocks, where the note sets
        // in, out of the comparison.
        for (int b = 3; b < blocks; ++b)
            EXPECT_NEAR (tailDb[(size_t) b] - tailDb[(size_t) b - 1],
                         juce::Decibels::gainToDecibels (values[b % 2] / values[(b - 1) % 2]), 2.0)
                << "block " << b;
    }
}
