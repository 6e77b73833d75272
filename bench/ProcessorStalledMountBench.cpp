#include <benchmark/benchmark.h>

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/StalledPaths.h"

#include <memory>
#include <vector>

using namespace velmora::processor;

// A state each of whose paths (the sampler's sample, the SoundFont, a kit sound and the kit's file, the Scrivet file,
// the hosted synth, an effect, the MIDI generator and a rack layer's synth) lies on a mount that does not answer:
// its load on the message thread, then a save, both while the mount holds every question (target: 100 ms or less
// for the two together, whatever the mount does).

namespace
{
juce::MemoryBlock stalledMountState (const juce::File& mount)
{
    const auto path = [&mount] (const char* name) { return mount.getChildFile (name).getFullPathName(); };
    juce::XmlElement root ("Velmora");
    root.setAttribute ("schema", "velmora-scrivet/1");
    root.setAttribute ("bisSmpFile", path ("Samples/a.wav"));
    root.setAttribute ("bisSfPreset", 0);
    root.setAttribute ("bisSfFile", path ("a.sf2"));
    root.setAttribute ("scrivetPath", path ("song.vl"));

    auto* kit = root.createNewChildElement ("BisKit");
    kit->setAttribute ("kitFile", path ("a.vkit"));
    auto* pad = kit->createNewChildElement ("Pad");
    pad->setAttribute ("i", 0);
    pad->setAttribute ("file", path ("Samples/kick.wav"));

    const auto plugin = [&path] (juce::XmlElement& parent, const char* file)
    {
        auto* description = parent.createNewChildElement ("PLUGIN");
        description->setAttribute ("name", file);
        description->setAttribute ("format", "VST3");
        description->setAttribute ("file", path (file));
        description->setAttribute ("isInstrument", 1);
    };

    plugin (*root.createNewChildElement ("HostedPlugin"), "Synth.vst3");
    auto* layer = root.createNewChildElement ("Loomwork")->createNewChildElement ("Layer");
    layer->setAttribute ("i", 1);
    plugin (*layer, "Layer.vst3");

    auto* slot = root.createNewChildElement ("FxChain")->createNewChildElement ("Slot");
    slot->setAttribute ("index", 0);
    slot->setAttribute ("file", path ("Delay.vst3"));
    root.createNewChildElement ("MidiGenerator")->setAttribute ("file", path ("Arp.vst3"));

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}
} // namespace

static void BM_ProcessorStateOnAStalledMount (benchmark::State& state)
{
    const auto mount = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getNonexistentChildFile ("velmora-bench-stalled-mount", {}, false);
    mount.createDirectory();
    const auto block = stalledMountState (mount);
    std::vector<std::unique_ptr<VelmoraAudioProcessor>> held;

    {
        const testsupport::StalledPaths stalled (mount.getFullPathName());

        for (auto _ : state)
        {
            state.PauseTiming();
            held.push_back (std::make_unique<VelmoraAudioProcessor>());
            auto& processor = *held.back();
            state.ResumeTiming();

            processor.setStateInformation (block.getData(), (int) block.getSize());
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            benchmark::DoNotOptimize (saved.getSize());
        }

        if (testsupport::StalledPaths::gaveUp())
            state.SkipWithError ("a call waited for the mount");
    }

    // The mount answers: the loads end, and the processors go.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    held.clear();
    mount.deleteRecursively();
}

BENCHMARK (BM_ProcessorStateOnAStalledMount)->Iterations (10)->Unit (benchmark::kMillisecond);
