// The test gain effect's own editor in a window, driven through the X server: its slider changes "Gain" inside a
// gesture the host hears, and its "Bigger" button makes the editor grow by itself, which the host's view follows.

#include "support/SynthHostTestSupport.h"
#include "ui/hosting/EditorWindowDriver.h"

#include <gtest/gtest.h>

namespace testgaineditorhostingtest
{
namespace
{
/** Counts the change gestures the hosted instance reports for each parameter. */
struct GestureCounter final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == 0)
            ++gainGestures;
    }

    std::atomic<int> gainGestures { 0 };
};

using TestGainEditor = editorwindow::DisplayInputTest;
} // namespace

TEST_F (TestGainEditor, ItsSliderSendsAGestureAndItsBiggerButtonGrowsTheEditor)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, testsupport::testPlugin ("Velmora Test Gain").getFullPathName());
    ASSERT_FALSE (found.isEmpty());
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;
    GestureCounter gestures;
    instance->addListener (&gestures);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 480);
    EXPECT_EQ (editor->getHeight(), 300);

    juce::DocumentWindow window ("Test Gain", juce::Colours::black, 0, true);
    window.setTitleBarHeight (0);
    window.setContentNonOwned (editor.get(), true);
    window.setTopLeftPosition (100, 100);
    window.setVisible (true);
    editorwindow::pump (800);

    const auto click = [&] (int x, int y)
    {
        const auto at = editor->getScreenPosition() + juce::Point<int> (x, y);
        return editorwindow::runKeepingTheLoop (
                   { "xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "click", "1" })
            .has_value();
    };

    // The slider's row (12 in from the top, 40 high), in the middle of the editor.
    ASSERT_TRUE (click (editor->getWidth() / 2, 32));
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return gestures.gainGestures.load() > 0; }, 3000));
    EXPECT_LT (instance->getParameters()[0]->getValue(), 1.0f);

    // "Bigger": 12 in from the bottom-left corner, 100 x 28.
    ASSERT_TRUE (click (12 + 50, editor->getHeight() - 12 - 14));
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return editor->getWidth() == 580; }, 3000));
    EXPECT_EQ (editor->getHeight(), 350);

    window.clearContentComponent();
    instance->removeListener (&gestures);
    editor.reset();
}
} // namespace testgaineditorhostingtest
