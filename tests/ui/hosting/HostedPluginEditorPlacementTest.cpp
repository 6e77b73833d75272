// Where the hosted plug-in view puts a plug-in's editor: the docked editor shrunk to fit its free area (and a
// plug-in that refuses it), the per-plug-in view records, and the floating window sized for the editor,
// following its size changes and settling on the screen, with the float log lines it leaves.

#include "ui/hosting/HostedPluginEditor.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/PluginCatalog.h"
#include "support/FakeSynthPlugin.h"
#include "support/GuiTestHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** A plug-in editor: resizable or not, optionally with a smallest size, optionally refusing every size but its
    own (it sets itself back whenever it is resized).
*/
struct StubEditor : juce::AudioProcessorEditor
{
    // The size is set last, so the limits are in place before it. `minW` only reaches the resize
    // limits: `setSize` does not consult them, so an editor with a smallest width can still be set
    // narrower by a direct call.
    StubEditor (FakeSynth& p, int w, int h, bool resizable, int minW = 0, bool refuses = false)
        : juce::AudioProcessorEditor (p)
        , fixed (w, h)
        , refusing (refuses)
    {
        setResizable (resizable, false);

        if (resizable)
            setResizeLimits (minW, 1, 10000, 10000);

        setSize (w, h);
    }

    void resized() override
    {
        // The nested `setSize` calls `resized` once more, but the bounds then equal `fixed`, so
        // the recursion ends after one step. A caller asking for 868x651 finds the editor back at
        // 1200x900 as soon as its own `setSize` returns.
        if (refusing && getLocalBounds().getBottomRight() != fixed)
            setSize (fixed.x, fixed.y);
    }

    juce::Point<int> fixed;
    bool refusing;
};

// Returns the log text written after a length taken earlier with `logLength`. The log is shared by
// the tests, so a check on the whole file could match another test's lines. Both functions count
// characters of the loaded string, not bytes on disk, so the offsets agree. If the log has become
// shorter than the offset, the clamp gives an empty string.
juce::String logSince (juce::int64 offset)
{
    const auto all = getBreadcrumbLogFile().loadFileAsString();
    return all.substring ((int) juce::jmin ((juce::int64) all.length(), offset));
}

juce::int64 logLength() { return getBreadcrumbLogFile().loadFileAsString().length(); }

// The tests that open the floating window skip themselves without a display. The docked tests need
// no such guard.
bool hasDisplay() { return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty(); }

// Common ground for the tests: a view of 1000x700 with hosting switched on and a clock that stands
// still until a test moves it. `processor` is declared before `view` so that it is destroyed after
// it, because the editors held by the view refer to the processor.
struct Placement : ::testing::Test
{
    FakeSynth processor;
    HostedPluginEditor view;
    // Milliseconds. Time limits such as the 800 ms answer window and the 2 s pause are crossed by
    // adding to this, never by waiting.
    juce::int64 clock = 1'000'000;

    void SetUp() override
    {
        auto& settings = getAppSettings();
        settings.setInt ("pluginHostingMode", 1, false);
        settings.setBool ("synthOpensDetached", false, false);
        settings.setBool ("useSoftwareRenderer", false, false);
        // An empty object drops the per-plug-in records left by an earlier test. Most tests use
        // the same name, "Stub Synth", and would otherwise start from a remembered size or
        // detached state.
        settings.setValue ("synthViews", juce::var (new juce::DynamicObject()), false);
        // The lambda reads the fixture's `clock` on each call, so a change to it takes effect at
        // once.
        view.getPlacement().clock = [this] { return clock; };
        view.setSize (1000, 700);
    }

    void TearDown() override
    {
        view.closeFloatWindow();
        view.clearPluginEditor();
        getAppSettings().setInt ("pluginHostingMode", 0, false);
    }

    // Builds an editor and hands its ownership to the view. The returned reference is only good
    // while the view holds that editor, so don't use it after `clearPluginEditor` or another
    // `adopt`.
    StubEditor& adopt (int w, int h, bool resizable, const juce::String& name = "Stub Synth", int minW = 0,
                       bool refuses = false)
    {
        auto editor = std::make_unique<StubEditor> (processor, w, h, resizable, minW, refuses);
        auto& ref = *editor;
        view.setPluginEditor (std::move (editor), name);
        return ref;
    }
};
} // namespace

TEST_F (Placement, TheDockFitShrinksAResizableEditorToTheFreeAreaInItsOwnProportions)
{
    struct Case
    {
        int viewW, viewH, editorW, editorH;
        bool resizable;
        int minW;
        int wantW, wantH;
        bool stillPending;
    };

    // k = min (1, (A - 22) / w, (B - 49) / h); an area below 222 x 199 waits; a smallest size wins over the fit
    const Case cases[] = {
        { 1000, 700, 1200, 900, true, 0, 868, 651, false },   { 1000, 700, 400, 300, true, 0, 400, 300, false },
        { 1000, 700, 1200, 900, false, 0, 1200, 900, false }, { 1000, 700, 1200, 900, true, 900, 1200, 900, false },
        { 221, 700, 1200, 900, true, 0, 1200, 900, true },    { 1000, 198, 1200, 900, true, 0, 1200, 900, true },
    };

    // Row one: (1000 - 22) / 1200 = 0.815 and (700 - 49) / 900 = 0.723, so the height decides and
    // the result is 868x651. Row four has the same fit, but 868 is below its smallest width of
    // 900, so the editor stays at 1200x900 with nothing pending. The last two rows are one pixel
    // short of 222 wide and 199 high, so the fit stays pending.
    for (const auto& c : cases)
    {
        view.setSize (c.viewW, c.viewH);
        auto& editor = adopt (c.editorW, c.editorH, c.resizable, "Stub Synth", c.minW);
        view.placementTick();
        EXPECT_EQ (editor.getWidth(), c.wantW) << c.viewW << "x" << c.viewH << " " << c.editorW;
        EXPECT_EQ (editor.getHeight(), c.wantH) << c.viewW << "x" << c.viewH << " " << c.editorW;
        EXPECT_EQ (view.getPlacement().fitPending, c.stillPending) << c.viewW << "x" << c.viewH;
        view.clearPluginEditor();
    }

    // A postponed fit runs once the area has grown
    view.setSize (221, 700);
    auto& editor = adopt (1200, 900, true);
    view.placementTick();
    view.setSize (1000, 700);
    view.placementTick();
    // The difference of the two corners is the size alone, wherever the view has placed the
    // editor.
    EXPECT_EQ (editor.getBounds().getBottomRight() - editor.getPosition(), juce::Point<int> (868, 651));
}

TEST_F (Placement, APluginThatRefusesTheFitKeepsItsSizeAndLeavesOneLine)
{
    const auto start = logLength();
    auto& refusing = adopt (1200, 900, true, "Stubborn Synth", 0, true);
    view.placementTick();
    EXPECT_EQ (refusing.getWidth(), 1200);
    EXPECT_TRUE (logSince (start).contains ("  [host] dock fit: Stubborn Synth refused 868x651"));
    view.clearPluginEditor();

    // An answer within 800 ms that overflows is undone once; later sizes are the plug-in's own and remembered
    auto& editor = adopt (1200, 900, true, "Answering Synth");
    view.placementTick();
    // The steps below depend on this fit having happened: it starts the 800 ms window, and
    // 1200x900 is the size held before it.
    ASSERT_EQ (editor.getWidth(), 868);
    clock += 100;
    // 100 ms after the fit, and larger than the free 978x651, so it counts as an overflowing
    // answer. The view reacts inside `setSize`, with no tick needed.
    editor.setSize (1300, 950);
    EXPECT_EQ (editor.getWidth(), 1200);
    EXPECT_TRUE (logSince (start).contains ("dock fit: plugin answered 1300x950 - restored 1200x900"));
    editor.setSize (1250, 950);
    EXPECT_EQ (editor.getWidth(), 1250) << "only once per fit";

    // Now 1000 ms after the fit, past the answer window, so 700x500 is taken as the plug-in's own
    // choice.
    clock += 900;
    editor.setSize (700, 500);
    auto* record = getAppSettings().getSynthViewRecord ("Answering Synth", false).getDynamicObject();
    ASSERT_NE (record, nullptr);
    EXPECT_EQ ((int) record->getProperty ("w"), 700);
    EXPECT_EQ ((int) record->getProperty ("h"), 500);
    EXPECT_EQ (view.getPlacement().naturalSize, juce::Rectangle<int> (700, 500));
}

TEST_F (Placement, AResizableEditorComesBackAtItsRememberedSize)
{
    auto& settings = getAppSettings();
    settings.setSynthViewValue ("Stub Synth", "w", 640, false);
    settings.setSynthViewValue ("Stub Synth", "h", 480, false);

    // 640x480 fits the free 978x651, so the dock fit has no reason to shrink it and the remembered
    // size shows unchanged.
    auto& editor = adopt (300, 200, true);
    view.placementTick();
    EXPECT_EQ (editor.getWidth(), 640);
    EXPECT_EQ (editor.getHeight(), 480);
    view.clearPluginEditor();

    // A fixed editor keeps its own size whatever the record says
    auto& fixed = adopt (300, 200, false);
    view.placementTick();
    EXPECT_EQ (fixed.getWidth(), 300);
}

TEST_F (Placement, DetachingSizesTheWindowForTheEditorAndRemembersTheStatePerPlugin)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for the floating window";

    const auto start = logLength();
    auto& settings = getAppSettings();

    for (const int percent : { 100, 150 })
    {
        settings.scale().setUiScalePercent (percent);
        // At 100 percent the editor's 300 beats the smallest width of 220, and the toolbar adds 32
        // to the height. At 150 percent the smallest width becomes 330 and wins, and the toolbar
        // takes 48. The editor's own 200 height is not scaled.
        const float s = (float) settings.scale().getUiScalePercent() / 100.0f;
        adopt (300, 200, false);
        view.setEditorDetached (true);
        ASSERT_NE (view.getFloatWindow(), nullptr);
        // Settled at once: the frame, the toolbar and the editor, never narrower than the smallest width
        const auto border = view.getFloatWindow()->getContentComponentBorder();
        EXPECT_EQ (view.getFloatWindow()->getWidth(),
                   border.getLeftAndRight() + juce::jmax (300, juce::roundToInt (220.0f * s)))
            << percent;
        EXPECT_EQ (view.getFloatWindow()->getHeight(), border.getTopAndBottom() + 200 + juce::roundToInt (32.0f * s))
            << percent;
        EXPECT_TRUE (settings.shouldSynthOpenDetached ("Stub Synth"));
        EXPECT_TRUE (settings.getBool ("synthOpensDetached"));

        view.setEditorDetached (false);
        EXPECT_FALSE (settings.shouldSynthOpenDetached ("Stub Synth"));
        view.clearPluginEditor();
    }

    // `SetUp` does not reset the scale, so it is put back here for the tests that follow.
    settings.scale().setUiScalePercent (100);
    const auto lines = logSince (start);
    EXPECT_TRUE (lines.contains ("[host] detach: float window shown, peer=yes"));
    EXPECT_TRUE (lines.contains ("detach: editor hosted 300x200, editor peer=no (child), showing=yes, resizable=no"));
    EXPECT_TRUE (lines.contains ("redock: docked editor 300x200 (the plugin's own current size"));
}

TEST_F (Placement, TheFloatingWindowOpensWhereItWasLastClosed)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for the floating window";

    adopt (500, 400, true);
    view.setEditorDetached (true);
    auto* window = view.getFloatWindow();
    ASSERT_NE (window, nullptr);
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ (window->getBounds().getCentre(), area.getCentre()) << "centred the first time";

    window->setTopLeftPosition (area.getX() + 40, area.getY() + 30);
    // A copy of the bounds, since the window is closed by redocking. The new window is fetched
    // again below instead of going through `window`.
    const auto moved = window->getBounds();
    view.setEditorDetached (false);
    view.setEditorDetached (true);
    ASSERT_NE (view.getFloatWindow(), nullptr);
    EXPECT_EQ (view.getFloatWindow()->getPosition(), moved.getPosition());

    // A saved place off the screen is pulled back inside it
    view.setEditorDetached (false);
    // Set after redocking, so that the redock does not replace it with the window's real place.
    // Only 10 pixels each way would be on the screen.
    view.getPlacement().savedWindowBounds = moved.withPosition (area.getRight() - 10, area.getBottom() - 10);
    view.setEditorDetached (true);
    EXPECT_TRUE (area.contains (view.getFloatWindow()->getBounds()));
}

TEST_F (Placement, TheFloatingWindowFollowsTheEditorAndPausesWhenTheyKeepDisagreeing)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for the floating window";

    auto& editor = adopt (500, 400, true);
    view.setEditorDetached (true);
    auto* window = view.getFloatWindow();
    ASSERT_NE (window, nullptr);
    view.placementTick();
    // What the window adds around the editor: frame at the sides, frame and toolbar in the height.
    // These stay constant while the window follows.
    const int side = window->getWidth() - 500, bar = window->getHeight() - 400;

    // The window follows the editor's own size change by as much
    const auto start = logLength();
    editor.setSize (600, 450);
    EXPECT_EQ (window->getWidth(), 600 + side);
    EXPECT_EQ (window->getHeight(), 450 + bar);

    // A storm: the 21st follow in the second pauses following for 2 s, with one line
    int followed = 0;

    // The clock stands still, so every change falls in the same second. The widths alternate so
    // that each step is a real change. The follow to 600x450 was the first, steps 0 to 18 use up
    // the other 19, and from step 19 the window stays put.
    for (int i = 0; i < 24; ++i)
    {
        const int before = window->getWidth();
        editor.setSize (i % 2 == 0 ? 700 : 600, 450);
        followed += window->getWidth() != before ? 1 : 0;
    }

    EXPECT_EQ (followed, 19) << "one of the twenty follows in this second was spent above";
    const auto lines = logSince (start);
    EXPECT_EQ (lines.indexOf ("float hug STORM: more than 20 window follows in a second"),
               lines.lastIndexOf ("float hug STORM"));

    // Twelve float lines per detach: the 13th budgeted line is not written
    int hugLines = 0;

    // The colon keeps the "float hug STORM" line out of this count.
    for (const auto& line : juce::StringArray::fromLines (lines))
        hugLines += line.contains ("float hug: ") ? 1 : 0;

    EXPECT_EQ (hugLines, 12);
    EXPECT_TRUE (lines.contains ("float: breadcrumb budget for this detach spent"));

    clock += 2001;
    // The window stopped at 700 plus the frame while the editor went on to 600. Expecting 640 plus
    // the frame shows that the width is taken from the editor's current size, not by adding the
    // change of 40.
    editor.setSize (640, 450);
    EXPECT_EQ (window->getWidth(), 640 + side) << "following again after the pause";
}

TEST_F (Placement, AnEditorTooBigForTheScreenIsAskedToShrinkThenTheWindowSettles)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display for the floating window";

    auto& editor = adopt (5000, 4000, true);
    view.placementTick(); // the dock fit
    // Undoes the dock fit, so the editor is far larger than the screen when it is detached.
    editor.setSize (5000, 4000);
    view.setEditorDetached (true);
    auto* window = view.getFloatWindow();
    ASSERT_NE (window, nullptr);
    const auto area =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds())->userArea;

    // The first tick asks the editor to shrink, and the second one below ends the settling.
    view.placementTick();
    EXPECT_LE (editor.getWidth(), area.getWidth());
    EXPECT_LE (editor.getHeight() + getFloatToolbarHeight(), area.getHeight());
    EXPECT_GE (editor.getWidth(), 200);

    view.placementTick();
    EXPECT_FALSE (view.getPlacement().floatSettlePending);
    // Moving the bounds to the area's corner makes this a check of size only, not of where the
    // window stands.
    EXPECT_TRUE (area.contains (window->getBounds().withZeroOrigin() + area.getPosition()));
}

TEST_F (Placement, LettingTheEditorGoFillsTheEmptyBrowserFromTheCatalogue)
{
    PluginCatalog catalog;
    PluginListEntry entry;
    entry.name = "Qz Listed";
    entry.path = juce::File ("/nonexistent/Qz Listed.vst3");
    entry.tier = PluginListEntry::unknown;
    catalog.deliverEntries ({ entry });
    view.setCatalog (&catalog);

    // Detaches the catalogue from the view on every way out of the test, including a failed
    // `ASSERT_TRUE`. Being declared after `catalog`, it is destroyed first, so the fixture's
    // longer-lived view is not left pointing at a dead catalogue when `TearDown` runs.
    struct Forget
    {
        HostedPluginEditor& view;
        ~Forget() { view.setCatalog (nullptr); }
    } forget { view };

    // Setting the catalogue does not fill the list by itself, so the entry counted below comes
    // from letting the editor go.
    ASSERT_TRUE (view.getBrowser().unknownColumn.list.entries.isEmpty());
    adopt (300, 200, false); // adopting lets the (absent) editor before it go first
    EXPECT_EQ (view.getBrowser().unknownColumn.list.entries.size(), 1);
    EXPECT_FALSE (view.getScanStatus().isQuickScanRunning()) << "the catalogue had entries: no scan";
}
