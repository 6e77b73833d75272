#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
/** Once GoogleTest has picked this process's shard of the cases, the processes a test starts (a test that runs its
    own executable with a filter) must not take a shard of their own.
*/
struct ShardEnvironmentForgetter : public ::testing::EmptyTestEventListener
{
    void OnTestIterationStart (const ::testing::UnitTest&, int) override
    {
        unsetenv ("GTEST_TOTAL_SHARDS");
        unsetenv ("GTEST_SHARD_INDEX");
    }
};
} // namespace

int main (int argc, char** argv)
{
    // Tests never touch the real user's folders: HOME and the XDG config folder point into a fresh
    // temporary folder for the whole run.
    const auto home = testsupport::createUniqueTemporaryFolder ("velmora-test-home");
    home.getChildFile (".config").createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    // Each run, and every process it starts, gets a temporary folder of its own, so runs side by side never
    // clear or read each other's files.
    const auto temporary = testsupport::createUniqueTemporaryFolder ("velmora-test-tmp");
    setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);

    // Voice buses opened by the run (and by the processes it starts) get names of their own, never a
    // musician's bus; a run that chose the suffix removes its blocks at the end.
    const bool ownsBusSuffix = std::getenv ("VELMORA_VOICE_BUS_SUFFIX") == nullptr;
    const auto busSuffix = "_t" + std::to_string ((long) getpid());

    if (ownsBusSuffix)
        setenv ("VELMORA_VOICE_BUS_SUFFIX", busSuffix.c_str(), 1);

    int result = 0;

    {
        // Without an application instance, Xlib's default error handler would end the process on the first
        // real window; a factory that makes none keeps JUCE's own handler.
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        juce::ScopedJuceInitialiser_GUI juceInitialiser;

        ::testing::InitGoogleTest (&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append (new ShardEnvironmentForgetter());
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    temporary.deleteRecursively();

    if (ownsBusSuffix)
        for (char letter = 'A'; letter <= 'H'; ++letter)
            shm_unlink (
                ("/VelmoraVoiceBus_" + std::string (1, letter) + "-" + std::to_string ((long) geteuid()) + busSuffix)
                    .c_str());

    return result;
}
