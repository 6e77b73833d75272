// The run loop the VST3 hosting gives a hosted plug-in's editor on Linux (its IRunLoop, with which the plug-in
// registers its own descriptors: its message queue's and its X connection's), torn down as "Switch Synth?" and
// "Unload Synth" do it: the editor and then the instance deleted by a message, while the plug-in's X connection has
// events waiting (its window was just hidden) in the same round of the event loop. The event loop calls that round's
// callbacks from a list it made first, so the plug-in's descriptor callback still runs after the run loop has gone:
// it must call nothing (it read the deleted run loop, which crashed the Standalone now and then on a busy machine).
// The teardowns run in a child run of this executable whose allocator fills freed memory (no per-thread cache, a
// perturb byte): a read of the deleted run loop then follows a garbage pointer and ends the child at once.

#include "support/SynthHostTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace vst3runloopteardownhostingtest
{
namespace
{

constexpr const char* childVariable = "VELMORA_VST3_RUN_LOOP_TEARDOWN_CHILD";

/** The teardowns, a few rounds of them (each its own instance, editor and run loop); prints "TEARDOWNS-DONE". */
void runTeardowns()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    const auto file = testsupport::testPlugin ("Vital");
    format.findAllTypesForFile (found, file.getFullPathName());
    ASSERT_FALSE (found.isEmpty()) << "no test instrument at " << file.getFullPathName();

    auto* const messages = juce::MessageManager::getInstance();

    for (int round = 0; round < 10; ++round)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*found.getFirst(), 48000.0, 256, error);
        ASSERT_NE (instance, nullptr) << error;

        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        // On the desktop, the plug-in's view is attached and registers its descriptors with the run loop
        juce::Component window;
        window.setBounds (100, 100, juce::jmax (200, editor->getWidth()), juce::jmax (200, editor->getHeight()));
        window.addAndMakeVisible (*editor);
        window.addToDesktop (0);
        window.setVisible (true);
        messages->runDispatchLoopUntil (600);

        // Hidden, the plug-in's window gets X events; the round trip makes the server send them before the next
        // poll, in which the teardown message is ready too
        bool tornDown = false;
        editor->setVisible (false);
        juce::Desktop::getMousePosition();
        juce::MessageManager::callAsync (
            [&]
            {
                window.removeChildComponent (editor.get());
                editor.reset();
                instance.reset();
                tornDown = true;
            });

        for (int i = 0; i < 50 && ! tornDown; ++i)
            messages->runDispatchLoopUntil (10);

        messages->runDispatchLoopUntil (100);
        ASSERT_TRUE (tornDown) << "round " << round;
    }

    std::printf ("\nTEARDOWNS-DONE\n");
    std::fflush (stdout);
}
} // namespace

TEST (Vst3RunLoopTeardownChild, Teardowns)
{
    if (std::getenv (childVariable) == nullptr)
        GTEST_SKIP() << "only run as the child of the run loop teardown test";

    runTeardowns();
}

TEST (Vst3RunLoopTeardown, AnUnloadInTheRoundWhereThePluginHasEventsLeavesItsCallbackNothingToRun)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display for the plug-in's editor";

    setenv (childVariable, "1", 1);
    setenv ("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", 1);
    setenv ("MALLOC_PERTURB_", "165", 1);
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto started = child.start (juce::StringArray { self, "--gtest_filter=Vst3RunLoopTeardownChild.Teardowns" });
    unsetenv (childVariable);
    unsetenv ("GLIBC_TUNABLES");
    unsetenv ("MALLOC_PERTURB_");
    ASSERT_TRUE (started);

    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000)) << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("\nTEARDOWNS-DONE\n")) << output;
}

} // namespace vst3runloopteardownhostingtest
