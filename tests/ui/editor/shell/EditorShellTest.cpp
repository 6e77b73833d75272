/*
 * Opens real editor windows on a test processor and checks the shell around the pages: window
 * size, page switching, header layout, the detachable sound shell, tips, toasts and lessons. Tests
 * built on the EditorShell fixture reach controls by component type, act on them through the
 * editor's own methods, and compare the result with two stores: the processor's settings, which
 * outlive an editor, and the app settings. An editor reads the processor's values when it opens
 * and writes its view back when it closes, so tests of saved state destroy the editor before they
 * edit or read those values. The sizing rules are also tested alone, as a table without a window.
 */
#include "support/GlyphAudit.h"
#include "support/GuiTestHelpers.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/EditorWindowFrame.h"

#include "engine/notes/InstanceSettings.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"

using namespace velmora::ui;

using namespace editortest;

namespace
{
using Editor = VelmoraAudioProcessorEditor;

/** The editor's first direct child of type T. */
template <typename T>
T* findChild (juce::Component& parent)
{
    // Looks one level deep and ignores visibility, so a hidden panel is found too. The cast also
    // accepts classes derived from T, in which case the first match in child order wins.
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<T*> (child))
            return found;

    // No match gives null; the fixture's helpers turn that into a test failure before they use the
    // pointer.
    return nullptr;
}

// Adds typed lookups and reopening to the shared fixture. References from child(), headerChild()
// and soundChild() point into the current editor, so they must be fetched again after reopen() or
// editor.reset().
struct EditorShell : EditorFixture
{
    template <typename T>
    T& child()
    {
        auto* found = findChild<T> (*editor);
        EXPECT_NE (found, nullptr);
        return *found;
    }

    /** The header's first direct child of type T. */
    template <typename T>
    T& headerChild()
    {
        auto* found = findChild<T> (editor->getHeader());
        EXPECT_NE (found, nullptr);
        return *found;
    }

    /** The Sound page's first direct child of type T. */
    template <typename T>
    T& soundChild()
    {
        auto* found = findChild<T> (editor->getSoundPage());
        EXPECT_NE (found, nullptr);
        return *found;
    }

    /** Closes the editor (it writes its view values back), lets `change` edit the processor's saved values,
        then opens a new editor on them.
    */
    template <typename Change>
    void reopen (Change&& change)
    {
        // The old editor goes first because its closing writes view values into the settings;
        // destroyed after the change, it would overwrite the edits. Assigning the new editor
        // directly would also build it while the old one was still alive.
        editor.reset();
        change (processor.getSettings());
        editor = std::make_unique<Editor> (processor);
    }

    void reopen()
    {
        // Changes nothing in the processor's settings: it serves tests that set an app setting,
        // such as the UI scale, and want an editor built under it.
        reopen ([] (InstanceSettings&) {});
    }

    /** Every visible header control, in child order. */
    std::vector<juce::Component*> headerControls()
    {
        std::vector<juce::Component*> controls;

        // Hidden controls are left out because the layout owes them no valid place, and children
        // of other types are skipped, so the overlap test compares just the controls listed here.
        for (auto* c : editor->getHeader().getChildren())
            if (c->isVisible()
                && (dynamic_cast<HeaderButtonFrame*> (c) != nullptr || dynamic_cast<BpmDisplay*> (c) != nullptr
                    || dynamic_cast<HeaderScope*> (c) != nullptr
                    || dynamic_cast<Editor::OutputModePill*> (c) != nullptr))
                controls.push_back (c);

        return controls;
    }
};
} // namespace

TEST_F (EditorShell, OpensAtTheDefaultSizeWithTheHeaderAndThePianoRollPage)
{
    // The fixture's editor is already open at this point, so the scale is set first and the window
    // rebuilt; the pixel numbers below hold at 100% only.
    getAppSettings().scale().setUiScalePercent (100);
    reopen();

    ASSERT_EQ (editor->getWidth(), 1400);
    ASSERT_EQ (editor->getHeight(), 850);
    EXPECT_EQ (processor.getSettings().editorW.load(), 1400); // opening never rewrites the saved size
    EXPECT_EQ (processor.getSettings().editorH.load(), 850);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (image.getWidth(), 1400);
    EXPECT_EQ (image.getHeight(), 850);

    EXPECT_EQ (editor->getCurrentPage(), Editor::Page::pianoRoll);
    // The page area is what the header leaves: 48 pixels off the top, so 850 - 48 = 802 high.
    EXPECT_EQ (editor->getPageArea(), juce::Rectangle<int> (0, 48, 1400, 802));

    auto& roll = editor->getPianoRoll();
    EXPECT_TRUE (roll.isVisible());
    auto& rollPage = editor->getPages().getRollPage();
    EXPECT_EQ (rollPage.getParentComponent(), editor.get());
    // The roll sits inside its page, not directly in the editor. The page's bounds are therefore
    // in editor coordinates, while the roll's must equal the page's local bounds, which start at
    // 0, 0.
    EXPECT_EQ (roll.getParentComponent(), &rollPage);
    EXPECT_EQ (rollPage.getBounds(), editor->getPageArea());
    EXPECT_EQ (roll.getBounds(), rollPage.getLocalBounds());
    // The Sound page's panels exist from the start and are merely hidden, which is why the lookup
    // succeeds here.
    EXPECT_FALSE (soundChild<HostedPluginEditor>().isVisible());
    EXPECT_FALSE (soundChild<BuiltInSynthShell>().isVisible());
    EXPECT_FALSE (soundChild<ParamMappingStrip>().isVisible());

    // At full width the header drops nothing
    const auto& layout = editor->getHeader().layout;
    EXPECT_TRUE (layout.longTitle);
    EXPECT_TRUE (layout.undoRedoShown);
    EXPECT_TRUE (layout.statusShown);
    EXPECT_TRUE (layout.wordmarkShown);
    EXPECT_FALSE (layout.compactPill);

    // The page switch sits in the right group: margin 10, settings 28, gap 4
    const auto& viewSwitch = headerChild<SynthTabButton>();
    // Counted from the right edge: 1400 - 10 - 28 - 4 = 1358. The 28 pixel button is centred in
    // the 48 pixel header, which puts its top at (48 - 28) / 2 = 10.
    EXPECT_EQ (viewSwitch.getRight(), 1400 - 10 - 28 - 4);
    EXPECT_EQ (viewSwitch.getBounds().getY(), 10);
    EXPECT_EQ (viewSwitch.getHeight(), 28);
    // The switch names the page it leads to, not the one showing, so on the roll it reads "Sound".
    EXPECT_EQ (viewSwitch.label, "Sound");
}

TEST_F (EditorShell, TheRollReachesTheEditorAndTheProcessorThroughItsHosts)
{
    auto& roll = editor->getPianoRoll();
    ASSERT_TRUE (roll.hasHost());
    // Compares addresses: the roll must hold the processor's own host object, not another one that
    // behaves alike.
    EXPECT_EQ (roll.getContext().rollHost, &processor.getRollHost());

    // The roll's Save As is the editor's own: it asks for a file to save to
    roll.getHost().onSaveScrivetAs();
    // ASSERT stops the test here if no chooser was asked for, since front() on an empty list is
    // undefined.
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_TRUE (choosers.front().saveMode);
}

TEST_F (EditorShell, PageSwitchShowsTheRightPanelsAndIsSaved)
{
    // One row per sound source: which Sound page panel shows, and what the page switch reads once
    // back on the roll.
    struct Case
    {
        InstanceSettings::InstrumentMode source;
        bool shellShown;
        // Checked only where shellShown is true; the 0 in the synth row is a filler.
        int shellTab;
        juce::String rollPageLabel;
    };

    const Case cases[] = {
        { InstanceSettings::InstrumentMode::synth, false, 0, "Sound" },
        { InstanceSettings::InstrumentMode::sampler, true, 1, "Sampler" },
        { InstanceSettings::InstrumentMode::soundFont, true, 2, "SF Loader" },
        { InstanceSettings::InstrumentMode::kit, true, 3, "Kit" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.source));
        // Stored while the roll is showing, before the switch. Each pass ends back on the roll, so
        // the next setEditorView is a real page change that has to pick the panel for the new
        // source.
        processor.getSettings().instrumentMode.store (static_cast<int> (c.source));

        editor->setEditorView (Editor::Page::sound);
        EXPECT_EQ (editor->getCurrentPage(), Editor::Page::sound);
        // The saved form of the page: 1 for Sound, 0 for the piano roll.
        EXPECT_EQ (processor.getSettings().uiTab.load(), 1);
        EXPECT_FALSE (editor->getPianoRoll().isVisible());
        EXPECT_EQ (soundChild<BuiltInSynthShell>().isVisible(), c.shellShown);
        EXPECT_EQ (soundChild<HostedPluginEditor>().isVisible(), ! c.shellShown);
        EXPECT_FALSE (soundChild<ParamMappingStrip>().isVisible());
        EXPECT_EQ (headerChild<SynthTabButton>().label, "Piano Roll");

        if (c.shellShown)
            EXPECT_EQ (soundChild<BuiltInSynthShell>().getCurrentTab(), c.shellTab);

        // The Sound page fills the same area as the roll
        EXPECT_EQ (editor->getSoundPage().getBounds(), editor->getPageArea());
        // Holds for all four sources, so the hosted editor must be laid out even in the three rows
        // where it is hidden behind the built-in shell.
        EXPECT_EQ (soundChild<HostedPluginEditor>().getBounds(), editor->getSoundPage().getLocalBounds());

        editor->setEditorView (Editor::Page::pianoRoll);
        EXPECT_EQ (processor.getSettings().uiTab.load(), 0);
        EXPECT_TRUE (editor->getPianoRoll().isVisible());
        EXPECT_FALSE (soundChild<BuiltInSynthShell>().isVisible());
        EXPECT_FALSE (soundChild<HostedPluginEditor>().isVisible());
        EXPECT_EQ (headerChild<SynthTabButton>().label, c.rollPageLabel);
    }
}

TEST_F (EditorShell, OpensTheSavedPageAndWritesTheViewBackWhenClosed)
{
    // The window opens on Sound, yet the roll's scroll row and key must be restored as well,
    // although the roll is hidden.
    reopen (
        [] (InstanceSettings& settings)
        {
            settings.uiTab.store (1);
            settings.viewScrollY.store (40.0f);
            settings.scaleRoot.store (5);
            settings.scaleHighlight.store (true);
        });

    EXPECT_EQ (editor->getCurrentPage(), Editor::Page::sound);
    EXPECT_FALSE (editor->getPianoRoll().isVisible());
    EXPECT_FLOAT_EQ (editor->getPianoRoll().getViewport().getScrollRow(), 40.0f);
    EXPECT_EQ (editor->getPianoRoll().getKeyScale().getRoot(), 5);
    EXPECT_TRUE (editor->getPianoRoll().getKeyScale().isHighlighted());

    // Changes made while the window is open reach the processor when it closes
    editor->getPianoRoll().getKeyScale().setKeyAndScale (true, 9, 1, true);
    editor->getPianoRoll().repaint();
    editor->getPianoRoll().getToolState().currentTool = RollTool::cut;
    editor->setEditorView (Editor::Page::pianoRoll);
    // Destroying the editor triggers the write back. The processor owns the settings, so they can
    // still be read afterwards.
    editor.reset();

    const auto& settings = processor.getSettings();
    EXPECT_EQ (settings.uiTab.load(), 0);
    EXPECT_EQ (settings.scaleRoot.load(), 9);
    EXPECT_EQ (settings.scaleMode.load(), 1);
    EXPECT_TRUE (settings.scaleFlats.load());
    // The cut tool chosen above is stored as the number 3.
    EXPECT_EQ (settings.uiTool.load(), 3);
}

// Needs no editor: the sizing is a static function of the saved size, the UI scale and two screen
// areas, so displays the test machine lacks can be tried.
TEST (EditorWindowSizing, SavedSizeIsKeptInsideTheLimitsAndTheDisplay)
{
    struct Case
    {
        float scale;
        int savedW, savedH;
        // The rows show their roles: `all` can raise the maximum size, while `reference` caps the
        // opening size and the minimum. An empty rectangle means no display is known.
        juce::Rectangle<int> all, reference;
        int w, h, minW, minH, maxW, maxH;
    };

    const juce::Rectangle<int> none;
    const juce::Rectangle<int> hd (0, 0, 1280, 720), uhd (0, 0, 3840, 2160);

    // The minimum is 600 x 400 times the scale, so 900 x 600 at 1.5, but no larger than the
    // reference area less 40 in height: 800 x 500 gives 800 x 460. The same cap turns 850 into 680
    // on a 720 high display. The maximum is 2000 x 1200, unscaled, or the whole desktop plus 64 if
    // larger: 3840 + 64 = 3904 and 2160 + 64 = 2224.
    const Case cases[] = {
        { 1.0f, 1400, 850, none, none, 1400, 850, 600, 400, 2000, 1200 },
        { 1.0f, 100, 100, none, none, 600, 400, 600, 400, 2000, 1200 }, // raised to the minimum
        { 1.0f, 50000, 50000, none, none, 2000, 1200, 600, 400, 2000, 1200 }, // never above the maximum
        { 1.0f, 1400, 850, hd, hd, 1280, 680, 600, 400, 2000, 1200 }, // kept on a small display
        { 1.0f, 1400, 850, uhd, uhd, 1400, 850, 600, 400, 3904, 2224 }, // large desktops raise the maximum
        { 1.0f, 1400, 850, hd, { 0, 0, 200, 800 }, 1400, 850, 600, 400, 2000, 1200 }, // tiny areas are ignored
        { 1.5f, 640, 480, none, none, 900, 600, 900, 600, 2000, 1200 },
        { 1.5f, 1400, 850, hd, { 0, 0, 800, 500 }, 800, 460, 800, 460, 2000, 1200 },
        { 2.0f, 1400, 850, hd, { 0, 0, 400, 300 }, 400, 260, 400, 260, 2000, 1200 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.savedW) + "x" + juce::String (c.savedH) + " in " + c.reference.toString());
        const auto sizing = EditorWindowFrame::computeWindowSizing (c.savedW, c.savedH, c.scale, c.all, c.reference);
        EXPECT_EQ (sizing.width, c.w);
        EXPECT_EQ (sizing.height, c.h);
        EXPECT_EQ (sizing.minWidth, c.minW);
        EXPECT_EQ (sizing.minHeight, c.minH);
        EXPECT_EQ (sizing.maxWidth, c.maxW);
        EXPECT_EQ (sizing.maxHeight, c.maxH);
    }
}

TEST_F (EditorShell, OpensAtTheSavedSizeClampedToTheLimits)
{
    getAppSettings().scale().setUiScalePercent (100);
    reopen (
        [] (InstanceSettings& settings)
        {
            settings.editorW.store (1000);
            settings.editorH.store (700);
        });
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 700);
    // Opening must leave the saved size as it was, so that merely showing the window cannot alter
    // it.
    EXPECT_EQ (processor.getSettings().editorW.load(), 1000);
    EXPECT_EQ (processor.getSettings().editorH.load(), 700);

    // Values the processor would never store still give a usable window
    reopen (
        [] (InstanceSettings& settings)
        {
            settings.editorW.store (-5);
            settings.editorH.store (1 << 30);
        });
    // The width of -5 is raised to the minimum. The height is checked as a range because a display
    // can cut it below 1200, as the 1280 x 720 rows in the table above show.
    EXPECT_EQ (editor->getWidth(), 600);
    EXPECT_GE (editor->getHeight(), 400);
    EXPECT_LE (editor->getHeight(), 1200);
}

TEST_F (EditorShell, RemembersOnlyTheUsersSizeOnThePianoRollPage)
{
    auto& settings = processor.getSettings();

    // A plain resize on the roll page counts as the user's and is saved at once, without closing
    // the editor.
    editor->setSize (1100, 760);
    EXPECT_EQ (settings.editorW.load(), 1100);
    EXPECT_EQ (settings.editorH.load(), 760);

    editor->getWindowFrame().setBoundsGuarded (1200, 800); // the window resizing itself
    EXPECT_EQ (settings.editorW.load(), 1100);

    editor->setEditorView (Editor::Page::sound);
    // On the Sound page even a plain resize is not saved, so 1100 from the first step must
    // survive.
    editor->setSize (1300, 820);
    EXPECT_EQ (settings.editorW.load(), 1100);
}

TEST_F (EditorShell, HeaderKeepsItsHeightAndNothingOverlapsAtEveryScale)
{
    struct Case
    {
        int scalePercent, width, height;
    };

    const Case cases[] = { { 75, 1400, 850 },
                           { 100, 1400, 850 },
                           { 100, 1100, 700 },
                           { 150, 2000, 1200 },
                           { 200, 2000, 1200 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scalePercent) + "% " + juce::String (c.width) + "x" + juce::String (c.height));
        // The window is c.width x c.height physical pixels; its content is laid out in logical units under the
        // editor's transform
        const float scale = (float) c.scalePercent / 100.0f;
        getAppSettings().scale().setUiScalePercent (c.scalePercent);
        // The new scale must be applied before the size is set, because the size below is in
        // logical units of that scale.
        editor->getWindowFrame().refreshUiScale();
        // At 75%, 1400 x 850 physical becomes 1867 x 1133 logical. Scaled back, the page area is
        // 1085 x 0.75 = 813.75 high, which rounds to 814, the same as 850 - 36.
        editor->setSize (juce::roundToInt ((float) c.width / scale), juce::roundToInt ((float) c.height / scale));
        // setSize lays out only when the size really changes; the explicit call covers a window
        // that already had this size.
        editor->resized();
        const auto physical = [this] (juce::Rectangle<int> r)
        { return r.toFloat().transformedBy (editor->getTransform()).toNearestInt(); };

        const int headerHeight = (int) (48.0f * scale);
        EXPECT_EQ ((int) ((float) EditorHeader::getMetrics().headerHeight * scale), headerHeight);
        EXPECT_EQ (physical (editor->getPageArea()),
                   juce::Rectangle<int> (0, headerHeight, c.width, c.height - headerHeight));
        EXPECT_EQ (editor->getPages().getRollPage().getBounds(), editor->getPageArea());

        const auto controls = headerControls();
        // Guards the loops below against passing with few or no controls to compare, including at
        // 200%, where only 1000 logical units of width remain.
        ASSERT_GE (controls.size(), 15u);

        for (size_t i = 0; i < controls.size(); ++i)
        {
            const auto a = physical (controls[i]->getBounds());
            EXPECT_GE (a.getX(), 0) << controls[i]->getName();
            EXPECT_GE (a.getY(), 0);
            EXPECT_LE (a.getRight(), c.width);
            EXPECT_LE (a.getBottom(), headerHeight);
            EXPECT_GT (a.getWidth(), 0);

            // Split pairs share one pixel; nothing else touches
            const auto logical = controls[i]->getBounds();

            // Starting at i + 1 tests each pair once, and a pair that does not meet gives an empty
            // intersection of width 0. The check is in logical units because one shared pixel
            // becomes two physical ones at 200%.
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_LE (logical.getIntersection (controls[j]->getBounds()).getWidth(), 1)
                    << i << " and " << j << ": " << logical.toString() << " / " << controls[j]->getBounds().toString();
        }
    }
}

TEST_F (EditorShell, DetachingTheShellTwiceMakesOneWindowAndClosingDocksIt)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display for the detached window";

    // Sampler mode makes the Sound page show the built-in shell, whose panel 1 is followed through
    // the test.
    processor.getSettings().instrumentMode.store (static_cast<int> (InstanceSettings::InstrumentMode::sampler));
    editor->setEditorView (Editor::Page::sound);
    auto& shell = soundChild<BuiltInSynthShell>();
    // The pointer is kept because detaching moves this same panel to another parent; it is not
    // rebuilt.
    auto* samplerPanel = &shell.getPanel (1);

    editor->getSoundPage().popOutBuiltInSynthShell();
    ASSERT_TRUE (editor->getSoundPage().isBuiltInShellDetached());
    EXPECT_TRUE (shell.isFloating());
    EXPECT_NE (samplerPanel->getParentComponent(), &shell);
    auto* window = samplerPanel->getTopLevelComponent();

    // A second request while detached must leave the panel in the window it already has, hence the
    // comparison of window addresses.
    editor->getSoundPage().popOutBuiltInSynthShell();
    EXPECT_EQ (samplerPanel->getTopLevelComponent(), window);

    editor->getSoundPage().closeBuiltInSynthShell();
    EXPECT_FALSE (editor->getSoundPage().isBuiltInShellDetached());
    EXPECT_FALSE (shell.isFloating());
    // Docking must return the panel to the shell and leave it visible, not just close the window.
    EXPECT_EQ (samplerPanel->getParentComponent(), &shell);
    EXPECT_TRUE (samplerPanel->isVisible());
}

TEST_F (EditorShell, ARollToastQueuedOnTheSoundPageShowsOnceBackOnTheRoll)
{
    auto& roll = editor->getPianoRoll();
    editor->setEditorView (Editor::Page::sound);
    // The roll is hidden, so the toast has to wait until the roll page comes back.
    editor->queueRollToast ("Loaded", "Kit ready");
    EXPECT_FALSE (roll.getToast().isVisible());

    editor->setEditorView (Editor::Page::pianoRoll);
    EXPECT_TRUE (roll.getToast().isVisible());
    EXPECT_EQ (roll.getToast().getTitle(), "Loaded");
    EXPECT_EQ (roll.getToast().getText(), "Kit ready");

    // Hidden by hand, so that if the toast shows after the next round trip, it can only have been
    // queued a second time.
    roll.getToast().hide();
    editor->setEditorView (Editor::Page::sound);
    editor->setEditorView (Editor::Page::pianoRoll);
    EXPECT_FALSE (roll.getToast().isVisible());
}

TEST_F (EditorShell, ViewSwitchTipPointsAtTheSwitchUntilDismissed)
{
    getAppSettings().scale().setUiScalePercent (100);
    editor->setSize (1400, 850);
    auto& tip = child<ViewSwitchTip>();
    const auto& viewSwitch = headerChild<SynthTabButton>();

    ASSERT_TRUE (tip.isVisible());
    // The bubble hangs 2 pixels below the switch with their right edges in line. Its arrow
    // position is in the tip's own coordinates, so the tip's left edge is subtracted from the
    // switch's centre.
    EXPECT_EQ (tip.getY(), viewSwitch.getBottom() + 2);
    EXPECT_EQ (tip.getRight(), viewSwitch.getRight());
    EXPECT_FLOAT_EQ (tip.arrowX, (float) (viewSwitch.getX() + viewSwitch.getWidth() / 2 - tip.getX()));

    // A window too narrow for the bubble keeps it 4 pixels from the left edge
    editor->setSize (300, 500);
    EXPECT_EQ (tip.getX(), 4);

    tip.onDismiss();
    EXPECT_FALSE (tip.isVisible());
    EXPECT_TRUE (getAppSettings().getBool ("viewTipDismissed"));
    // A new layout must not bring a dismissed tip back.
    editor->setSize (1400, 850);
    EXPECT_FALSE (tip.isVisible());
}

TEST_F (EditorShell, ViewSwitchTipStepsAsideForTheLessonsAndALessonThatVisitsTheSoundPageDismissesIt)
{
    getAppSettings().scale().setUiScalePercent (100);
    getAppSettings().setBool ("tutorialSeen", true); // no start-up lesson waits
    editor->setSize (1400, 850);
    auto& lessons = editor->getPianoRoll().getCommands().getLessonOverlay();
    auto& viewSwitch = headerChild<SynthTabButton>();

    // What the window shows: whether its paint writes the tip's words
    const auto tipShows = [this]
    {
        // Paints the editor with all its visible children through a recorder and looks for the
        // tip's words. This tests what is drawn, whichever way the tip is kept off the screen.
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        testsupport::GlyphRecorder recorder (image);
        juce::Graphics g (recorder);
        editor->paintEntireComponent (g, false);
        return recorder.wrote (ViewSwitchTip::getText());
    };
    // The user's press on the page switch
    const auto pressSwitch = [&viewSwitch]
    {
        const auto centre = viewSwitch.getLocalBounds().getCentre().toFloat();
        viewSwitch.mouseDown (testsupport::mouseEventAt (viewSwitch, centre));
        viewSwitch.mouseUp (testsupport::mouseEventAt (viewSwitch, centre));
    };

    // The tick is run by hand so the test need not wait for the real timer.
    editor->runTimerTick();
    ASSERT_TRUE (tipShows());

    // The welcome card, the lesson list and every step of a lesson: no tip over them; it comes back after them
    struct Case
    {
        const char* what;
        std::function<void()> open;
    };

    const Case cases[] = {
        { "the welcome card", [&] { lessons.showTutorialWelcome (false); } },
        { "the lesson list", [&] { lessons.showTutorialLessonList(); } },
        { "a lesson's first step", [&] { lessons.startTutorialChapter (0); } },
    };

    for (const auto& c : cases)
    {
        c.open();
        editor->runTimerTick();
        EXPECT_FALSE (tipShows()) << c.what;

        auto* overlay = lessons.getTutorialOverlay();
        ASSERT_NE (overlay, nullptr) << c.what;

        // Goes on until the overlay has no step or the lesson is done, with six advances at most
        // so the loop must end. The first advance leads to the second step, hence step + 2 in the
        // message.
        for (int step = 0; step < 6 && overlay->getCurrentStep() != nullptr && ! overlay->lessonDone; ++step)
        {
            overlay->advance();
            editor->runTimerTick();
            EXPECT_FALSE (tipShows()) << c.what << ", step " << step + 2;
        }

        // Each case has to close its overlay and get the tip back, or the next one would start
        // with the tip already gone and prove nothing.
        overlay->stop (false);
        editor->runTimerTick();
        EXPECT_TRUE (tipShows()) << "after " << c.what;
    }

    // Without a lesson the Sound page keeps the tip; a lesson that takes the user there dismisses it for good
    pressSwitch();
    pressSwitch();
    ASSERT_FALSE (getAppSettings().getBool ("viewTipDismissed"));
    EXPECT_TRUE (tipShows());

    lessons.startTutorialChapter (0);
    // A single press this time: it lands on the Sound page while the lesson is still running,
    // which is what sets the dismissal.
    pressSwitch();
    EXPECT_TRUE (getAppSettings().getBool ("viewTipDismissed"));
    // Reads the settings file itself, not the values in memory, so the dismissal must already be
    // on disk. A missing entry counts as false and fails.
    EXPECT_TRUE ((bool) juce::JSON::parse (getAppSettings().getSettingsFile()).getProperty ("viewTipDismissed", false))
        << "saved";
    lessons.getTutorialOverlay()->stop (false);
    pressSwitch();
    editor->runTimerTick();
    EXPECT_FALSE (tipShows());
}

TEST_F (EditorShell, ALessonChosenInTheFileMenuClosesTheUserPreferences)
{
    auto& roll = editor->getPianoRoll();
    auto& preferences = roll.getPanels().getPreferences();
    preferences.open();
    // Confirms the preferences really opened; otherwise finding them closed below would say
    // nothing about the menu pick.
    ASSERT_TRUE (preferences.preferencesOpen());

    editor->getMenus().handleFileMenuResult (8850); // the File menu's first lesson

    EXPECT_FALSE (preferences.preferencesOpen());
    auto* overlay = roll.getCommands().getLessonOverlay().getTutorialOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_GE (overlay->currentStep, 0) << "the lesson's first step shows";
    overlay->stop (false);
}

TEST_F (EditorShell, NarrowingTheWindowDropsHeaderElementsInTheirFixedOrder)
{
    getAppSettings().scale().setUiScalePercent (100);
    // The scope has to be switched on for the narrowing to have a scope to drop.
    getAppSettings().setBool ("headerScopeShown", true);
    editor->setTitleMeasurements (300.0f, 200.0f);

    // The first width, going down from 1400, at which each element is given up (without the playlist the
    // status word is already the short one)
    enum Drop
    {
        // The order is the test's expectation, first given up to last. The values also index
        // droppedAt and the dropped array in the loop, so all three must keep the same order.
        undoRedo,
        followReveal,
        longTitle,
        scope,
        status,
        fullPill,
        wordmark,
        count
    };

    std::array<int, count> droppedAt;
    // Zero means not dropped yet, which no real entry can equal because the widths stop at 200.
    droppedAt.fill (0);

    for (int width = 1400; width >= 200; width -= 5)
    {
        editor->setSize (width, 850);
        const auto& layout = editor->getHeader().layout;
        // compactPill is the one flag not negated: it is true when the full pill has been given
        // up, whereas the others are true while their element still shows.
        const bool dropped[] = { ! layout.undoRedoShown, ! layout.followRevealShown, ! layout.longTitle,
                                 ! layout.scopeShown,    ! layout.statusShown,       layout.compactPill,
                                 ! layout.wordmarkShown };

        // Ties the layout's flag to the real button at every width, so the flags cannot drift from
        // what is on screen.
        EXPECT_EQ (headerChild<UndoRedoButton>().isVisible(), layout.undoRedoShown);

        // Keeps only the first, that is the widest, width at which an element is missing, accurate
        // to the 5 pixel step.
        for (int i = 0; i < count; ++i)
            if (dropped[i] && droppedAt[(size_t) i] == 0)
                droppedAt[(size_t) i] = width;
    }

    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_GT (droppedAt[(size_t) i], 0);

        // Equal widths are allowed, since two elements may go within one 5 pixel step: 900 then
        // 900 passes, 900 then 905 fails.
        if (i > 0)
            EXPECT_LE (droppedAt[(size_t) i], droppedAt[(size_t) i - 1]);
    }

    // Everything comes back at full width
    editor->setSize (1400, 850);
    // Checks that narrowing leaves nothing behind: the layout must depend on the present width,
    // not on the widths passed through before.
    const auto& layout = editor->getHeader().layout;
    EXPECT_TRUE (layout.undoRedoShown && layout.followRevealShown && layout.longTitle && layout.scopeShown
                 && layout.statusShown && layout.wordmarkShown);
    EXPECT_FALSE (layout.shortStatus || layout.compactPill);
}
