// The gear menu as the Standalone program shows it: the plug-in's items and the program's own two, "Audio
// Settings..." and "Fullscreen", walked through the menu's answer on an editor in a window of its own.

#include "ui/editor/shell/EditorTestSupport.h"

#include "support/GuiTestHelpers.h"

#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"

using namespace velmora::ui;

namespace standalonemenuwalktest
{
namespace
{
juce::StringArray standaloneWalkTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (const auto& [id, text] : testsupport::walkableMenuItems (menu))
        texts.add (text);

    return texts;
}

/** The device settings' opener as the Standalone program sets it, counting the openings; unset again after. */
struct StandaloneWalkOpener
{
    int opened = 0;

    StandaloneWalkOpener()
    {
        velmora::processor::standaloneaudio::setAudioSettingsOpener ([this] { ++opened; });
    }
    ~StandaloneWalkOpener() { velmora::processor::standaloneaudio::setAudioSettingsOpener ({}); }
};

using StandaloneMenuWalk = editortest::EditorFixture;
} // namespace

TEST_F (StandaloneMenuWalk, TheProgramsOwnItemsOfTheGearMenuOpenTheDeviceSettingsAndSwitchFullScreen)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    VelmoraAudioProcessor standaloneProcessor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    VelmoraAudioProcessorEditor standalone (standaloneProcessor);
    juce::DocumentWindow window ("Velmora", juce::Colours::black, 0);
    window.setContentNonOwned (&standalone, true);
    StandaloneWalkOpener opener;
    auto& menus = standalone.getMenus();
    auto& fit = standalone.getWindowFrame().getFit();

    // The plug-in's items (walked on the plug-in's editor by the header's walk) and the program's two
    auto expected = standaloneWalkTexts (editor->getMenus().buildSettingsMenu());
    expected.insert (expected.indexOf ("MIDI Settings...") + 1, "Audio Settings...");
    expected.add ("Fullscreen  (F11)");
    EXPECT_EQ (standaloneWalkTexts (menus.buildSettingsMenu()), expected);

    int walked = 0;

    for (int round = 0; round < 2; ++round) // the second round leaves full screen again
        for (const auto& [id, text] : testsupport::walkableMenuItems (menus.buildSettingsMenu()))
        {
            if (text == "Audio Settings...")
            {
                const int before = opener.opened;
                menus.handleSettingsMenuResult (id);
                EXPECT_EQ (opener.opened, before + 1) << "the program's device settings open";
                ++walked;
            }
            else if (text.contains ("Fullscreen"))
            {
                const bool before = fit.isFullscreen();
                EXPECT_EQ (text.startsWith (juce::String::fromUTF8 ("\xe2\x9c\x93")), before) << text;
                menus.handleSettingsMenuResult (id);
                EXPECT_NE (fit.isFullscreen(), before) << text;
                ++walked;
            }
        }

    EXPECT_EQ (walked, 4);
    EXPECT_EQ (opener.opened, 2);
    EXPECT_FALSE (fit.isFullscreen());
    window.clearContentComponent();
}

} // namespace standalonemenuwalktest
