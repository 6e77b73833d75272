#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "ui/hosting/EditorWindowDriver.h"

using namespace velmora::model;

using namespace editorwindow;
using testsupport::PluginFormatKind;

// The built VST3's editor in JUCE's VST3 host, in a host window that shows only 500 x 300 of it: from 2.5 s after
// opening, two checks half a second apart find the editor larger than what the host shows, and the editor shrinks
// once to it (its height raised to 320); the host's window follows. A later size from the host stands.
namespace
{
/** The size of an X window, as xwininfo reports it; empty when it cannot tell. */
juce::Rectangle<int> hostFitWindowSize (const juce::String& window)
{
    const auto listing = runKeepingTheLoop ({ "xwininfo", "-id", window });
    int width = 0, height = 0;

    for (const auto& line : juce::StringArray::fromLines (listing.value_or (juce::String())))
    {
        if (line.trim().startsWith ("Width:"))
            width = line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();
        else if (line.trim().startsWith ("Height:"))
            height = line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();
    }

    return { width, height };
}
} // namespace

using EditorHostFitHosting = DisplayInputTest;

TEST_F (EditorHostFitHosting, AHostThatShowsPartOfTheEditorGetsItShrunkOnceToWhatItShows)
{
    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    // The host's window is smaller than the editor it holds
    juce::Component hostWindow;
    hostWindow.setBounds (0, 0, 500, 300);
    hostWindow.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);

    for (int waited = 0; ! editor->isShowing() && waited < 5000; waited += 50)
        pump (50);

    ASSERT_TRUE (editor->isShowing());
    pump (1500);
    const auto window = pluginWindowIn (*editor);
    ASSERT_TRUE (window.isNotEmpty()) << "the plug-in's window was not found below the host's";
    const auto opened = hostFitWindowSize (window);
    ASSERT_GT (opened.getWidth(), 500) << "the editor opened no larger than the host shows";

    const juce::Rectangle<int> shown (0, 0, 500, 320);

    for (int waited = 0; hostFitWindowSize (window) != shown && waited < 8000; waited += 250)
        pump (250);

    EXPECT_EQ (hostFitWindowSize (window), shown) << "opened at " << opened.toString().toStdString();
    EXPECT_EQ (editor->getLocalBounds(), shown) << "the host's view did not follow";

    // Once only: a larger size from the host stands
    hostWindow.setSize (900, 600);
    editor->setSize (900, 600);
    pump (3000);
    EXPECT_EQ (hostFitWindowSize (window), juce::Rectangle<int> (0, 0, 900, 600));

    hostWindow.removeChildComponent (editor.get());
    editor.reset();
}
