/*
 * Checks that a change of the audio device set-up reaches the settings file without a separate
 * save. The fixture lends a device manager, a properties file and a mute callback to
 * standaloneaudio, where the saver and storeDeviceState find them. A test then changes the open
 * inputs, runs the message loop so that the change notice arrives, and reads the file again from
 * the disk. Further tests cover a saver made before the manager is lent, and the cases where there
 * is nothing to store.
 */
#include "ui/editor/devices/DeviceStateSaver.h"

#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "support/HandAudioDevice.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
namespace standaloneaudio = velmora::processor::standaloneaudio;

namespace devicestatesavertest
{
struct DeviceStateSaverTest : ::testing::Test
{
    // The unique name is used for a directory, which is why TearDown deletes it recursively.
    juce::TemporaryFile folder;
    juce::PropertiesFile::Options options;
    std::unique_ptr<juce::PropertiesFile> properties;
    // The lent callback reads this on each call, so a test can change it after lending.
    bool muted = false;

    void SetUp() override
    {
        folder.getFile().createDirectory();
        options.applicationName = "Velmora";
        options.filenameSuffix = ".settings";
        // An absolute folder name replaces the user's application data folder, which keeps the
        // test away from real settings.
        options.folderName = folder.getFile().getFullPathName();
        properties = std::make_unique<juce::PropertiesFile> (options);
    }

    void TearDown() override
    {
        // The lent settings point at properties and at a callback that captures this fixture, so
        // they are withdrawn before the fixture is destroyed.
        standaloneaudio::setDeviceSettings ({});
        standaloneaudio::setDeviceManager (nullptr);
        folder.getFile().deleteRecursively();
    }

    void lend (juce::AudioDeviceManager& manager)
    {
        standaloneaudio::setDeviceManager (&manager);
        standaloneaudio::setDeviceSettings ({ properties.get(), [this] { return muted; } });
    }

    /** The settings file as a later start reads it from the disk. */
    std::unique_ptr<juce::PropertiesFile> reread() const
    {
        // A second PropertiesFile loads from the disk, so a value that exists only in the memory
        // of properties does not show up.
        return std::make_unique<juce::PropertiesFile> (properties->getFile(), options);
    }

    // Device managers announce changes asynchronously; without running the loop the saver would
    // not have heard of the change yet.
    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    // Opens the first count inputs: a count of 2 sets bits 0 and 1, which the state XML writes as
    // "11".
    static void openInputs (juce::AudioDeviceManager& manager, int count)
    {
        auto setup = manager.getAudioDeviceSetup();
        setup.inputChannels.clear();
        setup.inputChannels.setRange (0, count, true);
        // With the default flag on, the manager would choose the input channels itself and ignore
        // the ones set above.
        setup.useDefaultInputChannels = false;
        // The true marks the set-up as chosen by the user; createStateXml reports chosen set-ups,
        // so without it there would be no new state to save. An empty string means the device
        // opened.
        ASSERT_TRUE (manager.setAudioDeviceSetup (setup, true).isEmpty());
    }
};
} // namespace devicestatesavertest

using devicestatesavertest::DeviceStateSaverTest;

TEST_F (DeviceStateSaverTest, EachChangeOfTheSetUpIsOnTheDiskAtOnce)
{
    auto manager = testsupport::makeHandDeviceManager (4, 1);
    lend (*manager);
    VelmoraAudioProcessorEditor::DeviceStateSaver saver;
    ASSERT_TRUE (saver.isListening());

    struct Step
    {
        int inputs;
        bool muted;
        const char* channels;
    };

    for (const auto& step : { Step { 2, true, "11" }, Step { 4, false, "1111" }, Step { 1, true, "1" } })
    {
        // Set before the inputs change, because the store that the change sets off asks for the
        // mute state.
        muted = step.muted;
        openInputs (*manager, step.inputs);
        pump();

        const auto stored = reread();
        const auto text = stored->getValue ("audioSetup");
        EXPECT_FALSE (text.contains ("<?xml")) << text;
        EXPECT_FALSE (text.containsChar ('\n')) << "one line";
        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr) << text;
        EXPECT_TRUE (xml->hasTagName ("DEVICESETUP"));
        EXPECT_EQ (xml->getStringAttribute ("audioInputDeviceName"), "Hand");
        EXPECT_EQ (xml->getStringAttribute ("audioDeviceInChans"), step.channels) << text;
        // The fallback is the opposite of the expected value, so a missing key fails the check as
        // well.
        EXPECT_EQ (stored->getBoolValue ("shouldMuteInput", ! step.muted), step.muted);
    }

    // The next start's manager opens what was stored
    juce::AudioDeviceManager next;
    next.addAudioDeviceType (std::make_unique<testsupport::HandDeviceType> (4));
    const auto saved = reread()->getXmlValue ("audioSetup");
    // The false forbids falling back to a default device, so success means the saved set-up itself
    // was opened.
    ASSERT_TRUE (next.initialise (8, 2, saved.get(), false).isEmpty());
    // One input, as in the last step, although initialise asks for up to 8: the saved channels win
    // over the requested number.
    EXPECT_EQ (next.getAudioDeviceSetup().inputChannels.countNumberOfSetBits(), 1);
}

TEST_F (DeviceStateSaverTest, ASaverMadeBeforeTheManagerIsLentListensFromTheNextMessage)
{
    auto manager = testsupport::makeHandDeviceManager (4, 1);
    VelmoraAudioProcessorEditor::DeviceStateSaver saver;
    EXPECT_FALSE (saver.isListening());

    lend (*manager);
    pump();
    EXPECT_TRUE (saver.isListening());

    openInputs (*manager, 2);
    pump();
    EXPECT_TRUE (reread()->getValue ("audioSetup").contains ("audioDeviceInChans=\"11\""));
}

TEST_F (DeviceStateSaverTest, InsideAHostOrWithoutASetUpNothingOrAVoidValueIsStored)
{
    {
        // The inner scope destroys this saver before a manager is lent; the rest of the test calls
        // storeDeviceState directly.
        VelmoraAudioProcessorEditor::DeviceStateSaver saver;
        pump();
        EXPECT_FALSE (saver.isListening()) << "no manager inside a host";
        EXPECT_FALSE (standaloneaudio::storeDeviceState());
    }

    // A lent manager without a settings file writes nothing either
    auto manager = testsupport::makeHandDeviceManager (4, 1);
    // Lends the manager alone, since lend would hand over the settings too.
    standaloneaudio::setDeviceManager (manager.get());
    EXPECT_FALSE (standaloneaudio::storeDeviceState());
    EXPECT_FALSE (properties->getFile().exists());

    // A manager that was never given a set-up has none to store
    properties->setValue ("audioSetup", "<old/>");
    // Never initialised, so it has no state XML to offer.
    juce::AudioDeviceManager fresh;
    lend (fresh);
    muted = true;
    EXPECT_TRUE (standaloneaudio::storeDeviceState());
    const auto stored = reread();
    EXPECT_TRUE (stored->containsKey ("audioSetup"));
    // The fallback "missing" tells a stored empty value from an absent key: the old text was
    // overwritten, not removed.
    EXPECT_EQ (stored->getValue ("audioSetup", "missing"), "");
    EXPECT_TRUE (stored->getBoolValue ("shouldMuteInput", false));
}
