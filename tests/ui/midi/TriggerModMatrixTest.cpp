// The trigger window's MOD MATRIX rows: new routes, target ranges, the anchor slider, route learning, the curve
// editor and the list's edge cases, on a processor side of the test's own.

#include "ui/midi/TriggerModMatrix.h"
#include "engine/notes/InstanceSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/sides/TriggerDialogHost.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "support/ProcessorTestSupport.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/tools/shapes/ModCurveEditor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::ui;

namespace triggermodmatrixtest
{
namespace
{
using TmmMatrix = velmora::ui::TriggerModMatrix;
using TmmRoute = velmora::processor::TriggerModRoute;

/** The processor's trigger side as far as the routes go. */
struct TmmHost : velmora::processor::TriggerDialogHost
{
    // The matrix gets a pointer to this vector and edits the routes in place, so the cases read
    // and prepare routes here directly. References to its elements do not survive a reallocation
    // when a route is added.
    std::vector<TmmRoute> list;
    bool open = true, armed = false;
    // -1 means that no source is waiting to be taken. The controller number keeps its last value
    // after a source is taken.
    int learned = -1, learnedCc = 0;
    velmora::processor::TriggerRouteSources live;

    std::vector<TmmRoute>* getTriggerModRoutes() override { return &list; }
    velmora::processor::TriggerRouteSources getLiveRouteSources() const override { return live; }
    bool isRouteLearnArmed() const override { return armed; }
    void setRouteLearnArmed (bool a) override { armed = a; }
    // Hands a caught source over once: with 5 and controller 11 waiting, the first call returns 5
    // and writes 11, and the next returns -1. The controller number is written even when nothing
    // was caught, so the return value has to be looked at first.
    int takeLearnedRouteSource (int& cc) override
    {
        cc = learnedCc;
        const auto s = learned;
        learned = -1;
        return s;
    }
    bool isModMatrixOpen() const override { return open; }
    void setModMatrixOpen (bool o) override { open = o; }
};

/** A matrix in a 400-wide window whose MOD MATRIX header sits at y 200. */
struct TmmRig
{
    static constexpr float headerY = 200.0f;

    // Builds the window inside a larger parent, because the curve editor is placed on the window's
    // parent and not in the window. The callbacks capture this rig's address, so a rig has to stay
    // where it was built.
    TmmRig()
    {
        parent.setSize (1000, 800);
        window.setSize (400, 500);
        parent.addAndMakeVisible (window);

        TmmMatrix::Window w;
        w.component = &window;
        w.getHost = [this] { return &host; };
        w.getCueNames = [] { return juce::StringArray { "Intro", "" }; };
        // Counting the calls lets the cases tell a change that is reported from one that only
        // repaints or does nothing at all.
        w.notify = [this] { ++notifications; };
        w.updateSize = [this] { ++resizes; };
        w.getPalette = [this]() -> const TriggerDialogPalette& { return palette; };
        w.getMouse = [this] { return mouse; };
        matrix = std::make_unique<TmmMatrix> (std::move (w));
        // The ADD ROUTE area exists once the section has been laid out, and pressAdd needs its
        // centre for the first press.
        layout();
    }

    void layout() { matrix->layoutRoutes (headerY, 400.0f); }

    /** Adds a route by pressing "+ ADD ROUTE" and lays the rows out again. */
    bool pressAdd()
    {
        // The result is taken before the new layout, since layout() moves the button below the
        // added row. It is false when the press adds nothing, as at the limit of 16 routes.
        const auto added = matrix->pressAt (matrix->getAddRouteArea().getCentre(), false);
        layout();
        return added;
    }

    /** A point at a fraction of route k's anchor slider. */
    juce::Point<float> anchorAt (int k, float fraction) const
    {
        // Reads the areas of the last layout, so rows have to be laid out after a change before
        // this is used. A fraction above 1 gives a point to the right of the slider, which the
        // drag case uses to check the clamp.
        const auto& r = matrix->getRouteAreas()[(size_t) k].anchor;
        return { r.getX() + r.getWidth() * fraction, r.getCentreY() };
    }

    /** The rows painted into an image of the window's size (nothing else is drawn). */
    juce::Image paintRows()
    {
        // The image starts cleared to transparent, so a pixel that no row painted has alpha 0. The
        // check for the empty slider place depends on that.
        juce::Image image (juce::Image::ARGB, 400, 500, true);
        juce::Graphics g (image);
        // Painting also brings the row areas up to date: a case may change a route, paint, and
        // read the new areas without calling layout().
        matrix->paintRoutes (g, headerY);
        return image;
    }

    // Gives the colours under test different channels, so that a pixel tells which one was used
    // even after antialiasing: text is blue, text3 green, accent yellow (red and green) and danger
    // red. The fills, outlines and text2 are greys with equal channels, which pass no test for a
    // dominant channel.
    static TriggerDialogPalette makePalette()
    {
        TriggerDialogPalette p;
        p.background = p.rowFill = p.rowFillActive = p.cellFill = juce::Colour (0xff202020);
        p.outline = p.rowOutline = p.cellOutline = juce::Colour (0xff404040);
        p.cellShade = juce::Colour (0x59000000);
        p.text = juce::Colour (0xff0000ff);
        p.text2 = juce::Colour (0xffb0b0b0);
        p.text3 = juce::Colour (0xff00ff00);
        p.accent = p.accentText = juce::Colour (0xffffff00);
        p.danger = juce::Colour (0xffff0000);
        return p;
    }

    TmmHost host;
    TriggerDialogPalette palette = makePalette();
    // Outside the window, so nothing counts as hovered until a case moves the mouse.
    juce::Point<float> mouse { -1.0f, -1.0f };
    juce::Component parent, window;
    // Declared after the host, the palette, the mouse and the components, and therefore destroyed
    // before them; its callbacks point at all of these.
    std::unique_ptr<TmmMatrix> matrix;
    int notifications = 0, resizes = 0;
};
} // namespace

//==============================================================================
TEST (TriggerModMatrixRows, ANewRouteShowsVelocityToNoneWithTheRangeMinus12To12)
{
    TmmRig rig;
    ASSERT_FALSE (rig.matrix->getAddRouteArea().isEmpty());
    ASSERT_TRUE (rig.pressAdd());

    ASSERT_EQ (rig.host.list.size(), 1u);
    const auto& route = rig.host.list[0];
    EXPECT_EQ (TmmMatrix::routeSourceLabel (route), "Velocity");
    EXPECT_EQ (TmmMatrix::routeTargetLabel (route), "None");
    EXPECT_DOUBLE_EQ (route.outMin, -12.0);
    EXPECT_DOUBLE_EQ (route.outMax, 12.0);
    EXPECT_TRUE (route.enabled);
    EXPECT_FALSE (route.override);
    EXPECT_DOUBLE_EQ (route.anchor, 0.5);
    EXPECT_EQ (route.binding, 0);
    EXPECT_EQ (route.boundCue, -1);
    EXPECT_EQ (route.curve, ModCurveEditor::makeLinearCurve (false));
    // One press gives one change report and one request for a new window size. Later cases count
    // from this 1.
    EXPECT_EQ (rig.notifications, 1);
    EXPECT_EQ (rig.resizes, 1);

    // its row: source, target, curve, switch, anchor (ADD) and remove, in a 30-high row 46 below the header
    ASSERT_EQ (rig.matrix->getRouteAreas().size(), 1u);
    const auto& areas = rig.matrix->getRouteAreas()[0];
    // A cell is 24 high and centred in its 30-high row: the row starts at 200 + 46 = 246, and (30
    // - 24) / 2 = 3 puts the cell at 249.
    EXPECT_EQ (areas.source, juce::Rectangle<float> (14.0f, TmmRig::headerY + 49.0f, 113.0f, 24.0f));
    EXPECT_EQ (areas.target.getX(), 141.0f);
    // The 16-high cross is centred the same way, 246 + (30 - 16) / 2 = 253. Its right edge at 386
    // leaves 14 to the window's 400, the same margin as on the left.
    EXPECT_EQ (areas.remove, juce::Rectangle<float> (370.0f, TmmRig::headerY + 53.0f, 16.0f, 16.0f));
    EXPECT_FALSE (areas.anchor.isEmpty());
}

TEST (TriggerModMatrixRows, TheTargetSetsTheRangeAndNoneKeepsIt)
{
    // A target menu result and what it must leave in the route. The plain targets are their result
    // less one (2 gives 1, 6 gives 5), while controllers are 100 plus their number, so 107 is CC 7
    // and 227 is CC 127. For a target that is no controller the number stays at 1.
    struct Case
    {
        int result, target, targetCc;
        double lo, hi;
        const char* label;
    };

    // Each case starts from a route whose range is 3..5, so a kept range shows
    for (const auto& c : { Case { 2, 1, 1, -12.0, 12.0, "Pitch" }, Case { 3, 2, 1, 0.0, 127.0, "Pressure" },
                           Case { 4, 3, 1, 0.0, 127.0, "Slide" }, Case { 6, 5, 1, 0.0, 127.0, "Velocity" },
                           Case { 107, 4, 7, 0.0, 127.0, "CC7" }, Case { 227, 4, 127, 0.0, 127.0, "CC127" },
                           Case { 1, 0, 1, 3.0, 5.0, "None" } })
    {
        TmmRig rig;
        rig.pressAdd();
        // Starting from Pitch makes the None case a real change of target, so its kept range is
        // not just the result of nothing having happened.
        rig.host.list[0].target = 1;
        rig.host.list[0].outMin = 3.0;
        rig.host.list[0].outMax = 5.0;
        rig.matrix->handleTargetMenuResult (0, c.result);

        const auto& route = rig.host.list[0];
        EXPECT_EQ (route.target, c.target) << c.result;
        EXPECT_EQ (route.targetCc, c.targetCc) << c.result;
        EXPECT_DOUBLE_EQ (route.outMin, c.lo) << c.result;
        EXPECT_DOUBLE_EQ (route.outMax, c.hi) << c.result;
        EXPECT_EQ (TmmMatrix::routeTargetLabel (route), c.label);
        // One report comes from adding the route and one from the menu result, also for None,
        // where the range stays as it was.
        EXPECT_EQ (rig.notifications, 2) << c.result;
    }
}

TEST (TriggerModMatrixRows, ShiftClickingTheAnchorSnapsItAndADragFollows)
{
    struct Case
    {
        float fraction;
        bool shift;
        double anchor;
    };

    // With shift the value goes to the nearest of 0, 0.5 and 1: 0.3 is 0.2 from the middle and 0.3
    // from the left end, so it becomes 0.5, while 0.8 becomes 1.0. Without shift the fraction is
    // taken as it is.
    for (const auto& c : { Case { 0.3f, true, 0.5 }, Case { 0.8f, true, 1.0 }, Case { 0.2f, true, 0.0 },
                           Case { 0.3f, false, 0.3 }, Case { 0.8f, false, 0.8 } })
    {
        TmmRig rig;
        rig.pressAdd();
        // None of the expected values is 0.9, so a press that leaves the anchor alone fails in
        // each case.
        rig.host.list[0].anchor = 0.9;
        ASSERT_TRUE (rig.matrix->pressAt (rig.anchorAt (0, c.fraction), c.shift));
        // The fraction passes through float pixel positions and back, hence a tolerance instead of
        // equality.
        EXPECT_NEAR (rig.host.list[0].anchor, c.anchor, 1.0e-5) << c.fraction << " shift " << c.shift;
        // The press itself starts the drag, so that dragTo knows which route to move until
        // mouseUp.
        EXPECT_EQ (rig.matrix->getAnchorDragRoute(), 0);
    }

    TmmRig rig;
    rig.pressAdd();
    ASSERT_TRUE (rig.matrix->pressAt (rig.anchorAt (0, 0.5f), false));
    // The point lies half a slider width past the right end. The drag still holds the slider
    // there, and the value stops at 1.0 instead of reaching 1.5.
    ASSERT_TRUE (rig.matrix->dragTo (rig.anchorAt (0, 1.5f), false));
    EXPECT_DOUBLE_EQ (rig.host.list[0].anchor, 1.0); // clamped
    // Shift is read from each drag call and not from the press, which was made without it: 0.6
    // snaps to 0.5 in the middle of the drag.
    ASSERT_TRUE (rig.matrix->dragTo (rig.anchorAt (0, 0.6f), true));
    EXPECT_DOUBLE_EQ (rig.host.list[0].anchor, 0.5);
    rig.matrix->mouseUp();
    // After the release the same kind of call is refused and the value stays, so plain mouse
    // movement cannot change a route.
    EXPECT_FALSE (rig.matrix->dragTo (rig.anchorAt (0, 0.1f), false));
    EXPECT_DOUBLE_EQ (rig.host.list[0].anchor, 0.5);
}

TEST (TriggerModMatrixRows, LearningASourceFillsTheRouteItWasStartedFrom)
{
    TmmRig rig;
    rig.pressAdd();
    // Two routes are needed to show that the learned source goes to the row that asked for it, and
    // not to the first or to a new one.
    rig.pressAdd();
    const auto before = rig.notifications;

    // "Learn..." on the second route arms the processor's learn and names that route, repainting only
    rig.matrix->handleSourceMenuResult (1, 1);
    EXPECT_TRUE (rig.host.armed);
    EXPECT_EQ (rig.matrix->getRouteLearnIndex(), 1);
    EXPECT_EQ (rig.notifications, before);

    // nothing caught yet: the timer changes nothing
    rig.matrix->timerTick();
    // 6 is the Velocity that a new route starts with.
    EXPECT_EQ (rig.host.list[1].source, 6);

    // the processor caught CC 11 (and disarmed itself)
    rig.host.armed = false;
    rig.host.learned = 5;
    rig.host.learnedCc = 11;
    rig.matrix->timerTick();
    EXPECT_EQ (rig.host.list[1].source, 5);
    EXPECT_EQ (rig.host.list[1].cc, 11);
    EXPECT_EQ (TmmMatrix::routeSourceLabel (rig.host.list[1]), "CC 11");
    // The first route still has its own source, and the size check below shows that no third route
    // was appended.
    EXPECT_EQ (rig.host.list[0].source, 6);
    EXPECT_EQ (rig.matrix->getRouteLearnIndex(), -1);
    EXPECT_EQ (rig.notifications, before + 1);
    EXPECT_EQ (rig.host.list.size(), 2u);

    // "Cancel Learn" disarms and forgets the route
    rig.matrix->handleSourceMenuResult (0, 1);
    // Result 1 is a switch: it starts learning while nothing is armed and cancels while it is, so
    // the same call is made twice.
    ASSERT_TRUE (rig.host.armed);
    rig.matrix->handleSourceMenuResult (0, 1);
    EXPECT_FALSE (rig.host.armed);
    EXPECT_EQ (rig.matrix->getRouteLearnIndex(), -1);

    // a source learned without a route appends one with it (the window keeps its size)
    const auto resizes = rig.resizes;
    rig.host.learned = 2;
    rig.matrix->timerTick();
    ASSERT_EQ (rig.host.list.size(), 3u);
    EXPECT_EQ (rig.host.list[2].source, 2);
    // The fake still holds controller number 11 from the earlier catch, yet the route gets 1. The
    // number is used for source 5, a controller, and not for source 2.
    EXPECT_EQ (rig.host.list[2].cc, 1);
    EXPECT_EQ (rig.host.list[2].target, 0);
    EXPECT_DOUBLE_EQ (rig.host.list[2].outMin, -12.0);
    EXPECT_EQ (rig.host.list[2].curve.size(), 2u);
    EXPECT_EQ (rig.resizes, resizes);
}

TEST (TriggerModMatrixRows, TheSourceAndTargetTexts)
{
    struct Case
    {
        int source, cc, binding;
        const char* button;
        const char* editorInput;
    };

    // The marks for a binding, a white diamond for 1 and a black one for 2, each followed by a
    // space. They are built from their code points, so the expected text does not depend on how
    // this source is encoded.
    const juce::String white = juce::String::charToString ((juce::juce_wchar) 0x25C7) + " ";
    const juce::String black = juce::String::charToString ((juce::juce_wchar) 0x25C6) + " ";

    for (const auto& c :
         { Case { 1, 1, 0, "Note Bend", "MPE Note Bend" }, Case { 2, 1, 0, "Pressure", "Pressure" },
           Case { 3, 1, 0, "Slide (CC74)", "Slide (CC74)" }, Case { 4, 1, 0, "Pitch Wheel", "Pitch Wheel" },
           Case { 5, 64, 0, "CC 64", "CC 64" }, Case { 6, 1, 0, "Velocity", "Velocity" },
           Case { 0, 1, 0, "Select...", "Input" }, Case { 9, 1, 0, "Select...", "Input" },
           Case { 6, 1, 1, "Velocity", "Velocity" }, Case { 6, 1, 2, "Velocity", "Velocity" } })
    {
        TmmRoute route;
        route.source = c.source;
        route.cc = c.cc;
        route.binding = c.binding;
        // The mark belongs to the row's button alone. The curve editor's input name is compared
        // without it, so a bound Velocity route reads plain "Velocity" there. Sources 0 and 9 show
        // that a value without a text of its own falls back to "Select..." and "Input".
        const auto mark = c.binding == 1 ? white : (c.binding == 2 ? black : juce::String());
        EXPECT_EQ (TmmMatrix::routeSourceLabel (route), mark + c.button);
        EXPECT_EQ (TmmMatrix::curveInputLabel (route), c.editorInput);
    }

    struct TargetCase
    {
        int target;
        const char* button;
        const char* editorOutput;
    };

    // Targets outside 0 to 5 take the text of the nearest end: -3 reads as None and 12 as
    // Velocity. A controller target shows its number on the button, but the editor names it just
    // "Output".
    for (const auto& c : { TargetCase { 0, "None", "Output" }, TargetCase { 1, "Pitch", "Pitch (st)" },
                           TargetCase { 2, "Pressure", "Pressure" }, TargetCase { 3, "Slide", "Slide" },
                           TargetCase { 4, "CC74", "Output" }, TargetCase { 5, "Velocity", "Velocity" },
                           TargetCase { -3, "None", "Output" }, TargetCase { 12, "Velocity", "Velocity" } })
    {
        TmmRoute route;
        route.target = c.target;
        route.targetCc = 74;
        EXPECT_EQ (TmmMatrix::routeTargetLabel (route), c.button) << c.target;
        EXPECT_EQ (TmmMatrix::curveOutputLabel (route), c.editorOutput) << c.target;
    }
}

TEST (TriggerModMatrixRows, TheSourceMenuResults)
{
    struct Case
    {
        int result, source, cc, binding, boundCue;
    };

    // Controllers have short results for common ones (21 is CC 1, 22 is CC 11) and 100 plus the
    // number otherwise, so 171 is CC 71. 51 sets binding 2 and keeps the source, and 61 sets
    // binding 1 with cue 61 - 60 = 1. Result 0, a menu closed without a choice, leaves the new
    // route's values.
    for (const auto& c :
         { Case { 10, 1, 1, 0, -1 }, Case { 11, 2, 1, 0, -1 }, Case { 12, 3, 1, 0, -1 }, Case { 13, 6, 1, 0, -1 },
           Case { 20, 4, 1, 0, -1 }, Case { 21, 5, 1, 0, -1 }, Case { 22, 5, 11, 0, -1 }, Case { 171, 5, 71, 0, -1 },
           Case { 51, 6, 1, 2, -1 }, Case { 61, 6, 1, 1, 1 }, Case { 0, 6, 1, 0, -1 } })
    {
        TmmRig rig;
        rig.pressAdd();
        rig.matrix->handleSourceMenuResult (0, c.result);
        const auto& route = rig.host.list[0];
        EXPECT_EQ (route.source, c.source) << c.result;
        EXPECT_EQ (route.cc, c.cc) << c.result;
        EXPECT_EQ (route.binding, c.binding) << c.result;
        EXPECT_EQ (route.boundCue, c.boundCue) << c.result;
        // The closed menu must not report a change, so its count stays at the 1 from adding the
        // route.
        EXPECT_EQ (rig.notifications, c.result == 0 ? 1 : 2) << c.result;
    }

    // Global after a cue binding clears the cue; a result for a route that is gone changes nothing
    TmmRig rig;
    rig.pressAdd();
    // 60 binds to a cue as 61 does above; 50 then has to reset both the binding and the cue, or
    // the route would keep pointing at a cue it no longer uses.
    rig.matrix->handleSourceMenuResult (0, 60);
    rig.matrix->handleSourceMenuResult (0, 50);
    EXPECT_EQ (rig.host.list[0].binding, 0);
    EXPECT_EQ (rig.host.list[0].boundCue, -1);
    const auto before = rig.notifications;
    // A menu answers later than it was opened, and its route may be gone by then. Index 3 in a
    // list of one stands for that.
    rig.matrix->handleSourceMenuResult (3, 10);
    rig.matrix->handleTargetMenuResult (3, 2);
    EXPECT_EQ (rig.notifications, before);
}

TEST (TriggerModMatrixRows, FiveRoutesScrollInAListOf120AndSixteenIsTheLimit)
{
    TmmRig rig;

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE (rig.pressAdd());

    // 120 high: the fifth row starts below the list and takes no presses, a thumb shows
    EXPECT_FALSE (rig.matrix->getScrollThumb().isEmpty());
    // The thumb takes the visible share of the list: five rows of 30 make 150, 120 of it shows, so
    // the thumb is 120 * 120 / 150 = 96 high.
    EXPECT_FLOAT_EQ (rig.matrix->getScrollThumb().getHeight(), 120.0f * 120.0f / 150.0f);
    // The fifth row begins at 4 * 30 = 120, exactly at the list's lower edge. Its areas are left
    // empty, and an empty area can take no press.
    EXPECT_TRUE (rig.matrix->getRouteAreas()[4].remove.isEmpty());
    EXPECT_FALSE (rig.matrix->getRouteAreas()[3].remove.isEmpty());

    // the wheel below the header scrolls by 60 a step, up to 30 here; above the header it does nothing
    EXPECT_FALSE (rig.matrix->scrollBy ({ 100.0f, TmmRig::headerY - 5.0f }, -1.0f, TmmRig::headerY + 14.0f));
    // A negative wheel step scrolls down: 0.25 * 60 = 15. A full step more would give 75, but the
    // content ends 150 - 120 = 30 further down, so the next call stops at 30.
    EXPECT_TRUE (rig.matrix->scrollBy ({ 100.0f, TmmRig::headerY + 80.0f }, -0.25f, TmmRig::headerY + 14.0f));
    EXPECT_FLOAT_EQ (rig.matrix->getRouteScroll(), 15.0f);
    EXPECT_TRUE (rig.matrix->scrollBy ({ 100.0f, TmmRig::headerY + 80.0f }, -1.0f, TmmRig::headerY + 14.0f));
    EXPECT_FLOAT_EQ (rig.matrix->getRouteScroll(), 30.0f);
    // The areas are placed again at the new scroll. At 30 the first row covers -30 to 0 and drops
    // out, and the fifth covers 90 to 120 and is now wholly inside.
    rig.layout();
    EXPECT_TRUE (rig.matrix->getRouteAreas()[0].remove.isEmpty()); // scrolled wholly above the list
    EXPECT_FALSE (rig.matrix->getRouteAreas()[4].remove.isEmpty());

    // The button stays reachable while the list is scrolled and overfull, so eleven more presses
    // fill it to 16.
    for (int i = 5; i < 16; ++i)
        ASSERT_TRUE (rig.pressAdd());

    EXPECT_FALSE (rig.pressAdd());
    EXPECT_EQ (rig.host.list.size(), 16u);

    // a learned source with no route to go to is dropped at 16
    rig.host.learned = 4;
    // No route is waiting for this source, which would otherwise append a new one; the limit holds
    // for that way in as well.
    rig.matrix->timerTick();
    EXPECT_EQ (rig.host.list.size(), 16u);
}

TEST (TriggerModMatrixRows, OvrHidesTheAnchorAndRemovingARowAboveKeepsTheLearnOnItsRoute)
{
    TmmRig rig;
    rig.pressAdd();
    rig.pressAdd();
    rig.pressAdd();

    // A copy of the switch's area, because the layouts that follow replace the areas while the
    // case still needs this position.
    const auto sw = rig.matrix->getRouteAreas()[0].mode;
    // The left part of the switch chooses OVR. The press near its right edge further down chooses
    // ADD again.
    ASSERT_TRUE (rig.matrix->pressAt ({ sw.getX() + 5.0f, sw.getCentreY() }, false));
    EXPECT_TRUE (rig.host.list[0].override);
    rig.layout();
    EXPECT_TRUE (rig.matrix->getRouteAreas()[0].anchor.isEmpty());
    // Where the slider was while the route was in ADD. A press there must now be refused, not move
    // an anchor that cannot be seen.
    const juce::Rectangle<float> wasAnchor (sw.getRight() + 5.0f, sw.getY(), 40.0f, 24.0f);
    EXPECT_FALSE (rig.matrix->pressAt (wasAnchor.getCentre(), false));
    EXPECT_DOUBLE_EQ (rig.host.list[0].anchor, 0.5);
    ASSERT_TRUE (rig.matrix->pressAt ({ sw.getRight() - 5.0f, sw.getCentreY() }, false));
    EXPECT_FALSE (rig.host.list[0].override);

    // A source that differs from the other two routes marks this one, so it can be recognised
    // after its index changes.
    rig.host.list[2].source = 3;
    rig.matrix->handleSourceMenuResult (2, 1);
    ASSERT_EQ (rig.matrix->getRouteLearnIndex(), 2);
    rig.layout();
    ASSERT_TRUE (rig.matrix->pressAt (rig.matrix->getRouteAreas()[0].remove.getCentre(), false));
    EXPECT_EQ (rig.host.list.size(), 2u);
    // The learn is held as an index. Removing row 0 moves route 2 to index 1, and without the same
    // shift the caught source would go to a wrong or absent row.
    EXPECT_EQ (rig.matrix->getRouteLearnIndex(), 1);
    EXPECT_EQ (rig.host.list[1].source, 3);
}

TEST (TriggerModMatrixRows, CancelInTheCurveEditorRestoresTheCurveAndTheRange)
{
    TmmRig rig;
    rig.pressAdd();
    // An empty curve gives the editor nothing to draw, so opening it has to write the straight
    // line into the route first.
    rig.host.list[0].curve.clear();
    rig.host.list[0].target = 1;
    rig.host.live.velocity = 127;

    rig.matrix->openRouteCurveEditor (0);
    auto* editor = rig.matrix->getCurveEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getParentComponent(), &rig.parent);
    // Centred in the 1000 x 800 parent: 370 x 410 around (500, 400) starts at (315, 195).
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (370, 410).withCentre ({ 500, 400 }));
    EXPECT_EQ (editor->inputName, "Velocity");
    EXPECT_EQ (editor->outputName, "Pitch (st)");
    EXPECT_EQ (editor->mode, 1);
    // The step count equals the route's output span, 12 - (-12) = 24, one step per semitone.
    EXPECT_EQ (editor->getStepCount(), 24);
    ASSERT_TRUE (editor->liveInput);
    // Velocity 127 is scaled by 127 to the editor's 0 to 1 input.
    EXPECT_DOUBLE_EQ (editor->liveInput(), 1.0);
    EXPECT_EQ (rig.host.list[0].curve, ModCurveEditor::makeLinearCurve (false)); // an empty curve became identity

    // an edit lands in the route at once
    editor->applyPreset (ModCurveEditor::Preset::invert);
    EXPECT_EQ (rig.host.list[0].curve, ModCurveEditor::makeLinearCurve (true));
    editor->setOutputRange (-2.0, 2.0);
    // The preset above reached the route by itself. For the range the case makes the editor's
    // change callback run by hand, and the route takes the new ends from it.
    editor->onCurveChanged();
    EXPECT_DOUBLE_EQ (rig.host.list[0].outMax, 2.0);

    // Cancel puts both back
    const auto before = rig.notifications;
    editor->onCancel();
    EXPECT_EQ (rig.host.list[0].curve, ModCurveEditor::makeLinearCurve (false));
    EXPECT_DOUBLE_EQ (rig.host.list[0].outMin, -12.0);
    EXPECT_DOUBLE_EQ (rig.host.list[0].outMax, 12.0);
    // Curve and range go back together and are reported once.
    EXPECT_EQ (rig.notifications, before + 1);
    EXPECT_EQ (rig.matrix->getCurveEditorRoute(), -1);

    // Apply keeps the edits; a second editor replaces the first
    rig.matrix->openRouteCurveEditor (0);
    rig.matrix->getCurveEditor()->applyPreset (ModCurveEditor::Preset::sCurve);
    // A copy, so that the comparisons below do not compare the route with itself.
    const auto edited = rig.host.list[0].curve;
    // Opening again without Apply or Cancel must not count as a cancel: the edits of the editor
    // being replaced stay in the route.
    rig.matrix->openRouteCurveEditor (0);
    EXPECT_EQ (rig.host.list[0].curve, edited);
    rig.matrix->getCurveEditor()->onApply();
    EXPECT_EQ (rig.host.list[0].curve, edited);
    // After Apply the editor is hidden but still exists, as its pointer is used here. Removing the
    // route below is what makes the pointer null.
    EXPECT_FALSE (rig.matrix->getCurveEditor()->isVisible());

    // removing the route closes its editor
    rig.matrix->openRouteCurveEditor (0);
    rig.matrix->removeRoute (0);
    EXPECT_EQ (rig.matrix->getCurveEditor(), nullptr);
}

TEST (TriggerModMatrixRows, WithoutAProcessorOrClosedTheSectionDoesNothing)
{
    TmmRig rig;
    // With the section closed the host and its list are still there, so this checks the open flag
    // and not a missing list.
    rig.host.open = false;
    rig.layout();
    EXPECT_TRUE (rig.matrix->getAddRouteArea().isEmpty());
    EXPECT_FALSE (rig.matrix->pressAt ({ 20.0f, TmmRig::headerY + 30.0f }, false));
    EXPECT_TRUE (rig.host.list.empty());

    // A window with no callbacks set. Calling an empty std::function throws, so these calls pass
    // only if the matrix looks before it calls.
    TmmMatrix bare { TmmMatrix::Window {} };
    bare.layoutRoutes (100.0f, 400.0f);
    EXPECT_EQ (bare.getRouteCount(), 0);
    EXPECT_FALSE (bare.addRoute());
    EXPECT_DOUBLE_EQ (bare.getRouteLiveInput (0), 0.0);
    bare.timerTick();
    EXPECT_TRUE (bare.getTooltipAt ({ 20.0f, 130.0f }).isEmpty());
}

TEST (TriggerModMatrixRows, TheRowPaintsItsLiveDotRemoveCrossAndAnchorOnlyInAdd)
{
    TmmRig rig;
    rig.pressAdd();
    rig.host.live.velocity = 127; // the dot at the curve's top end
    auto image = rig.paintRows();
    const auto areas = rig.matrix->getRouteAreas()[0];

    // Captures the image variable by reference, so the same helper reads the new picture after
    // each repaint below.
    const auto at = [&image] (juce::Point<float> p) { return image.getPixelAt ((int) p.x, (int) p.y); };
    // the strongest pixel of a 3 x 3 patch, for a thin antialiased line
    const auto strongestNear = [&image] (juce::Point<float> p)
    {
        // Starts at transparent black with a sum of 0, so any brighter pixel replaces it, and ties
        // keep the first one found.
        auto best = juce::Colour();

        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (const auto c = image.getPixelAt ((int) p.x + dx, (int) p.y + dy);
                    c.getRed() + c.getGreen() + c.getBlue() > best.getRed() + best.getGreen() + best.getBlue())
                    best = c;

        return best;
    };
    const auto& box = areas.curve;
    // Two pixels inside the top right corner, where input 1 meets output 1 on the straight curve.
    // Much blue with little red means the text colour and rules out both the yellow curve and the
    // grey fill.
    const auto dot = at ({ box.getRight() - 2.0f, box.getY() + 2.0f });
    EXPECT_GT (dot.getBlue(), 150) << dot.toDisplayString (true);
    EXPECT_LT (dot.getRed(), 100) << dot.toDisplayString (true);

    // the identity curve crosses the box's middle in the accent
    const auto middle = strongestNear (box.getCentre());
    // Yellow needs both channels high; green alone would be text3, the colour of a disabled
    // route's curve.
    EXPECT_GT (middle.getRed(), 150) << middle.toDisplayString (true);
    EXPECT_GT (middle.getGreen(), 150) << middle.toDisplayString (true);

    // the remove cross: text3, danger while hovered
    const auto cross = at (areas.remove.getCentre());
    EXPECT_GT (cross.getGreen(), cross.getRed()) << cross.toDisplayString (true);
    rig.mouse = areas.remove.getCentre();
    image = rig.paintRows();
    const auto hot = at (areas.remove.getCentre());
    EXPECT_GT (hot.getRed(), hot.getGreen()) << hot.toDisplayString (true);

    // ADD draws the anchor's thumb (accent) at its middle; OVR leaves the slider's place empty
    const auto thumb = at ({ areas.anchor.getX() + 20.0f, areas.anchor.getCentreY() - 4.0f });
    EXPECT_GT (thumb.getAlpha(), 200) << thumb.toDisplayString (true);
    // Kept before the route goes to OVR, since the next paint empties the area and its place would
    // be lost.
    const auto slider = areas.anchor;
    rig.host.list[0].override = true;
    rig.mouse = { -1.0f, -1.0f };
    image = rig.paintRows();
    EXPECT_TRUE (rig.matrix->getRouteAreas()[0].anchor.isEmpty());

    // Samples the slider's centre line every 3 pixels. Alpha 0 means that not even a background
    // was painted there.
    for (float x = slider.getX(); x < slider.getRight() - 1.0f; x += 3.0f)
        EXPECT_EQ (at ({ x, slider.getCentreY() }).getAlpha(), 0) << x;

    // a disabled route draws no dot and its curve in text3
    rig.host.list[0].enabled = false;
    image = rig.paintRows();
    const auto dim = strongestNear (box.getCentre());
    EXPECT_GT (dim.getGreen(), 150) << dim.toDisplayString (true);
    EXPECT_LT (dim.getRed(), 100) << dim.toDisplayString (true);
}

TEST (TriggerModMatrixRows, LearningThroughTheProcessorTakesTheControlTheTriggerKeysChannelMoves)
{
    // The processor in TRIGGER mode with a cue on key 48, the rows on its trigger side
    proctest::ProcessorRig rig (512);
    // The play head reports no position, so the processor runs here without a host timeline.
    rig.head.hasPosition = false;
    auto& processor = *rig.processor;
    processor.getSettings().playbackMode.store (1);
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 4.0);
    velmora::processor::TriggerCue cue;
    cue.note = 48;
    processor.getTriggers().getTriggerCues().getCues().push_back (cue);
    // Editing the cue list alone does not reach the audio side; the state has to be published
    // after the cue is added and before the first block runs.
    processor.getTriggers().publishTriggerState();
    auto* side = processor.getRollHost().triggers().getTriggerDialogHost();
    ASSERT_NE (side, nullptr);
    side->setModMatrixOpen (true);

    juce::Component window;
    window.setSize (400, 500);
    int notifications = 0;
    TmmMatrix::Window w;
    w.component = &window;
    w.getHost = [side] { return side; };
    // Publishes after each change, and the last check of the case needs this: it reads the
    // published routes, not the list that the rows edit. The callbacks for size, cue names,
    // palette and mouse stay unset, and adding a route has to work without them.
    w.notify = [&]
    {
        ++notifications;
        processor.getRollHost().triggers().publishTriggerState();
    };
    TmmMatrix matrix (std::move (w));
    ASSERT_TRUE (matrix.addRoute());

    // "Learn..." on the route arms the processor; the key's channel then moves CC 11
    matrix.handleSourceMenuResult (0, 1);
    EXPECT_TRUE (side->isRouteLearnArmed());
    // Key 48 is the cue's key, played on channel 3. It makes that the channel whose controls are
    // listened to, but is itself not taken as a source, and the learn stays armed for the next
    // message.
    rig.run (proctest::messages ({ juce::MidiMessage::noteOn (3, 48, (juce::uint8) 90) }));
    matrix.timerTick();
    EXPECT_EQ (side->getTriggerModRoutes()->at (0).source, 6); // a key is no control
    rig.run (proctest::messages ({ juce::MidiMessage::controllerEvent (3, 11, 70) }));
    // The processor disarms as soon as it has caught the controller, in the block and before any
    // timer tick. The route changes only at the tick that follows.
    EXPECT_FALSE (side->isRouteLearnArmed());

    matrix.timerTick();
    const auto& route = side->getTriggerModRoutes()->at (0);
    EXPECT_EQ (route.source, 5);
    EXPECT_EQ (route.cc, 11);
    EXPECT_EQ (matrix.getRouteLearnIndex(), -1);
    // One report for the added route and one for the learned source; arming and the tick that
    // found nothing add none.
    EXPECT_EQ (notifications, 2);

    // the row's live input is that controller now, and the published routes hold the learned source
    EXPECT_NEAR (matrix.getRouteLiveInput (0), 70.0 / 127.0, 1.0e-9);
    // The published routes are read through a guard, which is held while they are examined.
    auto guard = processor.getTriggers().getTriggerCues().acquireTriggerModRoutes();
    ASSERT_NE (guard.get(), nullptr);
    ASSERT_EQ (guard->routes.size(), 1u);
    EXPECT_EQ (guard->routes[0].source, 5);
}

TEST (TriggerModMatrixRows, TheRowsTooltips)
{
    TmmRig rig;
    rig.pressAdd();
    const auto& a = rig.matrix->getRouteAreas()[0];
    EXPECT_TRUE (rig.matrix->getTooltipAt (a.source.getCentre()).startsWith ("What drives this route."));
    EXPECT_TRUE (rig.matrix->getTooltipAt (a.curve.getCentre()).startsWith ("The transfer curve"));
    EXPECT_EQ (rig.matrix->getTooltipAt (a.remove.getCentre()), "Remove this route.");
    EXPECT_TRUE (rig.matrix->getTooltipAt (rig.matrix->getAddRouteArea().getCentre()).startsWith ("Add a modulation"));
    // A point above the header belongs to no area, and the empty text means that no tooltip is
    // shown.
    EXPECT_TRUE (rig.matrix->getTooltipAt ({ 5.0f, 5.0f }).isEmpty());
}
} // namespace triggermodmatrixtest
