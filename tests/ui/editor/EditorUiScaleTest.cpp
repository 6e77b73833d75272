#include "ui/editor/EditorTestSupport.h"
#include "ui/editor/EditorWindowFrame.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/PianoRollEditor.h"

namespace
{
struct EditorUiScale : editortest::EditorFixture
{
};
} // namespace

// The roll's UI-scale presets reach the window at once: the transform, the limits and a physical size grown by
// new / old, with the logical layout kept
TEST_F (EditorUiScale, OneHundredFiftyPercentInAPluginWindowGrowsTheWindowAndSetsItsLimits)
{
    auto& settings = getAppSettings();
    settings.setPluginContext (true);
    settings.setInt ("uiScalePlugin", 100);
    settings.setInt ("uiScale", 125);
    editor->getWindowFrame().refreshUiScale();
    ASSERT_EQ (settings.getUiScalePercent(), 100);

    editor->setSize (1000, 700);
    const auto logicalBefore = editor->getLocalBounds();
    const auto physicalBefore = editor->getWindowFrame().getPhysicalSize();
    ASSERT_EQ (physicalBefore, juce::Point<int> (1000, 700));

    editor->getPianoRoll().setUiScalePercent (150);

    EXPECT_EQ (settings.getInt ("uiScalePlugin"), 150);
    EXPECT_EQ (settings.getInt ("uiScale"), 125) << "the standalone's scale is untouched";
    EXPECT_FLOAT_EQ (editor->getWindowFrame().getContentScale(), 1.5f) << "applied at once, not at the next tick";
    EXPECT_EQ (editor->getWindowFrame().getPhysicalSize(), juce::Point<int> (1500, 1050));
    EXPECT_EQ (editor->getLocalBounds(), logicalBefore) << "the layout keeps its logical size";

    // Limits: 900 x 600 .. 2000 x 1200 physical pixels, set on the editor in logical units
    const auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 600);
    EXPECT_EQ (limits->getMinimumHeight(), 400);
    EXPECT_EQ (limits->getMaximumWidth(), juce::roundToInt (2000 / 1.5f));
    EXPECT_EQ (limits->getMaximumHeight(), 800);

    // The timer's tick finds nothing more to do
    editor->getWindowFrame().refreshUiScale();
    EXPECT_EQ (editor->getWindowFrame().getPhysicalSize(), juce::Point<int> (1500, 1050));

    // Back to 100 %: the physical size shrinks by 100 / 150; growing past 2000 x 1200 is clamped
    editor->getPianoRoll().setUiScalePercent (100);
    EXPECT_EQ (editor->getWindowFrame().getPhysicalSize(), juce::Point<int> (1000, 700));
    editor->setSize (1600, 1000);
    editor->getPianoRoll().setUiScalePercent (200);
    EXPECT_EQ (editor->getWindowFrame().getPhysicalSize(), juce::Point<int> (2000, 1200));
    EXPECT_EQ (settings.getInt ("uiScalePlugin"), 200);

    settings.setPluginContext (false);
}
