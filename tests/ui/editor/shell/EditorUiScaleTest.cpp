/*
 * Checks that the user's UI scale reaches the screen exactly once, through the editor's transform.
 * The fixture stores a percentage, refreshes the window frame and can paint the editor at its
 * physical size. The measuring tests then read logical sizes from panels, cards and a dialog and
 * multiply them by the transform's scale. Sizes at 150 % must be 1.5 times those at 100 %, while a
 * widget that also scaled itself would reach 2.25. Those tests put the scale back to 100 % before
 * they compare the numbers.
 */
#include "ui/editor/loomwork/RackGuideCommands.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/EditorWindowFrame.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/editor/devices/SoundSetupCommands.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/hosting/SoundSetupCard.h"
#include "ui/rack/LoomworkGuideCard.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollBrush.h"
#include "ui/roll/tools/RollBrushPanel.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/tools/ChopDialog.h"
#include "ui/tuning/TuningSnapPanel.h"

#include <cmath>
#include <functional>

namespace
{
struct EditorUiScale : editortest::EditorFixture
{
    void setUserScale (int percent)
    {
        getAppSettings().scale().setUiScalePercent (percent);
        // The frame is refreshed by hand, so a test sees the new scale at once and needs no timer
        // tick.
        editor->getWindowFrame().refreshUiScale();
    }

    /** The editor painted as its window would be: at its physical size, through its transform. */
    juce::Image paintPhysical()
    {
        // The editor's own bounds are logical, so the image takes the frame's size: 1000 x 700
        // logical at 150 % needs 1500 x 1050 pixels.
        const auto size = editor->getWindowFrame().getPhysicalSize();
        juce::Image image (juce::Image::ARGB, size.x, size.y, true);
        juce::Graphics g (image);
        // Painting a component directly leaves out its own transform, which its parent would
        // normally apply, so it is added to the graphics context here.
        g.addTransform (editor->getTransform());
        editor->paintEntireComponent (g, true);
        return image;
    }
};
} // namespace

// The roll's UI-scale presets reach the window at once: the transform, the limits and a physical size grown by
// new / old, with the logical layout kept
TEST_F (EditorUiScale, OneHundredFiftyPercentInAPluginWindowGrowsTheWindowAndSetsItsLimits)
{
    auto& settings = getAppSettings();
    settings.scale().setPluginContext (true);
    // The two keys hold different values, so taking the standalone's 125 in a plugin context would
    // fail the assertion below.
    settings.setInt ("uiScalePlugin", 100);
    settings.setInt ("uiScale", 125);
    editor->getWindowFrame().refreshUiScale();
    ASSERT_EQ (settings.scale().getUiScalePercent(), 100);

    editor->setSize (1000, 700);
    const auto logicalBefore = editor->getLocalBounds();
    const auto physicalBefore = editor->getWindowFrame().getPhysicalSize();
    ASSERT_EQ (physicalBefore, juce::Point<int> (1000, 700));

    // No refresh follows this call, so the expectations below hold only if the roll's setter
    // brings the scale to the window itself.
    editor->getPianoRoll().setUiScalePercent (150);

    EXPECT_EQ (settings.getInt ("uiScalePlugin"), 150);
    EXPECT_EQ (settings.getInt ("uiScale"), 125) << "the standalone's scale is untouched";
    EXPECT_FLOAT_EQ (editor->getWindowFrame().getContentScale(), 1.5f) << "applied at once, not at the next tick";
    EXPECT_EQ (editor->getWindowFrame().getPhysicalSize(), juce::Point<int> (1500, 1050));
    EXPECT_EQ (editor->getLocalBounds(), logicalBefore) << "the layout keeps its logical size";

    // Limits: 900 x 600 .. 2000 x 1200 physical pixels, set on the editor in logical units
    const auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The physical limits are divided by the scale: 900 / 1.5 = 600 and 600 / 1.5 = 400 for the
    // minimum, 2000 / 1.5 = 1333 after rounding and 1200 / 1.5 = 800 for the maximum.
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
    // Unclamped, 1600 x 1000 at 200 % would be 3200 x 2000 physical pixels, so both sides run into
    // their maximum.
    editor->setSize (1600, 1000);
    editor->getPianoRoll().setUiScalePercent (200);
    EXPECT_EQ (editor->getWindowFrame().getPhysicalSize(), juce::Point<int> (2000, 1200));
    EXPECT_EQ (settings.getInt ("uiScalePlugin"), 200);

    settings.scale().setPluginContext (false);
}

TEST_F (EditorUiScale, TheRollsPanelsAndBarsAreScaledOnceOnScreen)
{
    // Measured on screen, through the editor's transform: at 150% the roll's Tuning Snap panel and its header
    // bars are 1.5 times their size at 100% (the roll multiplying by the scale again made them 2.25 times)
    setUserScale (100);
    editor->setSize (1400, 850);
    auto& roll = editor->getPianoRoll();
    roll.getPanels().getTuningPanels().setPanelOpen (true);
    ASSERT_TRUE (roll.getPanels().getTuningPanels().getPanel().isOpen());

    // Sizes in physical pixels, kept as floats so that the ratios are not disturbed by rounding.
    struct Sizes
    {
        float panelWidth, closeWidth, closeHeight, actionHeight, rulerHeight;
    };

    const auto measure = [&] (int percent)
    {
        setUserScale (percent);
        // The areas are read after a paint at the new scale, so a layout worked out while painting
        // is up to date.
        paintPhysical();
        const auto& areas = roll.getPanels().getTuningPanels().getPanel().getAreas();
        // The determinant of a uniform scale is its square, 2.25 at 150 %, so its root gives back
        // the factor of 1.5.
        const auto onScreen = [this] (float logical)
        { return logical * std::sqrt (editor->getTransform().getDeterminant()); };
        return Sizes { onScreen (areas.panel.getWidth()), onScreen (areas.close.getWidth()),
                       onScreen (areas.close.getHeight()), onScreen (areas.action.getHeight()),
                       onScreen ((float) roll.getHeaderBands().getRulerHeight()) };
    };

    // The two declarators run from left to right, so 100 % is measured first and the editor is
    // left at 150 %.
    const auto at100 = measure (100), at150 = measure (150);
    // Closing the panel and resetting the scale come before the assertions, because a failed
    // ASSERT leaves the test at once.
    roll.getPanels().getTuningPanels().setPanelOpen (false);
    setUserScale (100);

    // Pointers to members let one loop compare the same field of both measurements.
    const std::pair<const char*, float Sizes::*> rows[] = { { "panel width", &Sizes::panelWidth },
                                                            { "close button width", &Sizes::closeWidth },
                                                            { "close button height", &Sizes::closeHeight },
                                                            { "action button height", &Sizes::actionHeight },
                                                            { "ruler and playback bar height", &Sizes::rulerHeight } };

    for (const auto& [name, size] : rows)
    {
        SCOPED_TRACE (name);
        // An area that was never laid out would be about 0 wide; this stops the test before it
        // divides by it.
        ASSERT_GT (at100.*size, 4.0f);
        // The tolerance takes in pixel rounding but is far too small to let a doubly applied scale
        // of 2.25 through.
        EXPECT_NEAR (at150.*size / (at100.*size), 1.5f, 0.04f) << at100.*size << " -> " << at150.*size;
    }

    EXPECT_FLOAT_EQ (at100.panelWidth, 380.0f);
    EXPECT_FLOAT_EQ (at150.panelWidth, 570.0f);
}

TEST_F (EditorUiScale, PanelsOverTheRollAndTheWindowAreScaledOnceOnScreen)
{
    // Each panel painted through the editor's transform at 100% and 150%: on screen it is 1.5 times as large at
    // 150% (a panel multiplying by the UI scale again inside the transform came out 2.25 times as large)
    editor->setSize (1400, 850);
    auto& roll = editor->getPianoRoll();
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);

    // One panel or card: how to bring it up, its width before the editor's transform, and how to
    // put it away again.
    struct Row
    {
        const char* name;
        std::function<void()> open;
        std::function<float()> logicalWidth;
        std::function<void()> close;
    };

    // The brush and stamp panels have no open call here: choosing their tool brings them up, and
    // going back to the pencil puts them away.
    const Row rows[] = {
        { "Brush panel", [&] { roll.getToolState().currentTool = RollTool::brush; },
          [&] { return roll.getTools().getBrush().getPanel().getLayout().panel.getWidth(); },
          [&] { roll.getToolState().currentTool = RollTool::pencil; } },
        { "Stamp panel", [&] { roll.getToolState().currentTool = RollTool::stamp; },
          [&] { return roll.getTools().getStampPanel().getLayout().panel.getWidth(); },
          [&] { roll.getToolState().currentTool = RollTool::pencil; } },
        { "Sound setup card", [&] { SoundSetupCommands::showSoundSetupCard (*editor); },
          [&]
          {
              // A card that did not open counts as 0 wide, which fails the size assertion in the
              // loop instead of dereferencing null.
              auto* card = editor->getDialogs().soundSetupCard.get();
              return card != nullptr ? card->getLayout().card.getWidth() : 0.0f;
          },
          [&] { editor->getDialogs().soundSetupCard.reset(); } },
        { "rack guide card", [&] { RackGuideCommands::show (*editor); },
          [&]
          {
              auto* card = editor->getDialogs().guideCard.get();
              return card != nullptr ? card->cardBounds.getWidth() : 0.0f;
          },
          [&] { RackGuideCommands::close (*editor); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        setUserScale (100);
        // Opened once at 100 % and kept open through both measurements, so the change of scale has
        // to reach a panel that is already showing.
        row.open();

        const auto onScreenWidth = [&] (int percent)
        {
            setUserScale (percent);
            paintPhysical();
            return row.logicalWidth() * std::sqrt (editor->getTransform().getDeterminant());
        };

        const float at100 = onScreenWidth (100), at150 = onScreenWidth (150);
        // Put away before the assertions, so a failed one cannot leave the panel open or the scale
        // at 150 %.
        row.close();
        setUserScale (100);

        ASSERT_GT (at100, 4.0f);
        EXPECT_NEAR (at150 / at100, 1.5f, 0.04f) << at100 << " -> " << at150;
    }
}

// The Chop window opened over the roll at 100 % and at 150 %: on screen it is 1.5 times as large at 150 % (the
// window and its launcher multiplying by the UI scale again inside the editor's transform made it 2.25 times)
TEST_F (EditorUiScale, TheChopWindowOverTheRollIsScaledOnceOnScreen)
{
    editor->setSize (1400, 850);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    auto& roll = editor->getPianoRoll();
    auto& store = *roll.getWorkingCopy().getStore();
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 2.0);
    // The note is added to the store directly, so the roll's working copy is synced before the
    // note is selected by its id.
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ id });
    roll.getSelection().setPrimaryId (id);

    const auto onScreenSize = [&] (int percent)
    {
        setUserScale (percent);
        // Unlike the panels above, the window is opened afresh at each scale, so this also covers
        // the size it is created with.
        roll.getToolLaunchers().showChopDialog (-1, -1);
        auto* window = roll.getToolWindows().chopDialog.get();
        const float scale = std::sqrt (editor->getTransform().getDeterminant());
        // The size is copied out before onCancel, as the window may not outlive that call. A
        // window that did not open gives 0 x 0 and fails the expectations.
        const auto size = window != nullptr ? juce::Point<float> ((float) window->getWidth() * scale,
                                                                  (float) window->getHeight() * scale)
                                            : juce::Point<float>();
        if (window != nullptr)
            window->onCancel();
        return size;
    };

    const auto at100 = onScreenSize (100), at150 = onScreenSize (150);
    setUserScale (100);

    EXPECT_FLOAT_EQ (at100.x, 360.0f);
    EXPECT_FLOAT_EQ (at100.y, 337.0f);
    // 360 x 1.5 = 540 and 337 x 1.5 = 505.5; the pixel of tolerance allows for the window's
    // whole-number logical size.
    EXPECT_NEAR (at150.x, 540.0f, 1.0f);
    EXPECT_NEAR (at150.y, 505.5f, 1.0f);
}
