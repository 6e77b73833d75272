// The floating synth windows as their factories make them: a rack layer's window (title bar, pin state and its
// PINNED / AUTO switch, the frame's header over the plug-in's editor) and the content of a detached synth window
// (its UI-scale watch).

#include "ui/rack/LoomworkLayerWindow.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "support/TestSupport.h"
#include "ui/hosting/FloatContentHost.h"
#include "ui/hosting/FloatingSynthWindows.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct FloatingSynthWindowsTest : ::testing::Test
{
    testsupport::TemporaryFolder temp;

    void SetUp() override
    {
        setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        AppSettings::resetInstanceForTests();
    }

    void TearDown() override
    {
        AppSettings::resetInstanceForTests();
        setFolderOverrideRoot ({});
    }

    /** A release of the mouse at a point of a component, as its peer would deliver it. */
    static void releaseAt (juce::Component& component, juce::Point<float> point)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), point, {},
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                                      &component, now, point, now, 1, false);
        component.mouseUp (event);
    }

    /** Paints a component once, so that what it places while painting is in place. */
    static void paintOnce (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()),
                           true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
    }
};

TEST_F (FloatingSynthWindowsTest, ALayerWindowHasMinimiseAndCloseAndFollowsThePinSetting)
{
    struct Row
    {
        bool pinnedBefore;
        const char* chipBefore;
    };

    for (const auto& row : { Row { false, "AUTO" }, Row { true, "PINNED" } })
    {
        getAppSettings().setBool ("detachedSynthOnTop", row.pinnedBefore);
        auto window = createLayerWindow ("Layer 2 - Velmora");

        EXPECT_EQ (window->getName(), "Layer 2 - Velmora") << row.chipBefore;
        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_FALSE (window->isUsingNativeTitleBar());
        EXPECT_NE (window->getCloseButton(), nullptr);
        EXPECT_NE (window->getMinimiseButton(), nullptr);
        EXPECT_EQ (window->getMaximiseButton(), nullptr);
        EXPECT_FALSE (window->isDropShadowEnabled());
        EXPECT_EQ (window->isAlwaysOnTop(), row.pinnedBefore);

        // The frame's switch, once painted, flips the setting, saves it and applies it to the window at once
        auto& frame = window->getFrame();
        frame.setSize (400, 200);
        paintOnce (frame);
        const auto pin = frame.getPinBounds();
        ASSERT_FALSE (pin.isEmpty());
        EXPECT_EQ (pin.getWidth(), 76);
        EXPECT_EQ (pin.getRight(), 400 - 10);

        releaseAt (frame, { 5.0f, 5.0f }); // outside the switch: nothing
        EXPECT_EQ (getAppSettings().getBool ("detachedSynthOnTop"), row.pinnedBefore);

        releaseAt (frame, pin.getCentre().toFloat());
        EXPECT_EQ (getAppSettings().getBool ("detachedSynthOnTop"), ! row.pinnedBefore);
        EXPECT_EQ (window->isAlwaysOnTop(), ! row.pinnedBefore);
        const auto written = juce::JSON::parse (getAppSettings().getSettingsFile());
        EXPECT_EQ ((bool) written.getProperty ("detachedSynthOnTop", row.pinnedBefore), ! row.pinnedBefore);

        // Its close button only reports
        int closes = 0;
        window->onClose = [&closes] { ++closes; };
        window->closeButtonPressed();
        EXPECT_EQ (closes, 1);
        EXPECT_TRUE (window->isOnDesktop());
    }
}

TEST_F (FloatingSynthWindowsTest, TheFrameHoldsThePluginsEditorBelowAHeaderOfThirtyTwoScaled)
{
    struct Row
    {
        int percent, header;
    };

    for (const auto& row : { Row { 100, 32 }, Row { 150, 48 } })
    {
        getAppSettings().scale().setUiScalePercent (row.percent);
        ASSERT_EQ (getAppSettings().scale().getUiScalePercent(), row.percent);
        LoomworkLayerFrame frame;
        EXPECT_EQ (LoomworkLayerFrame::headerHeight(), row.header);

        auto content = std::make_unique<juce::Component>();
        content->setSize (500, 300);
        auto* shown = content.get();
        frame.setContent (std::move (content), false);
        EXPECT_EQ (frame.getContent(), shown);
        EXPECT_EQ (frame.getWidth(), 500);
        EXPECT_EQ (frame.getHeight(), 300 + row.header);
        EXPECT_EQ (shown->getPosition(), juce::Point<int> (0, row.header));

        // The frame follows the editor's own resize
        shown->setSize (640, 360);
        EXPECT_EQ (frame.getBounds().getWidth(), 640);
        EXPECT_EQ (frame.getHeight(), 360 + row.header);
    }
}

TEST_F (FloatingSynthWindowsTest, SettingUpAWindowPutsThePluginsEditorUnderItsHeaderAndSizesTheWindowToIt)
{
    struct Editor final : juce::AudioProcessorEditor
    {
        Editor (juce::AudioProcessor& p, bool resizable)
            : juce::AudioProcessorEditor (p)
        {
            setResizable (resizable, false);
            setSize (420, 260);
        }
    };

    struct Processor final : juce::AudioProcessor
    {
        const juce::String getName() const override { return "Editor owner"; }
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
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };

    for (const bool resizable : { false, true })
    {
        Processor processor;
        auto window = createLayerWindow ("Layer 3 - Velmora");
        setUpLayerWindow (*window, std::make_unique<Editor> (processor, resizable), "LAYER 3  -  MASTER",
                          "Every copy follows this window");
        auto& frame = window->getFrame();
        EXPECT_EQ (frame.headerText, "LAYER 3  -  MASTER");
        EXPECT_EQ (frame.subtitleText, "Every copy follows this window");
        EXPECT_EQ (window->getContentComponent(), &frame);
        EXPECT_EQ (window->isResizable(), resizable);
        EXPECT_EQ (frame.getWidth(), 420);
        EXPECT_EQ (frame.getHeight(), 260 + LoomworkLayerFrame::headerHeight());
        ASSERT_NE (frame.getContent(), nullptr);
        EXPECT_EQ (frame.getContent()->getY(), LoomworkLayerFrame::headerHeight());

        // A resizable editor fills the frame below the header; another keeps its size
        frame.setSize (600, 400);
        EXPECT_EQ (frame.getContent()->getWidth(), resizable ? 600 : 420) << resizable;
        window.reset(); // the frame deletes the editor before its processor goes
    }
}

// A content host made at 150 % and shown after the scale went to 100 % grows its window by the toolbar's change on
// its first watch.
TEST_F (FloatingSynthWindowsTest, AFloatContentHostAdaptsToAScaleChangedSinceItWasMade)
{
    getAppSettings().scale().setUiScalePercent (150);
    auto host = createFloatContentHost();
    EXPECT_EQ (host->getContent(), nullptr);
    EXPECT_FALSE (host->onRedock);
    EXPECT_FALSE (host->onTogglePin);
    EXPECT_FALSE (host->onSpaceLockChanged);

    juce::Component window;
    window.setBounds (0, 0, 800, 600);
    window.addAndMakeVisible (*host);
    host->setBounds (window.getLocalBounds());

    getAppSettings().scale().setUiScalePercent (100);
    host->checkUiScale();
    EXPECT_EQ (window.getHeight(), 600 + 32 - 48);

    host->checkUiScale(); // no change since: nothing
    EXPECT_EQ (window.getHeight(), 584);
    window.removeChildComponent (host.get());
}
} // namespace
