#include <benchmark/benchmark.h>

#include "engine/voice/VoiceBus.h"
#include "model/platform/SharedMemoryRegion.h"

#include <unistd.h>
#include <vector>

using namespace velmora::engine;

// One audio block crossing the voice bus: the sender writes 256 samples, the receiver reads them back. Both run
// on real-time audio threads, so the pair must stay within about a microsecond.

namespace
{
void BM_VoiceBusWriteRead (benchmark::State& state)
{
    const auto before = VoiceBus::getNameSuffix();
    VoiceBus::setNameSuffix ("_bench" + juce::String ((int) getpid()));

    {
        VoiceBus sender, receiver;

        if (! sender.open (0) || ! receiver.open (0))
        {
            state.SkipWithError ("the voice bus could not be opened");
        }
        else
        {
            const int n = (int) state.range (0);
            std::vector<float> block ((size_t) n, 0.25f), got ((size_t) n);
            float sink = 0.0f;

            for (auto _ : state)
            {
                sender.write (block.data(), n);
                sink += (float) receiver.read (got.data(), n) + got[0];
            }

            benchmark::DoNotOptimize (sink);
        }
    }

    velmora::engine::platform::SharedMemoryRegion::remove (VoiceBus::blockName (0));
    VoiceBus::setNameSuffix (before);
}
} // namespace

BENCHMARK (BM_VoiceBusWriteRead)->Arg (256)->ArgName ("samples")->Unit (benchmark::kNanosecond);
