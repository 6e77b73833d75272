/*
 * Checks the razor tool, the selection boxes, the overlay painting and the toasts of the piano
 * roll against pixel positions worked out from a fixed view. A typical test puts notes into the
 * store, syncs the roll's working copy, then calls the tool directly or sets its press state, and
 * reads back the store, the selection or the pixels of one painted layer. The coordinate helpers
 * know nothing of the live viewport, so the numbers hold only for the fixture's scroll and zoom.
 * An application setting and JUCE's static modifier state are changed along the way and put back
 * after each test.
 */
#include "ui/roll/paint/RollOverlays.h"
#include "ui/roll/tools/RollRazor.h"

#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollrazoroverlaystest
{
namespace
{
/** The known view: x = 46 + 31.25 x beat, the top of pitch p's 20 px row at 88 + (72 - p) x 20. */
class RollRazorOverlaysTest : public KnownViewFixture
{
protected:
    // The base fixture is set up first and torn down last, so the changed setting lives strictly
    // inside the base fixture's lifetime.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        getAppSettings().setBool ("stretchBoxOnSelect", true, false);
    }

    void TearDown() override
    {
        // The modifiers are a static of JUCE, so a Shift set by one test would still be held in
        // the next. GoogleTest runs TearDown even when an ASSERT has ended the test early, which
        // makes this the right place to clear them.
        juce::ModifierKeys::currentModifiers = {};
        getAppSettings().setBool ("stretchBoxOnSelect", false, false);
        KnownViewFixture::TearDown();
    }

    // Adds a note directly to the store and returns its id. Callers count undo states from 0 after
    // using it, so it must not take an undo step of its own. Group 0 means that the note belongs
    // to no stack group.
    int add (int pitch, double start, double length, CurvePointList points = {}, int group = 0)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = length;
        n.pitchPoints = std::move (points);
        n.stackGroup = group;
        const int id = store.addNote (n);
        // The note went into the store behind the roll's back; the sync brings the working copy in
        // line before a test cuts, selects or paints.
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    // Beat 2 gives 46 + 62.5 = 108.5. This is valid at zero horizontal scroll; a test that scrolls
    // has to allow for the shift itself.
    static float x (double beat) { return 46.0f + 31.25f * (float) beat; }
    // Higher pitches lie further up, so y falls as the pitch rises: pitch 60 gives 88 + 12 x 20 =
    // 328, pitch 64 gives 248.
    static float rowTop (double pitch) { return 88.0f + (72.0f - (float) pitch) * 20.0f; }

    RollRazor& razor() { return roll.getTools().getRazor(); }
    RollSelectionBoxes& boxes() { return roll.getPointerRouter().getSelectionBoxes(); }

    // Paints one layer by name onto an image cleared to transparent. Nothing else is drawn there,
    // so a pixel with any alpha must come from that layer.
    juce::Image paintLayer (const char* name)
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        paintRollLayer (roll, name, g);
        return image;
    }

    // Counts the pixels that were touched at all, however faintly. Right and bottom are exclusive,
    // so a 20 x 12 area yields at most 240. JUCE reports pixels beyond the image as transparent,
    // so an area may be wider than the roll.
    static int countPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int px = area.getX(); px < area.getRight(); ++px)
                if (image.getPixelAt (px, y).getAlpha() > 0)
                    ++count;

        return count;
    }
};
} // namespace

//==============================================================================
TEST_F (RollRazorOverlaysTest, TheRazorCutsNotesWhereItsLineCrossesTheirRowsOrCurves)
{
    const int flat = add (60, 1.0, 2.0);
    const int rising = add (48, 1.0, 2.0, { point (0.0, 0.0), point (1.0, 4.0) });

    // Two worked cases: the horizontal line from beat 1.5 to 2.5 cuts at (1.5 + 2.5) / 2 = 2.0,
    // and the line at beat 1.005 is just 0.005 beats after the flat note's start, too close to
    // leave a left part.
    const struct
    {
        float x1, y1, x2, y2;
        int noteId; // -1: no cut
        double beat;
        const char* what;
    } cases[] = {
        { x (2.0), rowTop (60) - 10.0f, x (2.0), rowTop (60) + 30.0f, flat, 2.0, "a vertical line through the row" },
        { x (1.5), rowTop (60) + 10.0f, x (2.5), rowTop (60) + 10.0f, flat, 2.0,
          "a horizontal line cuts at its middle" },
        { x (1.005), rowTop (60) - 10.0f, x (1.005), rowTop (60) + 30.0f, -1, 0.0, "within 0.01 beats of the start" },
        { x (2.0), rowTop (60) + 5.0f, x (2.0) + 0.5f, rowTop (60) + 5.0f, -1, 0.0, "a line under 1 px" },
        { x (2.0), rowTop (70), x (2.0), rowTop (66), -1, 0.0, "a line above the row" },
        // The rising note's curve sits 2 semitones up at beat 2: its body row is missed, the curve is hit
        { x (2.0), rowTop (50) + 2.0f, x (2.0), rowTop (50) + 18.0f, rising, 2.0, "across the curve line" },
        { x (2.0), rowTop (48) + 2.0f, x (2.0), rowTop (48) + 18.0f, -1, 0.0, "the bent note's own row" },
    };

    for (const auto& c : cases)
    {
        // The same two notes serve every case, so the query has to report crossings without
        // cutting anything.
        const auto cuts = razor().razorCrossings (c.x1, c.y1, c.x2, c.y2);

        if (c.noteId < 0)
        {
            EXPECT_TRUE (cuts.empty()) << c.what;
            continue;
        }

        // This must be an ASSERT: with an empty result the reads of cuts[0] below would be out of
        // bounds.
        ASSERT_EQ (cuts.size(), 1u) << c.what;
        EXPECT_EQ (cuts[0].noteId, c.noteId) << c.what;
        // 0.05 beats are about 1.6 px in this view, which leaves room for a curve crossing that is
        // not found exactly.
        EXPECT_NEAR (cuts[0].beat, c.beat, 0.05) << c.what;
    }
}

TEST_F (RollRazorOverlaysTest, AShiftCutSplitsBothNotesRemovesTheirLeftPartsAndKeepsTheRightPartsSelected)
{
    const int low = add (60, 0.0, 2.0);
    const int high = add (64, 0.0, 2.0);
    roll.getSelection().setNoteIds ({ low, high });
    roll.getSelection().setPrimaryId (low);
    // The camera, the LFO edit and the LFO window are all pointed at the low note beforehand. Its
    // id disappears with the left part, so each of them would be left holding a dead id if the cut
    // did not hand over the new one.
    roll.getFollow().setNoteId (low);
    roll.getLfoEdit().setTarget (low, 0, &store);
    roll.getToolWindows().lfoDialogNoteId = low;

    // The line stands at beat 1 and runs from y 243 to 353, across row 64 (248 to 268) and row 60
    // (328 to 348). Mode 1 removes the left parts. Each returned pair carries the id of the new
    // right part as its second value.
    const auto pairs = razor().applyRazorCut (x (1.0), rowTop (64) - 5.0f, x (1.0), rowTop (60) + 25.0f, 1);

    ASSERT_EQ (pairs.size(), 2u);
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 2u);

    for (const auto& n : notes)
    {
        EXPECT_NEAR (n.start, 1.0, 1e-9);
        EXPECT_NEAR (n.length, 1.0, 1e-9);
        // The left part keeps the old id and the right part gets a new one, so after removing the
        // left parts neither original id may remain.
        EXPECT_NE (n.id, low);
        EXPECT_NE (n.id, high);
        EXPECT_TRUE (roll.getSelection().containsNote (n.id)) << "the kept part stays selected";
    }

    EXPECT_EQ (roll.getSelection().noteCount(), 2u);
    EXPECT_EQ (roll.getSelection().getPrimaryId(), pairs[0].second) << "the primary's kept part";
    EXPECT_EQ (roll.getFollow().getNoteId(), pairs[0].second) << "the camera follows the kept part";
    EXPECT_EQ (roll.getLfoEdit().getNoteId(), pairs[0].second) << "the LFO handles follow the kept part";
    EXPECT_EQ (roll.getToolWindows().lfoDialogNoteId, pairs[0].second) << "so does the LFO window";
    EXPECT_EQ (store.getNumUndoStates(), 1) << "one undo step";
    // The cut at beat 1 makes left parts of length 1.0; the setting takes that length although
    // those parts are removed.
    EXPECT_NEAR (roll.getToolState().noteLengthSetting, 1.0, 1e-9) << "new notes take the last left part's length";

    store.undo();
    EXPECT_EQ (store.copyNotes().size(), 2u);
    EXPECT_NEAR (store.copyNotes()[0].length, 2.0, 1e-9) << "the undo gives the whole notes back";
}

TEST_F (RollRazorOverlaysTest, CtrlRemovesTheRightPartsAndACutThatCrossesNothingTakesNoUndoStep)
{
    const int id = add (60, 0.0, 2.0);

    // The line spans y 128 to 168, well above the note's row at 328. The result is empty, and the
    // undo count must stay at 0 so that the user's next undo does not appear to do nothing.
    EXPECT_TRUE (razor().applyRazorCut (x (1.0), rowTop (70), x (1.0), rowTop (68), 2).empty());
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // Mode 2 is the mirror of mode 1: the part after the cut goes. Cutting the note from 0 to 2 at
    // beat 0.5 leaves a length of 0.5.
    ASSERT_EQ (razor().applyRazorCut (x (0.5), rowTop (60) - 5.0f, x (0.5), rowTop (60) + 25.0f, 2).size(), 1u);
    const auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].id, id) << "the left part keeps the note's id";
    EXPECT_NEAR (notes[0].length, 0.5, 1e-9);
}

TEST_F (RollRazorOverlaysTest, CuttingAwayANoteOfATwoNoteStackGroupLeavesTheOtherOutsideAnyGroup)
{
    const int cut = add (60, 0.0, 2.0, {}, 7);
    const int partner = add (64, 0.0, 2.0, {}, 7);

    // The line runs from y 330 to 346, inside row 60 alone, so the partner in row 64 is not cut.
    // Its group still has to change, since a stack group with a single member is not kept.
    ASSERT_EQ (razor().applyRazorCut (x (1.0), rowTop (60) + 2.0f, x (1.0), rowTop (60) + 18.0f, 1).size(), 1u);

    const auto other = NoteEdits::findNote (store, partner);
    ASSERT_TRUE (other.has_value());
    EXPECT_EQ (other->stackGroup, 0);
    EXPECT_FALSE (NoteEdits::findNote (store, cut).has_value());
}

//==============================================================================
TEST_F (RollRazorOverlaysTest, TheBoxSelectsNotesItTouchesInsideTheirTwoPixelMarginAndAlongTheirCurves)
{
    const int flat = add (60, 1.0, 2.0); // x 77.25 .. 139.75, y 328 .. 348
    const int bent = add (48, 4.0, 2.0, { point (0.0, 0.0), point (1.0, 3.0) });

    // The flat note starts at x 77.25, y 328, so its margin ends at 79.25 and 330. The first box
    // reaches 78.5 and 329.5 and misses; the second reaches 80 and 331 and selects. A box of no
    // width or no height must still select what it passes through.
    const struct
    {
        juce::Rectangle<float> box;
        bool flatSelected, bentSelected;
        const char* what;
    } cases[] = {
        { { 60.0f, 300.0f, 18.5f, 29.5f }, false, false, "grazing the outer 2 px" },
        { { 60.0f, 300.0f, 20.0f, 31.0f }, true, false, "reaching past the margin" },
        { { x (5.8), rowTop (51), 10.0f, 10.0f }, false, true, "over the curve's high end, off the body" },
        { { x (5.8), rowTop (48), 10.0f, 20.0f }, false, false, "the body row under the risen curve" },
        { { 60.0f, 338.0f, 100.0f, 0.0f }, true, false, "dragged flat along the note's row" },
        { { 100.0f, 300.0f, 0.0f, 100.0f }, true, false, "dragged straight down through the note" },
    };

    for (const auto& c : cases)
    {
        // With false as the last argument the box replaces the selection. The loop relies on it:
        // the flat note chosen by the second case has to be gone again in the third.
        razor().selectNotesInBox (c.box.getX(), c.box.getY(), c.box.getRight(), c.box.getBottom(), false);
        EXPECT_EQ (roll.getSelection().containsNote (flat), c.flatSelected) << c.what;
        EXPECT_EQ (roll.getSelection().containsNote (bent), c.bentSelected) << c.what;
    }

    razor().selectNotesInBox (0.0f, 0.0f, 1000.0f, 580.0f, false);
    EXPECT_EQ (roll.getSelection().getPrimaryId(), std::min (flat, bent)) << "the smallest id becomes primary";
}

TEST_F (RollRazorOverlaysTest, TheNotesBoxTakesInTheCurveAndThePointsBoxIsAtLeastTwelvePixels)
{
    roll.getToolState().currentTool = RollTool::highlight;
    const int flat = add (60, 1.0, 2.0);
    const int rising = add (60, 4.0, 1.0, { point (0.0, 0.0), point (1.0, 3.0) });
    // Left uninitialised; the box calls fill it through a reference, so it may be read only after
    // they have returned true.
    std::array<double, 4> box;

    // The second value is the expected height in rows. The bent note rises 3 semitones, so its box
    // takes 3 + 1 = 4 rows, 80 px high, with its top at 328 - 60 = 268.
    for (const auto& [id, rows] : { std::pair { flat, 1.0f }, std::pair { rising, 4.0f } })
    {
        roll.getSelection().setNoteIds ({ id });
        ASSERT_TRUE (boxes().getSelectedNotesBox (box));
        const auto r = boxes().noteBoxOnScreen (box);
        EXPECT_FLOAT_EQ (r.getHeight(), rows * 20.0f);
        EXPECT_FLOAT_EQ (r.getY(), rowTop (60) - (rows - 1.0f) * 20.0f);
    }

    roll.getSelection().clearNotes();
    // Both points share one time and one value, so the raw box has no size at all and the 16 px
    // expected below are pure padding.
    const int pointed = add (60, 8.0, 1.0, { point (0.5, 0.0), point (0.5, 0.0) });
    roll.getSelection().selectPoint (pointed, 0);
    roll.getSelection().selectPoint (pointed, 1);
    ASSERT_TRUE (boxes().getSelectedPointsBox (box));
    const auto r = boxes().pointBoxOnScreen (box);
    EXPECT_FLOAT_EQ (r.getWidth(), 16.0f) << "two points at one place: padded by 8 px on each side";
    EXPECT_FLOAT_EQ (r.getHeight(), 16.0f);
}

TEST_F (RollRazorOverlaysTest, AStretchHandlePressKeepsTheGrabOffsetOfTheEdgeItMovesOnly)
{
    roll.getToolState().currentTool = RollTool::highlight;
    roll.getSelection().setNoteIds ({ add (60, 1.0, 2.0) });
    // Held by reference, so it shows the offsets of whichever press came last. The second press
    // must therefore also reset the pitch offset that the first one left behind.
    auto& drag = roll.getPointerRouter().getBoxGestures().noteBox;

    boxes().startNoteBoxDrag (1, x (2.0), rowTop (60) - 2.0f); // top middle
    EXPECT_DOUBLE_EQ (drag.grabBeat, 0.0);
    EXPECT_NE (drag.grabPitch, 0.0);

    // The offset is the edge minus the pointer: the right edge lies at beat 3 and the press at
    // 3.1, which gives -0.1. Keeping it stops the edge from jumping to the pointer when the drag
    // begins.
    boxes().startNoteBoxDrag (3, x (3.1), rowTop (60) + 10.0f); // right middle
    EXPECT_NEAR (drag.grabBeat, -0.1, 1e-4);
    EXPECT_DOUBLE_EQ (drag.grabPitch, 0.0);
}

//==============================================================================
TEST_F (RollRazorOverlaysTest, TheRazorLineDrawsFromThreePixelsAndShiftMarksThePartBeforeEachCut)
{
    add (60, 0.0, 4.0);
    auto& strip = roll.getPointerRouter().getStripPress();
    // The strip's press state is filled in by hand, without mouse events, so the layer is tested
    // apart from the pointer routing.
    strip.cutLine = true;
    strip.cutStart = { x (2.0), rowTop (60) - 20.0f };

    strip.cutEnd = strip.cutStart.translated (0.0f, 2.0f);
    EXPECT_EQ (countPixels (paintLayer ("drawRazorLine"), { 0, 0, roll.getWidth(), roll.getHeight() }), 0);

    strip.cutEnd = { x (2.0), rowTop (60) + 40.0f };
    const auto plain = paintLayer ("drawRazorLine");
    // A patch of x 61 to 81, y 332 to 344: inside the note's row and clear of the cut line at x
    // 108.5, so the line itself cannot be counted here.
    const juce::Rectangle<int> leftPart { (int) x (0.5), (int) rowTop (60) + 4, 20, 12 };
    EXPECT_GT (countPixels (plain, { (int) x (2.0) - 2, (int) rowTop (60) - 20, 4, 60 }), 10) << "the line";
    EXPECT_EQ (countPixels (plain, leftPart), 0);

    // The press state stays as it was and the held key alone changes the picture, so the layer
    // must read the modifiers while painting.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::shiftModifier;
    const auto marked = paintLayer ("drawRazorLine");
    EXPECT_EQ (countPixels (marked, leftPart), 20 * 12);
    EXPECT_GE (marked.getPixelAt ((int) x (1.0), (int) rowTop (60) + 10).getRed(), 0xf0) << "the red mark";
    EXPECT_EQ (countPixels (marked, { (int) x (3.0), (int) rowTop (60) + 4, 20, 12 }), 0) << "nothing after the cut";
}

TEST_F (RollRazorOverlaysTest, ABoxScrolledPastTheLeftEdgeDrawsNoLeftDashesOrHandles)
{
    roll.getToolState().currentTool = RollTool::highlight;
    roll.getSelection().setNoteIds ({ add (60, 0.0, 6.0) });
    // The note area begins at x 46, so this strip shows whatever spills over to its left.
    const juce::Rectangle<int> leftOfNotes { 0, 0, 46, roll.getHeight() };

    // Scrolled by two beats the box's left edge is 62.5 px outside the note area
    changeView (roll, [] (RollViewport& view) { view.setScroll (2.0f, 55.0f); });
    const auto farOut = paintLayer ("drawSelectionBoundingBox");
    EXPECT_EQ (countPixels (farOut, leftOfNotes), 0);
    // The vertical scroll of 55 leaves the rows where the helper expects them, but x() is off by
    // 62.5 px here, so the area starts at the fixed edge 46.
    EXPECT_GT (countPixels (farOut, { 46, (int) rowTop (60) - 2, 900, 4 }), 20) << "the top edge's dashes";

    // 2 px outside, its left handles are still drawn
    changeView (roll, [] (RollViewport& view) { view.setScroll (0.064f, 55.0f); });
    // 0.064 beats x 31.25 px = 2 px.
    const auto nearOut = paintLayer ("drawSelectionBoundingBox");
    EXPECT_GT (countPixels (nearOut, leftOfNotes), 0);
}

TEST_F (RollRazorOverlaysTest, TheMarqueeAndACameraPathOfOnePointDrawWhatTheyShow)
{
    // A rubber band from beat 1 two rows below the note area's top, dragged to beat 3 and 100 px below the top
    auto& router = roll.getPointerRouter();
    const auto top = roll.getViewport().getNoteArea().getY();
    const juce::Point<float> from { x (1.0), top + 2.0f * roll.getViewport().getRowHeight() };
    const juce::Point<float> to { x (3.0), 88.0f + 100.0f };
    const auto pressTime = juce::Time::getCurrentTime();
    // Builds events that all carry the same press position and time, so the drag and the release
    // read as parts of one gesture. Passing 0 for the buttons makes the release.
    const auto eventAt = [&] (juce::Point<float> p, int buttons)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (buttons),
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, pressTime, from, pressTime, 1, false);
    };
    router.getCanvasPresses().beginRubberBand (from.x, from.y);
    router.routeDrag (eventAt (to, juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE (router.getGestureQueries().isBoxSelecting());
    const auto marquee = paintLayer ("drawHighlightRect");
    // The band covers about x 77 to 140 and y 128 to 188. The point (108, 150) lies well inside,
    // away from the border, so its alpha is that of the fill alone.
    EXPECT_EQ (marquee.getPixelAt ((int) x (2.0), 150).getAlpha(), 0x20) << "the blue fill";
    EXPECT_EQ (countPixels (marquee, { (int) x (4.0), 100, 50, 100 }), 0);
    testsupport::treeMouseUp (roll, eventAt (to, 0));
    ASSERT_FALSE (router.getGestureQueries().isBoxSelecting());
    EXPECT_EQ (countPixels (paintLayer ("drawHighlightRect"), { 0, 0, roll.getWidth(), roll.getHeight() }), 0);

    // A point of value 0 is drawn at the vertical centre of the note area. With one point there is
    // no second to join it to, so nothing may appear from 8 px to its right onwards.
    roll.getFollow().setCameraPath ({ point (2.0, 0.0) });
    const auto path = paintLayer ("drawCameraPath");
    const int centreY = (int) roll.getViewport().getNoteArea().getCentreY();
    EXPECT_GT (path.getPixelAt ((int) x (2.0), centreY).getAlpha(), 0) << "the one point";
    EXPECT_EQ (countPixels (path, { (int) x (2.0) + 8, 0, 900, roll.getHeight() }), 0) << "no path";
}

//==============================================================================
TEST_F (RollRazorOverlaysTest, ThePlayStartMarkerTakesItsHeadAroundTheTopAndItsLineBelow)
{
    // An invented area, passed to a static function, so the table does not depend on the roll's
    // size. The head reaches from y 90 to 104 and the line starts below it. Both ends of the area
    // count: x 1046 still hits, 1047 does not.
    const juce::Rectangle<float> area { 46.0f, 100.0f, 1000.0f, 400.0f };
    const struct
    {
        float markerX, x, y;
        bool hit;
    } cases[] = {
        { 200.0f, 207.0f, 90.0f, true }, // the head: 7 px either side, from 10 px above the top
        { 200.0f, 208.0f, 95.0f, false },  { 200.0f, 200.0f, 89.0f, false },
        { 200.0f, 193.0f, 104.0f, true }, // ... to 4 px below it
        { 200.0f, 203.0f, 300.0f, true }, // the line below the top: 3 px either side
        { 200.0f, 204.0f, 300.0f, false }, { 200.0f, 200.0f, 105.0f, true },
        { 45.0f, 45.0f, 95.0f, false }, // a marker outside the note area counts nowhere
        { 1046.0f, 1046.0f, 95.0f, true }, { 1047.0f, 1047.0f, 95.0f, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (RollOverlays::hitsPlayStartMarker (c.markerX, area, c.x, c.y), c.hit)
            << c.markerX << " " << c.x << " " << c.y;

    // On the roll the marker stands at the play cursor's beat
    roll.getPlayback().setCursor (4.0);
    // At the top edge the head is what gets hit, so 8 px to the side is just past its 7 px reach.
    const float top = roll.getViewport().getNoteArea().getY();
    EXPECT_TRUE (roll.getPainters().getOverlays().hitPlayStartMarker (x (4.0), top));
    EXPECT_FALSE (roll.getPainters().getOverlays().hitPlayStartMarker (x (4.0) + 8.0f, top));
}

TEST_F (RollRazorOverlaysTest, TheFixedToastsShowTheirTitlesAndTextsAtLevelZero)
{
    const struct
    {
        void (RollToast::*raise)();
        const char* title;
        const char* text;
    } cases[] = {
        { &RollToast::toastSwitchToPitchMode, "Switch to Pitch mode to place notes",
          "Press Alt+1 or click the Pitch lane button" },
        { &RollToast::toastStuckNotes, "Stuck notes detected", "Press ESC to kill all notes" },
        { &RollToast::toastMaxPolyphony, "Max polyphony reached (15 voices)",
          "Some notes may be cut off -- reduce overlapping notes at the playhead" },
        { &RollToast::toastOutputDisabled, "Output is disabled",
          "Click the dot left of Velmora (top left) to turn it back on" },
        { &RollToast::toastStoppedDaw, "Stopped your DAW",
          "Space is set to PLUGIN - press Space again to play Velmora" },
    };

    auto& toast = roll.getToast();

    // One toast object is reused, so every raise must also restore the full life that the previous
    // round ran down.
    for (const auto& c : cases)
    {
        (toast.*c.raise)();
        EXPECT_EQ (toast.getTitle(), c.title);
        EXPECT_EQ (toast.getText(), c.text);
        EXPECT_FLOAT_EQ (toast.getLife(), 1.0f) << c.title;
        EXPECT_FALSE (toast.hasCloseMark()) << c.title;

        int ticks = 0;
        // The toast is advanced by hand rather than by the timer, so the test does not wait. The
        // step that ends the toast is not counted; 182 steps at 30 per second are about 6.07 s.
        while (toast.advanceToast() && toast.isVisible())
            ++ticks;
        EXPECT_NEAR (ticks, 182, 1) << "about 6 s on the 30 Hz timer: " << c.title;
    }
}

} // namespace rollrazoroverlaystest
