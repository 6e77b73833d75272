#include <gtest/gtest.h>

#include "processor/plugin/shell/ProcessorSelfTest.h"
#include "support/StubAudioProcessor.h"

#include <unistd.h>

using namespace velmora::processor;

namespace
{
/** A processor whose saved state is the given number of bytes more at each save (0: it reads back the same). */
class StateStub final : public StubAudioProcessor
{
public:
    explicit StateStub (int growth)
        : grows (growth)
    {
    }

    void getStateInformation (juce::MemoryBlock& block) override
    {
        block.setSize ((size_t) size);
        size += grows;
    }

private:
    int grows, size = 16;
};

void runAndExit (int growth, const juce::File& out)
{
    StateStub stub (growth);
    selftest::runSelfTest (stub, { "--selftest", "--selftest-out=" + out.getFullPathName() });
}
} // namespace

/** The run ends the process: 0 when every check passed, 1 when one failed (here the state does not read back). */
TEST (ProcessorSelfTestDeathTest, TheExitCodeSaysWhetherEveryCheckPassed)
{
    // A forked child: it writes where this process's folders are.
    GTEST_FLAG_SET (death_test_style, "fast");
    const auto out = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("velmora-selftest-exit-" + juce::String (getuid()) + ".txt");

    out.deleteFile();
    EXPECT_EXIT (runAndExit (0, out), testing::ExitedWithCode (0), "");
    EXPECT_TRUE (out.loadFileAsString().contains ("SELFTEST PASS"));

    out.deleteFile();
    EXPECT_EXIT (runAndExit (8, out), testing::ExitedWithCode (1), "");
    EXPECT_TRUE (out.loadFileAsString().contains ("FAIL state save / load - 16 -> 24 bytes"));
    out.deleteFile();
}
