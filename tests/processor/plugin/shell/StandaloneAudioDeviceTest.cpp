/*
 * Checks how the standalone application opens audio inputs and its settings window, using a
 * hand-made device manager in place of real hardware. The functions under test work on a
 * registered manager and a registered opener that outlast a single test. Each test therefore
 * registers what it needs, calls the function and reads the result from the manager, and the
 * registrations have to be taken back afterwards.
 */
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "support/HandAudioDevice.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
struct StandaloneInputs : ::testing::Test
{
    // Runs even after a failed assertion, so the next test starts with no manager registered.
    void TearDown() override { standaloneaudio::setDeviceManager (nullptr); }
};

// Gives -1 without a device, which keeps "no device" apart from a device with no open input.
int activeInputsOf (juce::AudioDeviceManager& manager)
{
    auto* device = manager.getCurrentAudioDevice();
    return device != nullptr ? device->getActiveInputChannels().countNumberOfSetBits() : -1;
}
} // namespace

TEST_F (StandaloneInputs, InsideAHostThereIsNothingToOpen)
{
    EXPECT_FALSE (ensureAudioInputEnabled());
    EXPECT_FALSE (standaloneaudio::showAudioSettings());
}

TEST_F (StandaloneInputs, OpenInputsAreLeftAsTheyAre)
{
    auto manager = testsupport::makeHandDeviceManager (4, 1);
    ASSERT_EQ (activeInputsOf (*manager), 1);
    standaloneaudio::setDeviceManager (manager.get());

    EXPECT_TRUE (ensureAudioInputEnabled());
    EXPECT_EQ (activeInputsOf (*manager), 1) << "one open input is enough; the set-up stays";
    EXPECT_FALSE (manager->getAudioDeviceSetup().inputChannels[1]);
}

TEST_F (StandaloneInputs, ClosedInputsAreOpenedAsTheFirstTwo)
{
    struct Case
    {
        int inputs;
        bool expected;
        int opened;
    };

    // At most two inputs are opened: four available give two, one gives one, and none makes the
    // call fail.
    for (const auto& c : { Case { 4, true, 2 }, Case { 1, true, 1 }, Case { 0, false, 0 } })
    {
        auto manager = testsupport::makeHandDeviceManager (c.inputs, 0);
        ASSERT_EQ (activeInputsOf (*manager), 0);
        standaloneaudio::setDeviceManager (manager.get());

        EXPECT_EQ (ensureAudioInputEnabled(), c.expected) << c.inputs << " inputs";
        EXPECT_EQ (activeInputsOf (*manager), c.opened) << c.inputs << " inputs";
        // JUCE ignores the chosen channel bits while the default-inputs flag is set, so the flag
        // has to be off for the choice to count.
        EXPECT_FALSE (manager->getAudioDeviceSetup().useDefaultInputChannels);
        standaloneaudio::setDeviceManager (nullptr);
    }
}

TEST_F (StandaloneInputs, TheAudioSettingsOpenThroughTheApplication)
{
    int opened = 0;
    standaloneaudio::setAudioSettingsOpener ([&opened] { ++opened; });
    EXPECT_TRUE (standaloneaudio::showAudioSettings());
    EXPECT_EQ (opened, 1);
    // The opener holds a reference to the local counter and TearDown clears only the manager, so
    // the test removes it itself.
    standaloneaudio::setAudioSettingsOpener ({});
    EXPECT_FALSE (standaloneaudio::showAudioSettings());
}
