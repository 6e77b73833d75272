#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "ui/hosting/EditorWindowDriver.h"

using namespace velmora::model;

using namespace editorwindow;
using testsupport::PluginFormatKind;

// The built VST3's editor in JUCE's VST3 host, in a real window: a host that resizes the view asks it
// (IPlugView::checkSizeConstraint) which size it may have, gives it that size (IPlugView::onSize), and the plug-in's
// own window takes it. The LV2's editor is resized by jalv in tests/scripts/jalv-editor-window.sh.
namespace
{
/** The size of an X window, as xwininfo reports it; empty when it cannot tell. */
juce::Rectangle<int> nativeWindowSize (const juce::String& window)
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

/** Resizes the host's window and lets the plug-in take the size it is given. */
juce::Rectangle<int> resizeHostWindow (juce::AudioProcessorEditor& editor, int width, int height)
{
    editor.setSize (width, height);
    pump (600);
    return editor.getLocalBounds();
}
} // namespace

using EditorSizeHosting = DisplayInputTest;

TEST_F (EditorSizeHosting, TheVst3EditorTakesTheHostsResizesDownToItsSmallestSize)
{
    juce::String error;
    auto instance = testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;

    auto shown = showEditor (*instance);
    ASSERT_NE (shown.editor, nullptr) << "the editor did not show";
    ASSERT_TRUE (shown.pluginWindow.isNotEmpty()) << "the plug-in's window was not found below the host's";
    auto& editor = *shown.editor;
    const auto opened = editor.getLocalBounds();

    // Far below any editor's limits: the view answers with its smallest size, 600 x 400 at the UI scale
    const auto smallest = resizeHostWindow (editor, 100, 100);
    EXPECT_LT (smallest.getWidth(), opened.getWidth());
    EXPECT_LT (smallest.getHeight(), opened.getHeight());
    EXPECT_GE (smallest.getWidth(), 300);
    EXPECT_NEAR (smallest.getWidth() * 400, smallest.getHeight() * 600, 600)
        << smallest.getWidth() << " x " << smallest.getHeight() << " is not 600 x 400 at one scale";
    EXPECT_EQ (nativeWindowSize (shown.pluginWindow), smallest) << "the plug-in's window did not take the size";

    // Exactly that size again, and a larger one: the host's sizes stand and the plug-in's window follows
    for (const auto& size :
         { smallest,
           smallest.withSizeKeepingCentre (smallest.getWidth() + 300, smallest.getHeight() + 200).withZeroOrigin() })
    {
        const auto taken = resizeHostWindow (editor, size.getWidth(), size.getHeight());
        EXPECT_EQ (taken, size);
        EXPECT_EQ (nativeWindowSize (shown.pluginWindow), size) << "the plug-in's window did not follow";
    }

    shown.editor.reset();
}
