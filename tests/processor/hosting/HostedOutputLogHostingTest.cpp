// What a hosted plug-in prints goes to its log when the process may move it there (the Standalone's): ZynAddSubFX
// loaded in a child process prints its server line into the log file, not onto the child's output, while the
// lines written for the terminal still reach it.

#include "support/SynthHostTestSupport.h"
#include "support/TestSupport.h"

#include "processor/hosting/SynthHost.h"
#include "processor/platform/HostedOutputLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace velmora::processor;

using namespace testsupport;

namespace hostedoutputloghostingtest
{
namespace
{
constexpr const char* childVariable = "VELMORA_HOSTED_OUTPUT_CHILD";
} // namespace

// The child of the next case: the output is moved to the log named in the variable, then a plug-in loads and
// prints, and so does the process itself through its two streams.
TEST (HostedOutputLogChild, LoadsAndPrints)
{
    const auto* logPath = std::getenv (childVariable);

    if (logPath == nullptr)
        GTEST_SKIP() << "only run as the child of the log's case";

    std::printf ("BEFORE THE PLUG-IN\n");
    std::fflush (stdout);
    hostedoutput::allowDiversion (juce::File (juce::String (logPath)));

    SynthHost host;
    host.prepareToPlay (48000.0, 512);
    const auto loaded = loadAndWait (host, "http://zynaddsubfx.sourceforge.net");
    std::printf ("a line the plug-in's neighbour printed\n");
    std::fflush (stdout);
    std::cerr << "an error line of the process" << std::endl;
    hostedoutput::writeToTerminal (juce::String ("LOADED ") + (loaded.ok ? "yes" : "no") + " DIVERTED "
                                   + (hostedoutput::isDiverted() ? "yes" : "no") + "\nDONE\n");
    juce::Thread::sleep (300); // the log's reader takes what is in the pipe
    std::_Exit (0);
}

TEST (HostedOutputLog, AHostedPluginsPrintingGoesToTheLogAndTheTerminalKeepsItsOwnLines)
{
    if (! juce::File ("/usr/lib/lv2/ZynAddSubFX.lv2").isDirectory())
        GTEST_SKIP() << "zynaddsubfx-lv2 is not installed (scripts/setup.sh installs it)";

    TemporaryFolder folder;
    const auto log = folder.folder.getChildFile ("logs").getChildFile ("hosted_plugin_output.log");
    setenv (childVariable, log.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto started = child.start (juce::StringArray { self, "--gtest_filter=HostedOutputLogChild.LoadsAndPrints" });
    unsetenv (childVariable);
    ASSERT_TRUE (started);

    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    EXPECT_TRUE (output.contains ("BEFORE THE PLUG-IN")) << output;
    EXPECT_TRUE (output.contains ("LOADED yes DIVERTED yes\nDONE")) << output;
    EXPECT_FALSE (output.contains ("lo server running on")) << output; // ZynAddSubFX's line
    EXPECT_FALSE (output.contains ("a line the plug-in's neighbour printed")) << output;

    const auto logged = log.loadFileAsString();
    EXPECT_TRUE (logged.contains ("lo server running on")) << logged;
    EXPECT_TRUE (logged.contains ("a line the plug-in's neighbour printed")) << logged;
    EXPECT_TRUE (logged.contains ("an error line of the process")) << logged;
    EXPECT_FALSE (logged.contains ("BEFORE THE PLUG-IN")) << logged;
}

TEST (HostedOutputLog, AProcessThatNeverAllowedItKeepsItsOutput)
{
    // A process that never allowed it (a plug-in inside a host) keeps its output where it was.
    EXPECT_FALSE (hostedoutput::isDiverted());
    SynthHost host;
    ASSERT_TRUE (loadAndWait (host, testPlugin ("Velmora Test Sine").getFullPathName()).ok);
    EXPECT_FALSE (hostedoutput::isDiverted());
}

} // namespace hostedoutputloghostingtest
