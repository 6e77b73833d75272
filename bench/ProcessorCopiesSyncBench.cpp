// A rack layer's copies. The rack step's master push with nothing to push: seven rack layers of 14 copies each (the
// main layer has no hosted synth here), every master's 4 KB state unchanged since the last step; each iteration is
// one step: one state read and compare per layer, no copy rewritten. Goal: at most 1 ms per step. And a copy's hover
// lines over a synth of 2,000 parameters that all differ from the master's. Goal: at most 2 ms.

#include "../tests/support/RackTestSupport.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/loomwork/LoomworkCopies.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <benchmark/benchmark.h>

using namespace velmora::processor;

namespace
{
void BM_ProcessorCopiesSyncUnchangedMaster (benchmark::State& state)
{
    racktest::RecorderFactory factory;
    factory.typesByFile["/plugins/Recorder.vst3"] = { racktest::describe ("Recorder") };
    VelmoraAudioProcessor processor;
    processor.getRacks().setRackPluginFactory (&factory);
    processor.prepareToPlay (48000.0, 256);
    processor.getRacks().getRackDocument().rackDrivesSound.store (true);

    {
        LoomworkActions actions (processor);
        auto& copies = actions.layerCopies;
        juce::MemoryBlock masterState (4096, true);

        for (int i = 0; i < 7; ++i)
        {
            juce::String message;
            const auto layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);

            if (layer < 1 || ! processor.getRacks().setLayerCopies (layer, 14, message))
            {
                state.SkipWithError (message.toRawUTF8());
                return;
            }

            copies.getMasterInstance (layer)->setStateInformation (masterState.getData(), (int) masterState.getSize());

            for (int c = 0; c < 14; ++c)
                copies.getCopyInstance (layer, c)->setStateInformation (masterState.getData(),
                                                                        (int) masterState.getSize());
        }

        double now = 1.0e6;
        copies.syncCopiesToMaster (now); // the first sight stores the masters' states

        for (auto _ : state)
        {
            copies.syncCopiesToMaster (now += 33.0);
            benchmark::DoNotOptimize (copies.getPushCount());
        }

        if (copies.getPushCount() != 0)
            state.SkipWithError ("an unchanged master was pushed");
    }

    processor.releaseResources();
    processor.getRacks().setRackPluginFactory (nullptr);
}

void BM_ProcessorCopyTooltipOverTwoThousandKnobs (benchmark::State& state)
{
    racktest::RecorderFactory factory;
    factory.typesByFile["/plugins/Recorder.vst3"] = { racktest::describe ("Recorder") };

    for (int i = 1; i < 2000; ++i)
        factory.extraParameters["Recorder"].add ("Knob " + juce::String (i));

    VelmoraAudioProcessor processor;
    processor.getRacks().setRackPluginFactory (&factory);
    processor.prepareToPlay (48000.0, 256);
    processor.getRacks().getRackDocument().rackDrivesSound.store (true);

    {
        LoomworkActions actions (processor);
        auto& copies = actions.layerCopies;
        juce::String message;
        const auto layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);

        if (layer < 1 || ! processor.getRacks().setLayerCopies (layer, 2, message))
        {
            state.SkipWithError (message.toRawUTF8());
            return;
        }

        auto* copy = copies.getCopyInstance (layer, 1);
        copies.copyWindowOpened (layer, 1);
        copy->setStateInformation ("own", 3);
        copies.copyWindowClosed (layer, 1, true);

        for (auto* parameter : copy->getParameters())
            parameter->setValue (0.9f);

        for (auto _ : state)
            benchmark::DoNotOptimize (copies.getCopyTooltip (layer, 1).size());
    }

    processor.releaseResources();
    processor.getRacks().setRackPluginFactory (nullptr);
}
} // namespace

BENCHMARK (BM_ProcessorCopiesSyncUnchangedMaster)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessorCopyTooltipOverTwoThousandKnobs)->Unit (benchmark::kMicrosecond);
