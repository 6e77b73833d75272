// The rack step's master push with nothing to push: seven rack layers of 14 copies each (the main layer has no
// hosted synth here), every master's 4 KB state unchanged since the last step. Each iteration is one step: one state
// read and compare per layer, no copy rewritten. Goal: at most 1 ms per step.

#include "../tests/support/RackTestSupport.h"
#include "processor/plugin/LoomworkActions.h"
#include "processor/plugin/LoomworkCopies.h"
#include "processor/plugin/VelmoraAudioProcessor.h"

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
} // namespace

BENCHMARK (BM_ProcessorCopiesSyncUnchangedMaster)->Unit (benchmark::kMicrosecond);
