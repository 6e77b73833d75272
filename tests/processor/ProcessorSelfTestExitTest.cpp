#include <gtest/gtest.h>

#include "processor/ProcessorSelfTest.h"

#include <unistd.h>

namespace
{
/** A processor whose saved state is the given number of bytes more at each save (0: it reads back the same). */
class StateStub final : public juce::AudioProcessor
{
public:
    explicit StateStub (int growth)
        : grows (growth)
    {
    }

    const juce::String getName() const override { return "stub"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& block) override
    {
        block.setSize ((size_t) size);
        size += grows;
    }

    void setStateInformation (const void*, int) override {}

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
