#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"
#include "support/NamedStatesPluginState.h"
#include "ui/hosting/EditorWindowDriver.h"

#include "support/TestSupport.h"

#include <algorithm>

using namespace editorwindow;
using testsupport::PluginFormatKind;

// The host automates the built VST3's "State" parameter while its editor shows the STATES panel and its transport
// plays: the dot on the panel's rail leaves its Off place above the rows for row 2, and the second state is the one
// the instance keeps once the switch has landed. Driven through the X server (xdotool) in the plug-in's window; the
// roll's geometry comes from two paint probes, the picture from xwd read by tests/scripts/standalone-picture.py.
namespace staterailhostingtest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
} // namespace

using StateRailHosting = DisplayInputTest;

TEST_F (StateRailHosting, TheRailsDotFollowsTheAutomatedStateVst3)
{
    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_NO_FATAL_FAILURE (testsupport::loadTwoNamedStates (*instance));
    auto* state = testsupport::findStateParameter (*instance);
    ASSERT_NE (state, nullptr) << "no \"State\" parameter";

    testsupport::MovingPlayHead head;
    instance->setPlayHead (&head);
    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);
    juce::MidiMessageSequence played;

    auto shown = showEditor (*instance);
    ASSERT_NE (shown.editor, nullptr) << "the editor did not show";
    const auto window = shown.pluginWindow;
    ASSERT_TRUE (window.isNotEmpty()) << "the plug-in window was not found below the host's";
    raiseToTheTop (*shown.editor);

    const juce::Point<int> firstAt (shown.editor->getWidth() / 3, shown.editor->getHeight() / 2),
        secondAt (shown.editor->getWidth() * 2 / 3, shown.editor->getHeight() / 2);
    const auto first = probeAt (window, firstAt.x, firstAt.y);
    const auto second = probeAt (window, secondAt.x, secondAt.y);
    const auto roll = geometryFrom (first, firstAt, second, secondAt);
    ASSERT_TRUE (roll.valid) << "no roll geometry in the paint probes: " << first << second;

    // The STATES corner button stands 28 px left of the Layers button (its centre 48 px in from the note area's right
    // edge, 68 px above its bottom or above 20 px over the roll's foot) and opens the panel: 300 px wide, 60 px in
    // from the roll's right edge, its bottom 10 px above the note area's; with two states 158 px high, its rows from
    // 74 px below its top, 28 px each. The rail runs 17 px in; the dot of a value v stands at (8 v - 0.5) rows below
    // the rows' top, Off (v = 0) clamped to 5 px above them.
    const int base = std::min (roll.gridY + roll.gridHeight, roll.height - 20);
    clickAt (window, roll.windowX (roll.gridX + roll.gridWidth - 48), roll.windowY (base - 68));

    const double panelX = roll.width - 60.0 - 300.0;
    const double panelY = std::max ((double) (roll.gridY + roll.gridHeight) - 10.0 - 158.0, roll.gridY + 8.0);
    const double railX = panelX + 17.0, rowsTop = panelY + 74.0;
    const int dotX = roll.windowX (railX);
    const int offY = roll.windowY (rowsTop - 5.0), rowTwoY = roll.windowY (rowsTop + 42.0);

    const auto onPanel = probeAt (window, roll.windowX (panelX + 150.0), roll.windowY (panelY + 39.0));
    ASSERT_TRUE (onPanel.contains ("* states panel")) << "the STATES button opened no panel: " << onPanel;
    xdotool ({ "mousemove", "--window", window, "5", "5" });
    pump (500);

    const auto offBefore = pixelOf (window, dotX, offY);
    const auto rowTwoBefore = pixelOf (window, dotX, rowTwoY);

    // A beat and a half of A, then "State" moves from Off to 0.25 (row 2, B) while the transport plays on past the
    // bar line where "Next bar" lands it
    testsupport::playBlocksUntil (*instance, head, buffer, sampleRate, 1.5, played);
    state->setValueNotifyingHost (0.25f);
    testsupport::playBlocksUntil (*instance, head, buffer, sampleRate, 1.6, played);
    pump (400);
    testsupport::playBlocksUntil (*instance, head, buffer, sampleRate, 6.0, played);

    juce::String rowTwoAfter;

    for (int waited = 0; waited < 3000 && (rowTwoAfter = pixelOf (window, dotX, rowTwoY)) == rowTwoBefore;
         waited += 300)
        pump (300);

    EXPECT_NE (rowTwoAfter, rowTwoBefore) << "the rail's dot did not come to row 2";
    const auto rgb = juce::StringArray::fromTokens (rowTwoAfter, " ", "");
    ASSERT_EQ (rgb.size(), 3) << rowTwoAfter;
    EXPECT_TRUE (rgb[1].getIntValue() > rgb[0].getIntValue() + 60 && rgb[1].getIntValue() > rgb[2].getIntValue() + 60)
        << "the dot on a state's row is drawn in the accent green: " << rowTwoAfter;
    EXPECT_NE (pixelOf (window, dotX, offY), offBefore) << "the dot stayed at Off";
    EXPECT_TRUE (waitForNotes (*instance, [] (const juce::String& notes) { return notes.contains ("pitch=\"72\""); })
                     .contains ("pitch=\"72\""))
        << "the second state did not land";

    instance->releaseResources();
    shown.editor->removeFromDesktop();
    shown.editor.reset();
}
} // namespace staterailhostingtest
