/*
 * Checks the audio settings window: its size and row height for a UI scale and display, the dialog
 * that showWindow opens, and the colours of its look. The size test calls plain functions, while
 * the fixture tests open real dialogs or change the application's settings and theme. Dialogs open
 * and close through the message loop, so these tests run the loop before they look at the result.
 * What a test changes in scale or theme is put back, since other tests in the process read the
 * same objects.
 */
#include "ui/editor/devices/AudioSettingsWindow.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "support/HandAudioDevice.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace audiosettingswindowtest
{
// Keeps the two UI scale settings from before the test and restores them afterwards, and closes
// dialogs a test leaves open.
struct AudioSettingsWindowTest : ::testing::Test
{
    int savedScale = 100;
    bool savedChosen = false;

    void SetUp() override
    {
        savedScale = velmora::engine::getAppSettings().getInt ("uiScale");
        savedChosen = velmora::engine::getAppSettings().getBool ("uiScaleChosen");
    }

    void TearDown() override
    {
        // Cancelling ends the modal state, but the modal manager finishes the dialogs on a later
        // message, so the loop has to run before the test ends.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        velmora::engine::getAppSettings().setInt ("uiScale", savedScale);
        velmora::engine::getAppSettings().setBool ("uiScaleChosen", savedChosen);
    }

    // Searches the desktop's top-level components by type and title, so it also finds windows
    // whose pointer the test did not keep.
    static std::vector<juce::DialogWindow*> openDialogs()
    {
        std::vector<juce::DialogWindow*> dialogs;

        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::Desktop::getInstance().getComponent (i)))
                if (dialog->getName() == audiosettings::windowTitle)
                    dialogs.push_back (dialog);

        return dialogs;
    }
};
} // namespace audiosettingswindowtest

using audiosettingswindowtest::AudioSettingsWindowTest;

TEST (AudioSettingsWindow, TheSizeFollowsTheUiScaleWithinTheDisplay)
{
    const juce::Rectangle<int> small (0, 0, 1024, 600), full (0, 0, 1920, 1080);
    // At 150 % the base of 640 x 560 becomes 960 x 840 and the row 24 * 1.5 = 36. On 1024 x 600
    // the window is cut to 1024 - 80 = 944 by 600 - 80 = 520, while the row stays 36. At 200 % on
    // 1920 x 1080 the width 1280 fits, but the height 1120 is cut to 1080 - 80 = 1000. 250 % gives
    // the same as 200 %.
    const struct
    {
        int percent;
        // Without an area no display limit applies, so 200 % keeps its full height of 1120.
        std::optional<juce::Rectangle<int>> area;
        int width, height, row;
    } cases[] = {
        { 75, std::nullopt, 640, 560, 24 }, // below 100 % the window stays at its 100 % size
        { 100, std::nullopt, 640, 560, 24 },   { 150, std::nullopt, 960, 840, 36 },
        { 200, std::nullopt, 1280, 1120, 48 }, { 250, std::nullopt, 1280, 1120, 48 },
        { 150, small, 944, 520, 36 }, // a 1024 x 600 display keeps 80 px free on each axis
        { 75, small, 640, 520, 24 },           { 200, full, 1280, 1000, 48 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (audiosettings::windowSize (c.percent, c.area), juce::Point<int> (c.width, c.height)) << c.percent;
        EXPECT_EQ (audiosettings::rowHeight (c.percent), c.row) << c.percent;
    }
}

TEST_F (AudioSettingsWindowTest, TheWindowShowsTheSelectorInTheDarkLookAtTheUiScale)
{
    auto manager = testsupport::makeHandDeviceManager (2, 1);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);

    for (const int percent : { 75, 150, 200 })
    {
        // Set before the window opens, because the size and row height expected below are those
        // for this percentage.
        velmora::engine::getAppSettings().scale().setUiScalePercent (percent);
        auto* dialog = audiosettings::showWindow (*manager);
        ASSERT_NE (dialog, nullptr);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        // The title is spelled out here, whereas openDialogs compares with the constant; a changed
        // constant therefore fails at this line.
        EXPECT_EQ (dialog->getName(), "Audio Settings  (MIDI: gear > MIDI Settings)");
        EXPECT_TRUE (dialog->isCurrentlyModal());
        EXPECT_TRUE (dialog->isUsingNativeTitleBar());
        EXPECT_TRUE (dialog->isResizable());
        EXPECT_EQ (dialog->getBackgroundColour(), juce::Colour (0xff0a0a10));

        auto* content = dynamic_cast<audiosettings::Content*> (dialog->getContentComponent());
        ASSERT_NE (content, nullptr);
        // The run's display (the test runs on 1920 x 1080 and on 1024 x 600 screens) limits the size
        auto expected = audiosettings::windowSize (percent, display->userArea);
        // The bottom right corner equals the screen size when the user area starts at 0, 0 and no
        // bar takes space at the right or bottom. On other displays the result of windowSize stays
        // the expectation, and the check is that the content follows it.
        const auto screen = display->userArea.getBottomRight();

        if (screen == juce::Point<int> (1920, 1080))
            expected = percent == 75 ? juce::Point<int> (640, 560)
                                     : (percent == 150 ? juce::Point<int> (960, 840) : juce::Point<int> (1280, 1000));

        // 150 % and 200 % share a size here, since 960 x 840 and 1280 x 1120 both exceed the 944 x
        // 520 the display leaves.
        if (screen == juce::Point<int> (1024, 600))
            expected = percent == 75 ? juce::Point<int> (640, 520) : juce::Point<int> (944, 520);

        EXPECT_EQ (content->getWidth(), expected.x) << percent;
        EXPECT_EQ (content->getHeight(), expected.y) << percent;
        auto* selector = &content->getSelector();
        EXPECT_EQ (selector->getItemHeight(), audiosettings::rowHeight (percent)) << percent;
        // The visible width leaves out a vertical scroll bar, so the selector fills the viewport
        // without needing to scroll sideways.
        EXPECT_EQ (selector->getWidth(), content->getViewport().getMaximumVisibleWidth()) << percent;
        EXPECT_EQ (&selector->getLookAndFeel(), &VoiceStyle::AudioSetupLnF::get());

        // The selector offers no MIDI devices: no list box of inputs and no MIDI output box
        for (auto* child : selector->getChildren())
            EXPECT_FALSE (child->getName().containsIgnoreCase ("midi")) << child->getName();

        // Escape closes the window
        static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        // The dialog goes away through the message loop; dialog, content and selector must not be
        // used after this.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (openDialogs().empty()) << percent;
    }

    // Each call opens a window of its own
    audiosettings::showWindow (*manager);
    // The first window is still open and modal at this point, and the second call must neither
    // reuse nor replace it. TearDown cancels both.
    audiosettings::showWindow (*manager);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (openDialogs().size(), 2u);
}

TEST_F (AudioSettingsWindowTest, TheLookKeepsTheAccentOfTheThemeItWasMadeWith)
{
    auto& look = VoiceStyle::AudioSetupLnF::get();
    const auto accent = look.findColour (juce::ToggleButton::tickColourId);
    // The highlights are the accent made translucent: alpha 56 of 255 is about 22 %, and 51 is 20
    // %.
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), accent.withAlpha ((juce::uint8) 56));
    EXPECT_EQ (look.findColour (juce::TextEditor::highlightColourId), accent.withAlpha ((juce::uint8) 51));
    EXPECT_EQ (look.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xff252530));
    EXPECT_EQ (look.findColour (juce::ListBox::backgroundColourId), juce::Colour (0xff07070c));

    auto& themes = velmora::engine::getThemeManager();
    const int before = themes.getCurrentThemeIndex();
    int other = -1;

    // Stops at the first theme whose accent differs from the look's and leaves that theme current,
    // so the checks below run under a changed theme.
    for (int i = 0; i < themes.getNumThemes() && other < 0; ++i)
    {
        // The theme has to be switched to be examined, because getAccentColour reports on the
        // current one.
        themes.setCurrentThemeIndex (i);

        if (juce::Colour (themes.getAccentColour()) != accent)
            other = i;
    }

    ASSERT_GE (other, 0) << "a theme with another accent";
    // The same object must come back: a look rebuilt for the new theme would have another address
    // or another accent.
    EXPECT_EQ (&VoiceStyle::AudioSetupLnF::get(), &look);
    EXPECT_EQ (VoiceStyle::AudioSetupLnF::get().findColour (juce::ToggleButton::tickColourId), accent);
    // The fixture restores the scale settings but not the theme, so the test does that itself.
    themes.setCurrentThemeIndex (before);
}
