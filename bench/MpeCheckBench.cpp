/*
 * Times a full MPE check against a real plugin, and is compiled only when VELMORA_TEST_PLUGIN_DIR
 * is defined. Settings are first pointed at a fresh temporary folder, then a host loads the plugin
 * and its description is used to create a second instance, which the timed loop measures. The host
 * and the copy live in an inner block, so both are gone before the folder override is cleared and
 * the folder deleted.
 */
#include <benchmark/benchmark.h>

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/hosting/MpeCheck.h"
#include "processor/hosting/SynthHost.h"
#include "processor/platform/PluginGuard.h"

#include <thread>

using namespace velmora::processor;

// The MPE check of the test sine (tests/plugins) on a thread of its own, as the check runs it: one whole
// runMpeCheck on a prepared second instance at 48 kHz, 3080 ms of audio (target: at most 1 s).

namespace
{
#ifdef VELMORA_TEST_PLUGIN_DIR
void mpeCheckBenchPump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

void BM_MpeCheckOfTheTestSine (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    const auto root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("mpe-check-bench", {});
    root.createDirectory();
    velmora::engine::setFolderOverrideRoot (root);
    velmora::engine::AppSettings::resetInstanceForTests();

    {
        SynthHost host;
        host.prepareToPlay (rate, MpeTestRig::blockSize);
        bool done = false, ok = false;
        host.loadPluginFromFile (
            juce::File (VELMORA_TEST_PLUGIN_DIR).getChildFile ("Velmora Test Sine.vst3").getFullPathName(),
            [&] (bool success, const juce::String&)
            {
                done = true;
                ok = success;
            });

        // The load reports through a callback, so messages are pumped while waiting: at most 2000
        // turns of 10 ms, about 20 s. On a timeout ok stays false and no copy is created.
        for (int waited = 0; ! done && waited < 20000; waited += 10)
            mpeCheckBenchPump (10);

        juce::String error;
        pluginguard::InstancePtr<juce::AudioPluginInstance> copy;

        if (ok)
            copy.reset (host.getFormatManager()
                            .createPluginInstance (host.getLoadedDescription(), rate, MpeTestRig::blockSize, error)
                            .release());

        if (copy == nullptr || ! pluginguard::prepareToPlay (*copy, rate, MpeTestRig::blockSize))
        {
            state.SkipWithError ("the test sine did not load");
        }
        else
        {
            for (auto _ : state)
            {
                MpeCheckResult result;
                // The worker writes result by reference; join() makes that write visible here, so
                // no lock is needed.
                std::thread worker ([&] { result = runMpeCheck (*copy, rate, 48); });
                worker.join();

                if (! result.rangeMatches)
                    state.SkipWithError ("the check did not measure the sine's range");

                benchmark::DoNotOptimize (result);
            }

            pluginguard::releaseResources (*copy);
        }

        copy.reset();
        host.releaseResources();
    }

    velmora::engine::AppSettings::resetInstanceForTests();
    velmora::engine::setFolderOverrideRoot ({});
    root.deleteRecursively();
}
// Wall-clock time is used because the work runs on the worker, while the benchmark's own thread
// mostly waits in join().
BENCHMARK (BM_MpeCheckOfTheTestSine)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
#endif
} // namespace
