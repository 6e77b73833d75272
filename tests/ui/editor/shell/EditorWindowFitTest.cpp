/*
 * Checks how the editor's window gets its size: resize limits, fitting to a display, to a docked
 * plug-in editor or to the host's visible area, window drags and full screen. The rule tests feed
 * plain rectangles and numbers to static functions, and the host tests drive a small state machine
 * with made-up times. The remaining tests repeat these paths on a real editor or desktop window.
 * There, work that was posted or left to a timer runs only while the message loop is pumped, so
 * the order of acting, pumping and checking matters.
 */
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/platform/HostVisibleArea.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/sides/EditorSide.h"

#include <optional>

namespace
{
using Fit = EditorWindowFit;
using FitRect = juce::Rectangle<int>;
using FitPoint = juce::Point<int>;

// Runs the message loop in slices of 5 ms until the time is up. The tests hold the message thread,
// so posted jobs and timer callbacks get their turn only in here.
void pumpFitMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}
} // namespace

//==============================================================================
TEST (EditorWindowFitRules, TheLimitsFollowTheScaleTheReferenceDisplayTheDisplaysAndTheWish)
{
    // Maxima are the largest of a floor of 2000 x 1200, the displays' union plus 64 and the wish
    // plus 200. For 3840 wide displays that is 3904; for one of 1920 the sum is 1984 and the floor
    // of 2000 wins.
    const struct
    {
        const char* name;
        float scale;
        // The maxima follow the second rectangle: two displays side by side give 3904 although the
        // reference display is only 1920 wide.
        FitRect reference, displays;
        // Zero means no wish. A wish of 2500 gives 2500 + 200 = 2700, unless the displays already
        // allow more, as 3000 + 64 = 3064 does.
        int wantedW, wantedH;
        // Minima start at 600 x 400 times the scale and give way to a small display: 500 x 300
        // leaves 500 x 260, the height losing another 40. They stop at 320 x 240, yet a display
        // only 200 wide is disregarded and the scaled 900 x 600 stands.
        int minW, minH, maxW, maxH;
    } rows[] = {
        { "one full-HD display", 1.0f, { 0, 0, 1920, 1040 }, { 0, 0, 1920, 1080 }, 0, 0, 600, 400, 2000, 1200 },
        { "a wish of 2500 wide", 1.0f, { 0, 0, 1920, 1040 }, { 0, 0, 1920, 1080 }, 2500, 0, 600, 400, 2700, 1200 },
        { "a wish narrower than the displays",
          1.0f,
          { 0, 0, 1920, 1040 },
          { 0, 0, 3000, 1080 },
          2500,
          1100,
          600,
          400,
          3064,
          1300 },
        { "two displays side by side", 1.0f, { 0, 0, 1920, 1040 }, { 0, 0, 3840, 1080 }, 0, 0, 600, 400, 3904, 1200 },
        { "a tiny display leaves 600 s x 400 s",
          1.5f,
          { 0, 0, 200, 900 },
          { 0, 0, 200, 900 },
          0,
          0,
          900,
          600,
          2000,
          1200 },
        { "a small display bounds the minima",
          1.0f,
          { 0, 0, 500, 300 },
          { 0, 0, 500, 300 },
          0,
          0,
          500,
          260,
          2000,
          1200 },
        { "minima never below 320 x 240", 1.0f, { 0, 0, 250, 250 }, { 0, 0, 250, 250 }, 0, 0, 320, 240, 2000, 1200 },
        { "no displays", 1.0f, {}, {}, 0, 0, 600, 400, 2000, 1200 },
    };

    for (const auto& r : rows)
    {
        const auto limits = Fit::computeResizeLimits (r.scale, r.reference, r.displays, r.wantedW, r.wantedH);
        EXPECT_EQ (limits.minWidth, r.minW) << r.name;
        EXPECT_EQ (limits.minHeight, r.minH) << r.name;
        EXPECT_EQ (limits.maxWidth, r.maxW) << r.name;
        EXPECT_EQ (limits.maxHeight, r.maxH) << r.name;
    }
}

TEST (EditorWindowFitRules, TheUnionOfDisplaysLeavesOutEmptyOnesAndGivesTheLargestEditorSize)
{
    EXPECT_EQ (Fit::unionOfDisplayAreas ({ FitRect (0, 0, 1920, 1080), FitRect (1920, 0, 1920, 1080) }),
               FitRect (0, 0, 3840, 1080));
    // The second area has no width. Counting it would stretch the union out to 5000, so it must be
    // skipped.
    EXPECT_EQ (Fit::unionOfDisplayAreas ({ FitRect (0, 0, 1920, 1080), FitRect (5000, 5000, 0, 100) }),
               FitRect (0, 0, 1920, 1080));
    EXPECT_TRUE (Fit::unionOfDisplayAreas ({}).isEmpty());
    EXPECT_EQ (Fit::getMaxEditorWidth (FitRect (0, 0, 3840, 1080)), 3904);
    // 1080 + 64 = 1144 is under the floor of 1200, so the floor is the answer; 1600 + 64 = 1664
    // further down exceeds it.
    EXPECT_EQ (Fit::getMaxEditorHeight (FitRect (0, 0, 3840, 1080)), 1200);
    EXPECT_EQ (Fit::getMaxEditorWidth (FitRect()), 2000);
    EXPECT_EQ (Fit::getMaxEditorHeight (FitRect (0, 0, 1000, 1600)), 1664);
}

TEST (EditorWindowFitRules, TheFitsAfterAttachingKeepTheWindowOnItsDisplayWithAnEightPixelMargin)
{
    const FitRect display (0, 0, 1920, 1040);
    // The room is the display's right edge less the window's left and the margin: 1920 - 100 - 8 =
    // 1812. With 1212 on the left 700 remain, which beats the minimum of 800; with 1712 only 200
    // remain and the hard floor of 320 applies.
    const struct
    {
        const char* name;
        int left, wanted, minWidth, expected;
    } rows[] = {
        { "a 2000 wish from x 100", 100, 2000, 800, 1812 },
        { "700 available wins over an 800 minimum", 1212, 2000, 800, 700 },
        { "200 available gives 320", 1712, 600, 400, 320 },
        { "a wish that fits stays", 100, 1400, 800, 1400 },
    };

    for (const auto& r : rows)
    {
        // Both values are changed in place by the call, so every row starts from fresh ones. The
        // height has 1040 - 8 = 1032 available and must come back as 850.
        int width = r.wanted, height = 850;
        clampSizeToArea (display, { r.left, 0 }, width, height, r.minWidth, 400, 8);
        EXPECT_EQ (width, r.expected) << r.name;
        EXPECT_EQ (height, 850) << r.name;
    }
}

TEST (EditorWindowFitRules, TheWindowFitsAroundTheDockedPluginEditor)
{
    const struct
    {
        const char* name;
        // A large size is divided by the display scale, 2800 x 1800 becoming 1400 x 900. A size of
        // 1000 x 700 is taken as it is, since halving it would make the window far too small.
        FitPoint plugin;
        // The display scale acts on the plug-in's size, the UI scale on the lower bound: at 1.5
        // the window is at least 900 x 1.5 = 1350 by 400 x 1.5 = 600.
        float displayScale, uiScale;
        // In the rows that no bound holds the margin is 28, and it adds 54 to the width and 81 to
        // the height.
        int margin;
        FitRect userArea;
        FitPoint expected;
    } rows[] = {
        // The editor is 1400 x 850 with a 1400 x 802 view: the rest of the window is 0 x 48
        { "2800 x 1800 on a display at scale 2 counts as 1400 x 900",
          { 2800, 1800 },
          2.0f,
          1.0f,
          28,
          { 0, 0, 3840, 2160 },
          { 1400 + 54, 900 + 48 + 81 } },
        { "2000 x 1200 at scale 2 counts as 1000 x 600",
          { 2000, 1200 },
          2.0f,
          1.0f,
          28,
          { 0, 0, 3840, 2160 },
          { 1000 + 54, 600 + 48 + 81 } },
        { "small editors keep their size at scale 2",
          { 1000, 700 },
          2.0f,
          1.0f,
          28,
          { 0, 0, 3840, 2160 },
          { 1000 + 54, 700 + 48 + 81 } },
        { "at least 900 s x 400 s", { 100, 100 }, 1.0f, 1.5f, 42, { 0, 0, 3840, 2160 }, { 1350, 600 } },
        { "at most the user area", { 3000, 2000 }, 1.0f, 1.0f, 28, { 0, 0, 1920, 1040 }, { 1920, 1040 } },
    };

    for (const auto& r : rows)
    {
        Fit::PluginViewFitInput in;
        in.pluginSize = r.plugin;
        // The difference between editor and view is what the window needs besides the plug-in:
        // 1400 - 1400 = 0 across and 850 - 802 = 48 down.
        in.editorSize = { 1400, 850 };
        in.viewSize = { 1400, 802 };
        in.displayScale = r.displayScale;
        in.uiScale = r.uiScale;
        in.margin = r.margin;
        in.userArea = r.userArea;
        EXPECT_EQ (Fit::computePluginViewFit (in), r.expected) << r.name;
    }
}

TEST (EditorWindowFitRules, LeavingFullScreenRestoresTheSavedBoundsOrCentresTheDefault)
{
    const FitRect area (0, 0, 1920, 1040); // a 1920 x 1080 display with its task bar

    // The default of 1280 x 860 is centred: (1920 - 1280) / 2 = 320 and (1040 - 860) / 2 = 90.
    // Saved bounds that fit keep their size and are only moved, so 800 x 600 at 1500, 700 goes to
    // 1920 - 800 = 1120 and 1040 - 600 = 440.
    const struct
    {
        const char* name;
        FitRect saved, expected;
    } rows[] = {
        { "no saved bounds", {}, { 320, 90, 1280, 860 } },
        { "saved 1910 x 1000 are used", { 4, 6, 1910, 1000 }, { 4, 6, 1910, 1000 } },
        { "saved 1915 x 1000 are too large", { 0, 0, 1915, 1000 }, { 320, 90, 1280, 860 } },
        { "saved bounds past the right edge come back", { 1500, 700, 800, 600 }, { 1120, 440, 800, 600 } },
        { "saved bounds left of the area start at its edge", { -300, -20, 800, 600 }, { 0, 0, 800, 600 } },
    };

    for (const auto& r : rows)
        EXPECT_EQ (Fit::boundsAfterFullScreen (r.saved, area), r.expected) << r.name;

    // The default does not fit here, so it shrinks to leave 60 on each side: 1000 - 120 = 880 and
    // 700 - 120 = 580, offset from the area's own corner.
    EXPECT_EQ (Fit::boundsAfterFullScreen ({}, FitRect (100, 50, 1000, 700)), FitRect (100 + 60, 50 + 60, 880, 580));
    EXPECT_TRUE (Fit::isShrunkFromFullScreen (FitRect (0, 0, 1600, 900), FitRect (0, 0, 1920, 1080)));
    // One short side is enough: the width covers the display, but the height lacks 80.
    EXPECT_TRUE (Fit::isShrunkFromFullScreen (FitRect (0, 0, 1922, 1000), FitRect (0, 0, 1920, 1080)));
    // These are the bounds full screen itself sets, the display grown by one pixel all round, so
    // they must not count as shrunk.
    EXPECT_FALSE (Fit::isShrunkFromFullScreen (FitRect (-1, -1, 1922, 1082), FitRect (0, 0, 1920, 1080)));
    // A side that lacks 39 pixels still passes as full screen.
    EXPECT_FALSE (Fit::isShrunkFromFullScreen (FitRect (0, 0, 1881, 1041), FitRect (0, 0, 1920, 1080)));
}

//==============================================================================
namespace
{
/** A host that shows 500 x 300 of an 800 x 600 editor whose parent is as large as the editor. */
Fit::HostFitCheck hostFitReading (juce::uint32 now, bool mouseDown = false)
{
    Fit::HostFitCheck in;
    in.nowMs = now;
    in.mouseDown = mouseDown;
    // The parent is as large as the editor, so only the visible area tells that something is cut
    // off.
    in.parentArea = { 0, 0, 800, 600 };
    in.visibleArea = { 0, 0, 500, 300 };
    in.editorSize = { 800, 600 };
    // Larger than the area shown, so a fit to 500 wide is possible only if the minimum is lowered
    // too.
    in.minimumSize = FitPoint (600, 400);
    return in;
}

Fit::HostFit hostFitOpenedAtZero()
{
    Fit::HostFit fit;
    // The fit is off by default and has to be switched on.
    fit.hostFitEnabled = true;
    // Opening at 0 makes the times passed to the checks equal to the milliseconds since opening.
    fit.openedMs = 0;
    return fit;
}
} // namespace

TEST (EditorWindowFitHost, TwoChecksHalfASecondApartShrinkTheEditorOnceToTheShownArea)
{
    auto fit = hostFitOpenedAtZero();

    EXPECT_FALSE (fit.check (hostFitReading (1000)).has_value()); // too early after opening
    EXPECT_FALSE (fit.check (hostFitReading (2500)).has_value()); // the first miss
    // This check must not move the time of the last one. If it did, the check at 3000 would come
    // only 100 ms later and be turned away as well.
    EXPECT_FALSE (fit.check (hostFitReading (2900)).has_value()); // under 500 ms since the last check
    const auto resize = fit.check (hostFitReading (3000));
    ASSERT_TRUE (resize.has_value());
    EXPECT_EQ (resize->size, FitPoint (500, 320)); // the height raised to its 320 minimum
    // The old minimum of 600 x 400 would forbid the new size, so the fit hands back a lower one
    // along with it.
    ASSERT_TRUE (resize->newMinimum.has_value());
    EXPECT_EQ (*resize->newMinimum, FitPoint (500, 320));
    // The log holds the size after the height was raised, 320, and not the 300 that the host
    // shows.
    EXPECT_EQ (fit.hostFitLog, "fit 800x600 -> view 500x320; ");
    EXPECT_TRUE (fit.hostFitDone);

    // Once only
    EXPECT_FALSE (fit.check (hostFitReading (4000)).has_value());
    EXPECT_FALSE (fit.check (hostFitReading (5000)).has_value());
}

TEST (EditorWindowFitHost, AHeldButtonASmallExcessAndASmallParentStopTheFit)
{
    {
        auto fit = hostFitOpenedAtZero();
        EXPECT_FALSE (fit.check (hostFitReading (2500)).has_value());
        // The button clears the miss from 2500, so 3500 counts as the first again and only 4000
        // brings the resize.
        EXPECT_FALSE (fit.check (hostFitReading (3000, true)).has_value()); // the count starts again
        EXPECT_FALSE (fit.check (hostFitReading (3500)).has_value());
        EXPECT_TRUE (fit.check (hostFitReading (4000)).has_value());
    }
    {
        auto fit = hostFitOpenedAtZero();
        auto in = hostFitReading (2500);
        in.visibleArea = { 0, 0, 798, 598 }; // only 2 pixels larger either way

        // Eleven checks, each far enough from the last to count, where two real misses would
        // already have caused a resize.
        for (juce::uint32 t = 2500; t < 8000; t += 500)
        {
            in.nowMs = t;
            EXPECT_FALSE (fit.check (in).has_value()) << t;
        }

        EXPECT_TRUE (fit.hostFitLog.isEmpty());
    }
    {
        auto fit = hostFitOpenedAtZero();
        auto in = hostFitReading (2500);
        // A parent under 100 pixels wide is not taken as a real host view. The visible area is
        // still too small here, but no miss is counted.
        in.parentArea = { 0, 0, 99, 600 };
        EXPECT_FALSE (fit.check (in).has_value());
        in.nowMs = 3000;
        EXPECT_FALSE (fit.check (in).has_value());
        EXPECT_EQ (fit.fitMisses, 0);
    }
    {
        Fit::HostFit off; // not enabled: no check at all
        EXPECT_FALSE (off.check (hostFitReading (2500)).has_value());
        EXPECT_FALSE (off.check (hostFitReading (3000)).has_value());
        // The time is still 0, so a disabled fit returns before it records anything.
        EXPECT_EQ (off.lastFitCheckMs, 0u);
    }
}

TEST (EditorWindowFitHost, AHostThatShowedTheWholeEditorIsNotFollowedThroughItsOwnResizes)
{
    auto fit = hostFitOpenedAtZero();
    auto in = hostFitReading (2500);
    // Seeing the whole editor once settles the matter: this host can show it, so later shortfalls
    // are put down to its own resizing.
    in.visibleArea = { 0, 0, 800, 600 }; // the host's window holds the whole editor
    EXPECT_FALSE (fit.check (in).has_value());

    // The host's window resized: for a while it shows less than the editor it has resized already
    for (juce::uint32 t = 3000; t < 6000; t += 500)
        EXPECT_FALSE (fit.check (hostFitReading (t)).has_value()) << t;

    EXPECT_TRUE (fit.hostFitLog.isEmpty());
}

TEST (EditorWindowFitHost, WithoutAShownAreaTheParentDecidesAndMinimaBelowTheViewStay)
{
    auto fit = hostFitOpenedAtZero();
    auto in = hostFitReading (2500);
    // An empty visible area means that it is not known, and the parent's 700 x 500 is used in its
    // place.
    in.visibleArea = {};
    in.parentArea = { 0, 0, 700, 500 };
    in.minimumSize = FitPoint (320, 240);
    EXPECT_FALSE (fit.check (in).has_value());
    in.nowMs = 3000;
    const auto resize = fit.check (in);
    ASSERT_TRUE (resize.has_value());
    EXPECT_EQ (resize->size, FitPoint (700, 500));
    // The minimum of 320 x 240 already admits 700 x 500, so there is nothing to lower and no new
    // minimum is returned.
    EXPECT_FALSE (resize->newMinimum.has_value());
}

TEST (EditorWindowFitHost, TheShownAreaComesFromTheParentWindowAndTheWindowsScale)
{
    // The visible part is the parent's size less the offset, 500 - 100 = 400, turned into
    // component units. A window of 1600 for a component of 800 has a ratio of 2, so a parent of
    // 1000 shows 500. Results that cannot be relied on come back empty: a ratio of 8, a component
    // 40 wide, or 849 - 800 = 49 pixels shown.
    const struct
    {
        const char* name;
        FitPoint component, parentClient, offset, windowClient;
        FitRect expected;
    } rows[] = {
        { "the parent shows 500 x 300", { 800, 600 }, { 500, 300 }, { 0, 0 }, { 800, 600 }, { 0, 0, 500, 300 } },
        { "an offset in the parent", { 800, 600 }, { 500, 300 }, { 100, 50 }, { 800, 600 }, { 0, 0, 400, 250 } },
        { "a window at twice the component's scale",
          { 800, 600 },
          { 1000, 600 },
          { 0, 0 },
          { 1600, 1200 },
          { 0, 0, 500, 300 } },
        { "a ratio of 8 is out of range", { 100, 100 }, { 900, 900 }, { 0, 0 }, { 800, 800 }, {} },
        { "a component under 50 pixels", { 40, 600 }, { 500, 300 }, { 0, 0 }, { 40, 600 }, {} },
        { "under 50 pixels shown", { 800, 600 }, { 849, 300 }, { 800, 0 }, { 800, 600 }, {} },
    };

    for (const auto& r : rows)
        EXPECT_EQ (velmora::ui::platform::visibleAreaInParent (r.component, r.parentClient, r.offset, r.windowClient),
                   r.expected)
            << r.name;
}

//==============================================================================
namespace
{
struct EditorWindowFitInEditor : editortest::EditorFixture
{
    // Reaches the fit through the editor, so it must not be called once a test has deleted the
    // editor.
    EditorWindowFit& fit() { return editor->getWindowFrame().getFit(); }
};
} // namespace

TEST_F (EditorWindowFitInEditor, InsideAHostFullScreenDoesNothingAndF11IsStillTaken)
{
    const auto before = editor->getBounds();
    // The fixture's editor has no window of its own to enlarge, so the toggle must leave
    // everything as it was.
    fit().toggleFullscreen();
    EXPECT_FALSE (fit().isFullscreen());
    // The key counts as handled although nothing changes.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::F11Key)));
    EXPECT_FALSE (fit().isFullscreen());
    EXPECT_EQ (editor->getBounds(), before);

    // Escape outside full screen is left to the rest of the window
    EXPECT_FALSE (fit().isFullscreen());
}

TEST_F (EditorWindowFitInEditor, TheMarginFollowsTheUiScaleAndTheLimitsAdmitAWish)
{
    // The margin grows with the scale, 28 x 1.5 = 42, but does not shrink below 28: at 75 % it
    // would otherwise be 21.
    for (const auto& [percent, margin] : { std::pair { 100, 28 }, std::pair { 150, 42 }, std::pair { 75, 28 } })
    {
        getAppSettings().scale().setUiScalePercent (percent);
        editor->getWindowFrame().refreshUiScale();
        EXPECT_EQ (fit().hostedViewMargin(), margin) << percent;
    }

    getAppSettings().scale().setUiScalePercent (100);
    editor->getWindowFrame().refreshUiScale();

    // The wish adds 200 on each side, giving 3200 x 2200. The maxima are compared with at least,
    // since the displays of the machine running the test may allow more.
    fit().updateResizeLimits (3000, 2000);
    ASSERT_NE (editor->getConstrainer(), nullptr);
    EXPECT_GE (editor->getConstrainer()->getMaximumWidth(), 3200);
    EXPECT_GE (editor->getConstrainer()->getMaximumHeight(), 2200);
    EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), 600);
}

TEST_F (EditorWindowFitInEditor, WithoutADockedPluginEditorTheFitAroundItChangesNothing)
{
    getAppSettings().scale().setUiScalePercent (100);
    editor->getWindowFrame().refreshUiScale();
    editor->setSize (1100, 700);
    // No plug-in editor is docked yet, so the call must return without touching the size.
    fit().fitToPluginView();
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 700);

    // A docked plug-in editor of 1000 x 700 in a view 48 pixels lower than the window
    fit().findDockedPlugin = []
    {
        return std::optional<EditorWindowFit::DockedPlugin> (
            EditorWindowFit::DockedPlugin { { 1000, 700 }, { 1100, 652 } });
    };
    fit().fitToPluginView();
    EXPECT_EQ (editor->getWidth(), 1054);
    EXPECT_EQ (editor->getHeight(), 700 + 48 + 81);
}

TEST_F (EditorWindowFitInEditor, WithADockedPluginEditorDragsAreThrottledAndTheLastSizeIsApplied)
{
    pumpFitMessagesFor (50); // the fit after opening has run
    getAppSettings().scale().setUiScalePercent (100);
    editor->getWindowFrame().refreshUiScale();
    editor->setSize (1000, 700);
    auto& frame = editor->getWindowFrame();
    // Makes the drag behave as if a plug-in editor were docked, which turns on the throttling.
    frame.hasDockedPluginEditor = [] { return true; };

    // The first event resizes at once; one that follows within 25 ms waits for the flush (on a loaded machine the
    // second may come later and resize at once too)
    frame.beginWindowDrag();
    // The offset counts from the start of the drag and not from the last event: 10 and then 20
    // lead to 1020, not 1030.
    frame.dragWindowBy (10, 0);
    EXPECT_EQ (editor->getWidth(), 1010);
    frame.dragWindowBy (20, 0);
    // The pending flag tells which of the two timings happened, so the test accepts either and
    // stays stable on a slow machine.
    EXPECT_EQ (editor->getWidth(), frame.getWindowDrag().dragPending ? 1010 : 1020);
    // Well over the 25 ms interval, so the flush has run by the time the width is checked.
    pumpFitMessagesFor (60);
    EXPECT_EQ (editor->getWidth(), 1020);
    EXPECT_FALSE (frame.getWindowDrag().dragPending);

    // Back at the current size: the pending size is dropped, and neither the timer nor the release applies it
    frame.dragWindowBy (30, 0); // 25 ms have passed: at once
    EXPECT_EQ (editor->getWidth(), 1030);
    frame.dragWindowBy (40, 0);

    // If the event came late, 1040 has been applied already and there is no pending size to drop.
    if (frame.getWindowDrag().dragPending)
    {
        EXPECT_EQ (editor->getWidth(), 1030);
        // 1000 + 30 is the width the editor has now, so the waiting 1040 is out of date and must
        // be forgotten.
        frame.dragWindowBy (30, 0);
        EXPECT_FALSE (frame.getWindowDrag().dragPending);
        pumpFitMessagesFor (60);
        EXPECT_EQ (editor->getWidth(), 1030);
    }

    frame.endWindowDrag();
    EXPECT_FALSE (frame.getWindowDrag().dragPending);
    EXPECT_FALSE (frame.getWindowDrag().dragActive);

    // A release applies what is still pending
    editor->setSize (1000, 700);
    frame.beginWindowDrag();
    // Starting a drag clears the time of the last resize, so its first event is applied at once
    // even right after an earlier drag.
    EXPECT_EQ (frame.getWindowDrag().dragLastApplyMs, 0.0);
    frame.dragWindowBy (5, 5);
    EXPECT_EQ (editor->getWidth(), 1005);
    frame.dragWindowBy (30, 30);
    // Nothing is pumped between the release and the checks, so the release itself must apply a
    // size that is still waiting.
    frame.endWindowDrag();
    EXPECT_EQ (editor->getWidth(), 1030);
    EXPECT_EQ (editor->getHeight(), 730);
    frame.hasDockedPluginEditor = nullptr;
}

TEST_F (EditorWindowFitInEditor, TheFitsAfterAttachingDoNothingOnceTheEditorIsGone)
{
    // Posts work that runs later; the editor is deleted before the message loop gets a chance to
    // run it.
    fit().postAttachFit (1200, 800, 600, 400);
    editor.reset();
    pumpFitMessagesFor (50);
    pumpFitMessagesFor (450);
    SUCCEED(); // nothing ran on the deleted editor
}

TEST_F (EditorWindowFitInEditor, TheFitAfterAttachingAppliesTheChosenSizeAgain)
{
    getAppSettings().scale().setUiScalePercent (100);
    editor->getWindowFrame().refreshUiScale();
    fit().postAttachFit (1234, 777, 600, 400);
    editor->setSize (900, 600); // the host changed it before the job ran
    // The posted job runs here and must win over the 900 x 600 set in the meantime.
    pumpFitMessagesFor (50);
    EXPECT_EQ (editor->getWidth(), 1234);
    EXPECT_EQ (editor->getHeight(), 777);
}

//==============================================================================
namespace
{
/** A standalone program's window around a plain editor whose frame runs as the standalone program's. */
struct FullScreenWindow : ::testing::Test
{
    // Has only a size and resize limits, so any change of bounds in these tests comes from the
    // window frame or the desktop window.
    struct PlainEditor : juce::AudioProcessorEditor
    {
        explicit PlainEditor (juce::AudioProcessor& p)
            : juce::AudioProcessorEditor (p)
        {
            setResizable (true, false);
            setResizeLimits (300, 200, 2000, 1200);
            setSize (1000, 700);
        }
    };

    testsupport::TemporaryFolder temp;
    VelmoraAudioProcessor processor;
    std::unique_ptr<PlainEditor> editor;
    std::unique_ptr<EditorWindowFrame> frame;
    std::unique_ptr<juce::DocumentWindow> window;

    void SetUp() override
    {
        // The folder is redirected before the reset, so settings created afterwards start under
        // the temporary folder.
        setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        AppSettings::resetInstanceForTests();
        getAppSettings().scale().setUiScalePercent (100);
        editor = std::make_unique<PlainEditor> (processor);
        frame = std::make_unique<EditorWindowFrame> (*editor, true);
        frame->addGrips (false);
        window =
            std::make_unique<juce::DocumentWindow> ("Velmora", juce::Colours::black, juce::DocumentWindow::closeButton);
        // The native title bar and the resizable border are both given up in full screen, and the
        // tests check that they return.
        window->setUsingNativeTitleBar (true);
        window->setResizable (true, false);
        // The window does not own the editor and takes its size from it.
        window->setContentNonOwned (editor.get(), true);
        window->setTopLeftPosition (100, 80);
        window->addToDesktop();
        window->setVisible (true);
        pumpFitMessagesFor (50);
    }

    void TearDown() override
    {
        // The window lets go of the editor before it is destroyed, and the frame, which refers to
        // the editor, goes before the editor does.
        window->clearContentComponent();
        window.reset();
        frame.reset();
        editor.reset();
        AppSettings::resetInstanceForTests();
    }
};
} // namespace

TEST_F (FullScreenWindow, FullScreenCoversTheDisplayAndOnePixelMoreAndLeavingItRestoresTheWindow)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
    ASSERT_NE (display, nullptr);
    const auto before = window->getBounds();
    auto& fit = frame->getFit();

    fit.toggleFullscreen();
    EXPECT_TRUE (fit.isFullscreen());
    // One pixel beyond each edge: a display of 1920 x 1080 gives 1922 x 1082 at -1, -1.
    EXPECT_EQ (window->getBounds(), display->totalArea.expanded (1));
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    EXPECT_FALSE (window->isResizable());
    EXPECT_EQ (window->getTitleBarHeight(), 0);
    // The limits have to be raised as well, or the editor's maximum of 2000 x 1200 would stop it
    // short on a larger display.
    EXPECT_GE (editor->getConstrainer()->getMaximumWidth(), display->totalArea.getWidth() + 64);

    // A drag does nothing in full screen
    frame->beginWindowDrag();
    frame->dragWindowBy (-200, -200);
    frame->endWindowDrag();
    EXPECT_EQ (window->getBounds(), display->totalArea.expanded (1));

    fit.toggleFullscreen();
    EXPECT_FALSE (fit.isFullscreen());
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_TRUE (window->isResizable());
    // The expected value goes through the same rule as the code, because on a small display the
    // old bounds are moved or replaced by the default.
    EXPECT_EQ (window->getBounds(), Fit::boundsAfterFullScreen (before, display->userArea));
    // Jobs posted on the way out run now and must leave the restored bounds alone.
    pumpFitMessagesFor (50);
    EXPECT_EQ (window->getBounds(), Fit::boundsAfterFullScreen (before, display->userArea));
}

TEST_F (FullScreenWindow, AWindowTheSystemShrankGoesBackToFullScreenInsteadOfRestoring)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
    ASSERT_NE (display, nullptr);
    auto& fit = frame->getFit();

    fit.toggleFullscreen();
    // Both sides fall well short of the display, as if the system had shrunk the window while the
    // full-screen state stayed on.
    window->setBounds (0, 0, display->totalArea.getWidth() - 300, display->totalArea.getHeight() - 200);
    // A plain toggle would leave full screen here; since the window is shrunk, it covers the
    // display again instead.
    fit.toggleFullscreen();
    EXPECT_TRUE (fit.isFullscreen());
    EXPECT_EQ (window->getBounds(), display->totalArea.expanded (1));

    // The timer's job keeps the whole display while full screen
    window->setBounds (10, 10, 800, 600);
    fit.onTimerTick();
    // The tick leaves the correction to a posted job, so the bounds are right only after pumping.
    pumpFitMessagesFor (50);
    EXPECT_EQ (window->getBounds(), display->totalArea.expanded (1));
}

TEST_F (EditorWindowFitInEditor, AParentThatShowsLessShrinksTheEditorOnceAndLowersItsMinimum)
{
    getAppSettings().scale().setUiScalePercent (100);
    editor->getWindowFrame().refreshUiScale();
    juce::Component hostView;
    // The parent is smaller than the editor both ways, which is what a host with too small a view
    // looks like.
    hostView.setSize (500, 300);
    hostView.addAndMakeVisible (*editor);
    editor->setBounds (0, 0, 800, 600);

    // 3 s after opening, two checks half a second apart
    auto& state = fit().getHostFit();
    const auto now = juce::Time::getMillisecondCounter();
    // Moving the opening time back replaces a real wait of 3 s.
    state.openedMs = now - 3000;
    fit().fitEditorToHost();
    EXPECT_EQ (editor->getWidth(), 800) << "one check finds it too large, the next decides";
    // Puts the last check 600 ms into the past, beyond the 500 ms that must lie between two
    // checks.
    state.lastFitCheckMs -= 600;
    fit().fitEditorToHost();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 500, 320));
    EXPECT_EQ (fit().getHostFitLog(), "fit 800x600 -> view 500x320; ");
    ASSERT_NE (editor->getConstrainer(), nullptr);
    // Both minima came down from 600 x 400; otherwise the constrainer would not admit the fitted
    // size.
    EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), 500);
    EXPECT_EQ (editor->getConstrainer()->getMinimumHeight(), 320);

    // Once only
    editor->setSize (800, 600);
    state.lastFitCheckMs -= 600;
    fit().fitEditorToHost();
    state.lastFitCheckMs -= 600;
    fit().fitEditorToHost();
    EXPECT_EQ (editor->getWidth(), 800);
    // The fixture owns the editor, so it is detached before the local parent goes out of scope.
    hostView.removeChildComponent (editor.get());
}

TEST_F (EditorWindowFitInEditor, AHostThatResizesTheEditorItselfKeepsTheSizeItGave)
{
    getAppSettings().scale().setUiScalePercent (100);
    editor->getWindowFrame().refreshUiScale();
    juce::Component hostView;
    hostView.setSize (800, 600);
    hostView.addAndMakeVisible (*editor);
    editor->setBounds (0, 0, 800, 600);

    // 3 s after opening the host shows all of it; then the host's view is smaller than the editor for two ticks
    auto& state = fit().getHostFit();
    state.openedMs = juce::Time::getMillisecondCounter() - 3000;
    // This tick sees the whole editor in its parent. It has to come before the parent shrinks, or
    // the two ticks below would count as misses and resize the editor.
    fit().onTimerTick();
    hostView.setSize (500, 300);

    for (int tick = 0; tick < 2; ++tick)
    {
        state.lastFitCheckMs -= 600;
        fit().onTimerTick();
    }

    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
    EXPECT_TRUE (fit().getHostFitLog().isEmpty());
    hostView.removeChildComponent (editor.get());
}

TEST (EditorWindowFitStandalone, TheFullScreenSizeIsNotRememberedAsTheWindowsSize)
{
    testsupport::TemporaryFolder temp;
    setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
    AppSettings::resetInstanceForTests();
    getAppSettings().scale().setUiScalePercent (100);

    // The type applies to the processor built next, so it is set just before and put back straight
    // after.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    VelmoraAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    {
        // The inner scope ends the window and the editor while the processor they depend on is
        // still alive, and before the settings are reset.
        VelmoraAudioProcessorEditor editor (processor);
        juce::DocumentWindow window ("Velmora", juce::Colours::black, 0);
        window.setContentNonOwned (&editor, true);
        editor.setSize (1200, 800);
        // The remembered size lives with the processor's side, and an ordinary resize to 1200 must
        // reach it first for the later checks to mean anything.
        auto& remembered = editor.getSide().getSettings();
        ASSERT_EQ (remembered.editorW.load(), 1200);

        auto& fit = editor.getWindowFrame().getFit();
        fit.toggleFullscreen();
        ASSERT_TRUE (fit.isFullscreen());
        // The editor really has grown, so an unchanged remembered size shows that the full-screen
        // size was held back.
        EXPECT_GT (editor.getWidth(), 1200);
        EXPECT_EQ (remembered.editorW.load(), 1200);
        EXPECT_EQ (remembered.editorH.load(), 800);

        fit.toggleFullscreen();
        EXPECT_FALSE (fit.isFullscreen());
        EXPECT_EQ (editor.getWidth(), 1200);
        EXPECT_EQ (remembered.editorW.load(), 1200);
        window.clearContentComponent();
    }
    AppSettings::resetInstanceForTests();
}
