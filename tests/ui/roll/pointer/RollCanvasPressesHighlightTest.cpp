// The Highlight tool's, the shape tool's and the Brush's presses: on a canvas stand-in that says what lies under
// the pointer (the box handles, the curve parts, the repaints), and through the roll's mouseDown on a small store
// (the rubber band, the block move, the box drag, the Brush panel and the stroke start).

#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/RollContextFixture.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/tools/RollBrush.h"
#include "ui/roll/tools/RollBrushPanel.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace rollcanvaspresseshighlighttest
{
namespace
{
// Plain ints, so a test can join them with | and hand the sum to juce::ModifierKeys.
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;
constexpr int shiftKey = juce::ModifierKeys::shiftModifier;
constexpr int altKey = juce::ModifierKeys::altModifier;

/** A canvas that answers what the test says lies under the pointer and keeps what the presses hand it. */
struct ToolCanvas : velmora::ui::RollCanvasPressCanvas
{
    // These two answers are fixed: no cell is ever occupied and each y reads as pitch 60, so a
    // press's outcome can't hang on notes near the pointer.
    bool isPitchCellOccupied (double, double) const override { return false; }
    double yToRowCentrePitch (float) const override { return 60.0; }

    // The coordinates are ignored in the hit answers: a handle or curve part set by a test lies
    // under the whole canvas until the test changes it.
    int noteBoxHandleAt (float, float) const override { return boxHandle; }
    // The offer is recorded before it is answered, so a refused one shows up in detunes too and a
    // test can tell "not asked" from "asked and declined".
    bool startQuickDetune (int handle) override
    {
        detunes.push_back (handle);
        return detuneTakes;
    }
    void startNoteBoxDrag (int handle, float, float) override { boxDrags.push_back (handle); }
    std::pair<int, int> pitchPointHit (float, float) const override { return point; }
    std::pair<int, int> segmentHit (float, float) const override { return segment; }
    std::pair<int, int> curveSegmentHit (float, float) const override { return curveSegment; }
    // Only handleNote has a handle, and it is point 0. Other ids get -1, and the flag passed by
    // reference is left untouched.
    int pitchPointAt (const velmora::ui::RollViewport&, int noteId, float, float, bool&) const override
    {
        return noteId == handleNote ? 0 : -1;
    }
    // Returning true reports the press as taken. The counter lets a test see that a press was
    // passed on to the curve exactly once.
    bool pressPitchCurve (const juce::MouseEvent&, float, float) override
    {
        ++curvePresses;
        return true;
    }
    void openBrushColourPanel() override { ++colourPanels; }

    // -1 stands for "nothing here" in the handle and in both halves of the pairs, so an unset
    // canvas is empty and a test sets only the part it is about.
    int boxHandle = -1, handleNote = -1, curvePresses = 0, colourPanels = 0;
    bool detuneTakes = false;
    std::pair<int, int> point { -1, -1 }, segment { -1, -1 }, curveSegment { -1, -1 };
    std::vector<int> detunes, boxDrags;
};

/** The presses over the context fixture's view (beat b at x 40 + 31.25 b, no header) and the canvas above. */
class ToolPressesFixture : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        // The snapping checks rely on whole beats: a press at beat 3.2 has to land on 3.
        snapping.setGridDivision (1, false, false); // beats
    }

    // Calls the note area handler directly, with no mouseDown of a roll in between. The position
    // goes in twice, in the event and as x and y, and the two must agree.
    void pressAt (juce::Point<float> p, int mods = leftButton)
    {
        presses.handleNoteAreaPress (eventAt (p, juce::ModifierKeys (mods)), p.x, p.y);
    }

    // pitchToY gives the row's upper edge, so half a row height is added to reach its centre.
    float rowY (int pitch) const { return viewport.pitchToY ((double) pitch) + viewport.getRowHeight() * 0.5f; }

    // Declaration order matters from here on: presses is given the objects above it when it is
    // built, so they must be constructed before it and destroyed after it. Keep presses last.
    velmora::ui::RollGesture gesture;
    velmora::ui::RollBoxGestures boxGestures;
    velmora::ui::RollPreviews previews { context };
    velmora::ui::RollFreeCurve freeCurve { context };
    velmora::ui::RollHeaderChrome rowChrome;
    // The tuning commands are a roll's, with Tuning Snap off: they leave the notes and keys as they are
    velmora::model::NoteSequence rollStore;
    PianoRollEditor roll { rollStore };
    velmora::ui::RollSongLength songLength { context };
    velmora::ui::RollHeaderBands headerBands;
    velmora::ui::RollCanvasLayout layout { surface, viewport, headerBands };
    velmora::ui::RollHover hover;
    ToolCanvas canvasSide;
    velmora::ui::RollCanvasPresses presses {
        context,    gesture, boxGestures, previews, freeCurve, rowChrome, roll.getCommands().getTuningCommands(),
        songLength, layout,  headerBands, hover,    canvasSide
    };
};

/** Puts the Brush settings back as a test found them. */
struct BrushSettingsKept
{
    // The values are read on construction and written back by the destructor, so they return even
    // when an ASSERT leaves the test early. Declare it before the first change to a Brush setting.
    BrushSettingsKept()
        : simplify (getAppSettings().getDouble ("brushSimplify"))
        , snap (getAppSettings().getBool ("brushSnapStart2"))
        , colour (getAppSettings().getBrushColour())
        , recent (getAppSettings().getValue ("brushRecentColours"))
    {
    }

    ~BrushSettingsKept()
    {
        auto& settings = getAppSettings();
        settings.setDouble ("brushSimplify", simplify, false);
        settings.setBool ("brushSnapStart2", snap, false);
        settings.setBrushColour (colour);
        // The recent colours go back after the colour, because setting a colour can itself add an
        // entry to that list. In the other order the restored list could gain one.
        settings.setValue ("brushRecentColours", recent, false);
    }

    double simplify;
    bool snap;
    std::uint32_t colour;
    juce::var recent;
};
} // namespace

//==============================================================================
TEST_F (ToolPressesFixture, AHighlightPressOnABoxHandleOffersDetuneFirstThenDragsTheBox)
{
    tools.currentTool = RollTool::highlight;
    selection.setNoteIds ({ 1 });

    // Both answers to the detune offer are tried. With true the press ends there and no box drag
    // follows; with false the same handle, 5, goes on to the box drag.
    for (const bool detuneTakes : { true, false })
    {
        SCOPED_TRACE (detuneTakes);
        // The logs are emptied each round, so comparing whole vectors also proves that each call
        // came once and not twice.
        canvasSide.detunes.clear();
        canvasSide.boxDrags.clear();
        canvasSide.boxHandle = 5;
        canvasSide.detuneTakes = detuneTakes;
        pressAt ({ xOf (2.0), rowY (60) });

        EXPECT_EQ (canvasSide.detunes, std::vector<int> { 5 });
        EXPECT_EQ (canvasSide.boxDrags, detuneTakes ? std::vector<int>() : std::vector<int> { 5 });
        EXPECT_FALSE (gesture.box().active) << "no rubber band from a handle";
        EXPECT_TRUE (selection.containsNote (1));
    }
}

TEST_F (ToolPressesFixture, AHighlightPressAwayFromTheBoxStartsARubberBandThatReplacesTheSelectionUnlessShift)
{
    tools.currentTool = RollTool::highlight;
    // Three rows of scroll make a row counted from the top of the view differ from one counted
    // from the top of the canvas, which the startRow check needs.
    viewport.setScroll (0.0f, 3.0f);

    for (const int mods : { leftButton, leftButton | shiftKey })
    {
        SCOPED_TRACE (mods);
        // The round before left an active band behind, as no mouse-up is sent here. Without this
        // reset the second round could pass on the first one's state.
        gesture.box() = {};
        selection.setNoteIds ({ 4, 7 });
        selection.setPrimaryId (4);
        // A selected curve point is added as well, so the test sees that a plain press clears
        // notes, primary note and points together, and that Shift keeps all three.
        selection.selectPoint (4, 1);
        const int repaints = services.repaints;
        const juce::Point<float> p { xOf (3.5), 65.0f };
        pressAt (p, mods);

        const auto& box = gesture.box();
        EXPECT_TRUE (box.active);
        EXPECT_FALSE (box.selectsPoints) << "the band selects notes";
        EXPECT_EQ (gesture.getDragMode(), RollGesture::DragMode::rubberBand);
        // The moving corner is kept in pixels, while the start corner below is kept in beats and
        // rows.
        EXPECT_FLOAT_EQ (box.currentX, p.x);
        EXPECT_FLOAT_EQ (box.currentY, p.y);
        // The start isn't snapped: on the one-beat grid set up above, 3.5 would have become a
        // whole beat.
        EXPECT_NEAR (box.startBeat, 3.5, 1e-6);
        EXPECT_NEAR (box.startRow, 65.0f / viewport.getRowHeight() + 3.0f, 1e-4f) << "rows below the top, scrolled";
        EXPECT_GT (services.repaints, repaints);

        const bool keeps = (mods & shiftKey) != 0;
        EXPECT_EQ (selection.noteCount(), keeps ? 2u : 0u);
        EXPECT_EQ (selection.getPrimaryId(), keeps ? 4 : -1);
        EXPECT_EQ (selection.hasPoints(), keeps);
    }
}

TEST_F (ToolPressesFixture, AToolSevenPressAddsASnappedPointBeforeOneAtTheSameBeatAndAFarRightPressPaintsNothing)
{
    tools.currentTool = RollTool::shape;
    // The curve's zero line is the middle of the note area, and one row up is worth 1. A press 1.5
    // rows above it therefore gives the value 1.5.
    const float mid = viewport.getNoteArea().toFloat().getCentreY();
    const float row = viewport.getRowHeight();
    freeCurve.shapeCurvePoints = { CurvePoint (1.0, 0.0), CurvePoint (3.0, 2.0) };

    // Beat 3.2 snaps to 3: the new point goes before the one already at beat 3, and the drag takes it
    pressAt ({ xOf (3.2), mid - 1.5f * row });
    // An ASSERT, since the lines below index points 1 and 2 and would read past the end of a
    // shorter list.
    ASSERT_EQ (freeCurve.shapeCurvePoints.size(), 3u);
    EXPECT_DOUBLE_EQ (freeCurve.shapeCurvePoints[1].t, 3.0);
    EXPECT_NEAR (freeCurve.shapeCurvePoints[1].value, 1.5, 1e-6);
    EXPECT_DOUBLE_EQ (freeCurve.shapeCurvePoints[2].value, 2.0);
    EXPECT_EQ (freeCurve.shapePointDragIndex, 1);
    // There is no mouse-up in this test, so each drag is ended by hand before the next press.
    freeCurve.endDrag();

    // Alt keeps the beat as it is; a press within 12 px of a point picks it up
    pressAt ({ xOf (5.3), mid }, leftButton | altKey);
    // Snapped, this point would sit at beat 5. It is last in the list because 5.3 lies after the
    // points at 1, 3 and 3.
    EXPECT_NEAR (freeCurve.shapeCurvePoints.back().t, 5.3, 1e-4);
    freeCurve.endDrag();
    // 8 px to the right is about a quarter of a beat, still inside the 12 px reach, so point 0 is
    // picked up and the count stays at 4.
    pressAt (freeCurve.pointPosition (freeCurve.shapeCurvePoints[0]).translated (8.0f, 0.0f));
    EXPECT_EQ (freeCurve.shapePointDragIndex, 0);
    EXPECT_EQ (freeCurve.shapeCurvePoints.size(), 4u);
    freeCurve.endDrag();

    // A right press far from every point changes nothing on the curve and paints nothing; within 14 px it takes
    // the point
    const auto before = freeCurve.shapeCurvePoints;
    const int repaints = services.repaints;
    // Beat 8 is 2.7 beats, some 84 px, from the nearest point at 5.3, well outside the 14 px
    // reach.
    pressAt ({ xOf (8.0), mid }, rightButton);
    EXPECT_EQ (freeCurve.shapeCurvePoints, before);
    EXPECT_EQ (services.repaints, repaints);

    pressAt (freeCurve.pointPosition (before[0]).translated (0.0f, 10.0f), rightButton);
    EXPECT_EQ (freeCurve.shapeCurvePoints.size(), before.size() - 1);
    // Removing a point starts no drag, so the index stays at -1.
    EXPECT_EQ (freeCurve.shapePointDragIndex, -1);
    EXPECT_GT (services.repaints, repaints);
}

TEST_F (ToolPressesFixture, ABrushPressStartsAStrokeOnlyWhereNoCurvePartLies)
{
    tools.currentTool = RollTool::brush;
    // The table needs the id of a real note. It fills beats 0 to 4 of pitch 60, clear of the
    // presses below at beat 6 in the row of pitch 64, so only the canvas's answers decide each
    // case.
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
    document.syncNotesFromStore();

    // Each row sets what the canvas reports, the modifiers and the curve layer. A handle or a
    // point stops the stroke without Alt, a segment or a wave part is tried with Alt, where it
    // stops the stroke, and the pan layer stops it with nothing under the pointer.
    const struct
    {
        const char* what;
        int handleNote;
        std::pair<int, int> point, segment, curveSegment;
        int mods;
        RollGesture::CurveLayer layer;
        bool strokes;
    } cases[] = {
        { "nothing", -1, { -1, -1 }, { -1, -1 }, { -1, -1 }, leftButton, RollGesture::CurveLayer::pitch, true },
        { "a handle", id, { -1, -1 }, { -1, -1 }, { -1, -1 }, leftButton, RollGesture::CurveLayer::pitch, false },
        { "a point", -1, { id, 1 }, { -1, -1 }, { -1, -1 }, leftButton, RollGesture::CurveLayer::pitch, false },
        { "a segment", -1, { -1, -1 }, { id, 0 }, { -1, -1 }, leftButton, RollGesture::CurveLayer::pitch, true },
        { "Alt segment",
          -1,
          { -1, -1 },
          { id, 0 },
          { -1, -1 },
          leftButton | altKey,
          RollGesture::CurveLayer::pitch,
          false },
        { "Alt wave",
          -1,
          { -1, -1 },
          { -1, -1 },
          { id, 0 },
          leftButton | altKey,
          RollGesture::CurveLayer::pitch,
          false },
        { "pan layer", -1, { -1, -1 }, { -1, -1 }, { -1, -1 }, leftButton, RollGesture::CurveLayer::pan, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears the stroke the previous row may have started; together with the drag mode reset
        // it stands in for the mouse-up that never comes.
        presses.endStripPresses();
        gesture.setDragMode (RollGesture::DragMode::none);
        gesture.setCurveLayer (c.layer);
        canvasSide.handleNote = c.handleNote;
        canvasSide.point = c.point;
        canvasSide.segment = c.segment;
        canvasSide.curveSegment = c.curveSegment;
        canvasSide.curvePresses = 0;
        const auto e = eventAt ({ xOf (6.0), rowY (64) }, juce::ModifierKeys (c.mods));
        // The question is asked first and the real press made after it, with the same point and
        // modifiers, so the predicate and the handler are held to the same answer.
        EXPECT_EQ (presses.brushPressStartsStroke (e, e.position.x, e.position.y), c.strokes);

        pressAt (e.position, c.mods);
        EXPECT_EQ (presses.getStripPress().brushStroke, c.strokes);
        EXPECT_EQ (gesture.getDragMode() == RollGesture::DragMode::brushStroke, c.strokes);
        EXPECT_EQ (canvasSide.curvePresses, c.strokes ? 0 : 1) << "a press that starts no stroke goes on to the curve";
        EXPECT_EQ (document.notes.size(), 1u) << "the press itself places no note";
    }

    gesture.setCurveLayer (RollGesture::CurveLayer::pitch);
}

TEST_F (ToolPressesFixture, TheBrushPanelsControlsSetTheBrushSettingsAndRepaintExceptTheColourButton)
{
    const BrushSettingsKept kept;
    auto& settings = getAppSettings();
    // One recent colour, whatever the tests before this one chose
    settings.setValue ("brushRecentColours", juce::var (juce::Array<juce::var>()), false);
    // Choosing a colour enters it in the recent list. Going back to 0, which is Auto, adds no
    // entry, so exactly one recent swatch is painted and the current colour starts out as Auto.
    settings.setBrushColour (0xff3366ccu);
    settings.setBrushColour (0);
    settings.setBool ("brushSnapStart2", false, false);
    tools.currentTool = RollTool::brush;
    auto& panel = presses.getBrush().getPanel();

    // The painter stores the rectangles the presses test
    juce::Image image (juce::Image::ARGB, 1040, 600, true);
    {
        juce::Graphics g (image);
        panel.paint (g, true, { 0.0f, 0.0f, 1040.0f, 600.0f }, viewport.getNoteArea().toFloat(), { -1.0f, -1.0f });
    }

    // Taken by value after the paint. Before a paint there would be no rectangles to press, hence
    // the ASSERTs that follow.
    const auto layout = panel.getLayout();
    ASSERT_FALSE (layout.panel.isEmpty());
    ASSERT_FALSE (layout.recent[0].isEmpty());
    ASSERT_TRUE (layout.recent[1].isEmpty());
    const auto& slider = layout.slider;

    // The rows run in order and build on each other: snap stays true once ticked, the recent
    // colour holds until Auto sets it to 0, and colourPanels is a running total. Moving a row
    // means changing the expected values after it.
    const struct
    {
        const char* what;
        juce::Point<float> at;
        double simplify; ///< < 0: unchanged
        bool snap;
        std::uint32_t colour;
        int colourPanels;
        bool repaints;
    } cases[] = {
        { "slider's left edge", { slider.getX(), slider.getCentreY() }, 0.05, false, 0, 0, true },
        { "slider's right edge", { slider.getRight() - 0.01f, slider.getCentreY() }, 1.0, false, 0, 0, true },
        { "slider's middle", slider.getCentre(), 0.525, false, 0, 0, true },
        { "Snap start to grid", layout.checkbox.getCentre(), -1.0, true, 0, 0, true },
        { "a recent colour", layout.recent[0].getCentre(), -1.0, true, 0xff3366ccu, 0, true },
        { "the colour button", layout.chosenSwatch.getCentre(), -1.0, true, 0xff3366ccu, 1, false },
        { "Auto", layout.autoSwatch.getCentre(), -1.0, true, 0, 1, true },
        { "the title row", layout.title.getCentre(), -1.0, true, 0, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const double simplifyBefore = settings.getDouble ("brushSimplify");
        const int repaints = services.repaints;
        EXPECT_TRUE (presses.pressBrushPanel (eventAt (c.at)));
        // Lets go of the slider or title before the next row, so no row starts with the panel
        // still held.
        panel.release();
        EXPECT_NEAR (settings.getDouble ("brushSimplify"), c.simplify < 0.0 ? simplifyBefore : c.simplify, 1e-3);
        EXPECT_EQ (settings.getBool ("brushSnapStart2"), c.snap);
        EXPECT_EQ (settings.getBrushColour(), c.colour);
        EXPECT_EQ (canvasSide.colourPanels, c.colourPanels);
        // Only the colour button expects no repaint: it just asks the canvas to open the colour
        // panel.
        EXPECT_EQ (services.repaints > repaints, c.repaints);
    }

    // The title row drags the panel by the pointer's travel
    ASSERT_TRUE (presses.pressBrushPanel (eventAt (layout.title.getCentre())));
    // The drag is measured from the press at the title's centre, so moving the pointer by (-50,
    // 20) gives that same offset, the panel having been at zero before.
    EXPECT_TRUE (panel.drag (layout.title.getCentre().translated (-50.0f, 20.0f)));
    EXPECT_TRUE (panel.release());
    EXPECT_EQ (panel.getOffset(), juce::Point<float> (-50.0f, 20.0f));

    // An empty recent slot and the panel's body take the press, change nothing and paint nothing; outside it, and
    // with another tool, the panel takes nothing
    const int repaints = services.repaints;
    EXPECT_TRUE (presses.pressBrushPanel (
        eventAt (layout.recent[1].isEmpty() ? layout.panel.getCentre() : layout.recent[1].getCentre())));
    // The panel has moved but hasn't been painted again, so presses are still tested against the
    // rectangles in layout. This point, 2 px inside the old corner, is therefore still on the
    // panel.
    EXPECT_TRUE (
        presses.pressBrushPanel (eventAt ({ layout.panel.getRight() - 2.0f, layout.panel.getBottom() - 2.0f })));
    EXPECT_EQ (services.repaints, repaints);
    EXPECT_FALSE (presses.pressBrushPanel (eventAt ({ layout.panel.getX() - 5.0f, layout.panel.getY() })));
    tools.currentTool = RollTool::pencil;
    EXPECT_FALSE (presses.pressBrushPanel (eventAt (layout.panel.getCentre())));
}

//==============================================================================
/** The known view (31.25 px per beat from x 46, pitch 60's row centre at y 338) with three notes. */
class HighlightRollFixture : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        // Off, so that selecting notes brings no stretch box whose handles could take presses
        // meant for the notes. The corner test turns it on for itself.
        getAppSettings().setBool ("stretchBoxOnSelect", false, false);
        // The notes lie two beats and two rows apart with a free beat between them, so a band or a
        // press can reach one without touching its neighbour.
        low = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
        mid = NoteEdits::addNoteAt (store, 62, 2.0, 1.0);
        high = NoteEdits::addNoteAt (store, 64, 4.0, 1.0);
        // The notes were written straight to the store; the roll works on its own copy, which has
        // to be brought up to date first.
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getToolState().currentTool = RollTool::highlight;
    }

    void TearDown() override
    {
        // The settings outlive the fixture, so the value is put back here for whichever test runs
        // next.
        getAppSettings().setBool ("stretchBoxOnSelect", false, false);
        KnownViewFixture::TearDown();
    }

    // Builds an event whose press position is the last one given to press(). The click count is
    // fixed at 1, so quick presses in a row never arrive as double clicks.
    juce::MouseEvent event (juce::Point<float> pos, int mods, bool dragged)
    {
        const auto time = juce::Time (1000 + serial);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (mods),
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, time, down, time, 1, dragged);
    }

    void press (juce::Point<float> p, int mods = leftButton)
    {
        ++serial;
        // Must be set before event() is called, which reads it; drags and the release then report
        // the same press position.
        down = p;
        testsupport::treeMouseDown (roll, event (p, mods, false));
    }
    void dragTo (juce::Point<float> p, int mods = leftButton)
    {
        testsupport::treeMouseDrag (roll, event (p, mods, true));
    }
    void release (juce::Point<float> p, int mods = leftButton)
    {
        testsupport::treeMouseUp (roll, event (p, mods, true));
    }

    /** The middle of a note's body. */
    juce::Point<float> on (int id) const
    {
        // Read from the store at each call, so the result follows edits, and the id must exist.
        // For the note of pitch 62 at beat 2, length 1: x = 46 + 2.5 * 31.25 = 124.125 and y = 338
        // - 20 * 2 = 298. Pitch points don't affect it.
        const auto n = *NoteEdits::findNote (store, id);
        return { 46.0f + (float) (n.start + n.length * 0.5) * 31.25f, 338.0f - 20.0f * (float) (n.pitch - 60) };
    }

    std::set<int> selected() { return roll.getSelection().getNoteIds(); }

    int low = -1, mid = -1, high = -1, serial = 0;
    juce::Point<float> down;
};

TEST_F (HighlightRollFixture, TheHighlightToolsPressesThroughTheRoll)
{
    auto& selection = roll.getSelection();
    const auto& gesture = roll.getPointerRouter().inspectRecords();

    // Real ids are known only at run time, so the table uses 1000 for the low note and 1 for the
    // middle one, and map turns them into ids. Any pressedNote of 0 or more presses the middle
    // note.
    const struct
    {
        const char* what;
        std::set<int> selectedBefore;
        int pressedNote; ///< -1: empty canvas left of every note
        int mods;
        bool blockMove;
        std::set<int> selectedAfterPress;
    } cases[] = {
        { "empty canvas", { 1000 }, -1, leftButton, false, {} },
        { "an unselected note", { 1000 }, 1, leftButton, false, {} },
        { "an unselected note with Shift", { 1000 }, 1, leftButton | shiftKey, false, { 1000 } },
        { "a selected note", { 1000, 1 }, 1, leftButton, true, { 1000, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto map = [this] (std::set<int> ids)
        {
            std::set<int> out;
            for (const int i : ids)
                out.insert (i == 1000 ? low : mid);
            return out;
        };
        selection.setNoteIds (map (c.selectedBefore));
        selection.setPrimaryId (low);
        store.clearUndoHistory();

        // The empty spot is at beat 6, after the last note's end at beat 5, and at y 200, several
        // rows above the highest note.
        const auto at = c.pressedNote < 0 ? juce::Point<float> (46.0f + 6.0f * 31.25f, 200.0f) : on (mid);
        press (at, c.mods);
        EXPECT_EQ (gesture.noteDrags().blockMove.active, c.blockMove);
        // Exactly one of the two gestures may be running after a press: the block move or the
        // rubber band.
        EXPECT_EQ (gesture.box().active, ! c.blockMove);
        EXPECT_EQ (selected(), map (c.selectedAfterPress));
        EXPECT_EQ (selection.getPrimaryId(), c.blockMove || (c.mods & shiftKey) != 0 ? low : -1)
            << "a block move keeps the primary note";
        // Ends the gesture without any travel, so the next row starts from a clean pointer state.
        release (at, c.mods);
    }

    // A block move of two notes one beat right is one undo step
    selection.setNoteIds ({ low, mid });
    store.clearUndoHistory();
    press (on (mid));
    // 31.25 px is one beat: the low note goes from 0 to 1 and the middle one from 2 to 3, while
    // the unselected high note stays at 4.
    dragTo (on (mid).translated (31.25f, 0.0f));
    release (on (mid).translated (31.25f, 0.0f));
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, low)->start, 1.0);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, mid)->start, 3.0);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, high)->start, 4.0);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    // The undo changed the store behind the working copy, and the band below has to find the notes
    // at their old places.
    roll.getWorkingCopy().syncNotesFromStore();

    // A rubber band from empty space over the two higher notes selects them; Shift adds the low one to them
    selection.setNoteIds ({ low });
    // The band spans beats 1.5 to 5.5 and y 260 to 330. The middle note's row is y 288 to 308 and
    // the high one's 248 to 268, so merely touching a note is enough. The low note's row starts at
    // 328, inside the band's height, but the note ends at beat 1, before the band begins.
    const juce::Point<float> from { 46.0f + 1.5f * 31.25f, 260.0f }, to { 46.0f + 5.5f * 31.25f, 330.0f };
    press (from);
    // The old selection goes at the press already, not only once the band is drawn.
    EXPECT_TRUE (selected().empty());
    dragTo (to);
    release (to);
    EXPECT_EQ (selected(), (std::set<int> { mid, high }));
    EXPECT_TRUE (roll.getPointerRouter().getBoxGestures().selectionJustBoxed);

    // Both corners lie inside the low note, which fills beats 0 to 1 and y 328 to 348. With Shift
    // a press on an unselected note still starts a band, and the band adds to the selection.
    const juce::Point<float> lowFrom { 46.0f + 0.2f * 31.25f, 330.0f }, lowTo { 46.0f + 0.8f * 31.25f, 345.0f };
    press (lowFrom, leftButton | shiftKey);
    dragTo (lowTo, leftButton | shiftKey);
    release (lowTo, leftButton | shiftKey);
    EXPECT_EQ (selected(), (std::set<int> { low, mid, high }));
    // The undo above took back the block move's step, so any count over 0 would come from the
    // selecting.
    EXPECT_EQ (store.getNumUndoStates(), 0) << "selecting is no edit";
}

TEST_F (HighlightRollFixture, AHighlightPressOnTheSelectionBoxsCornerDragsTheBox)
{
    getAppSettings().setBool ("stretchBoxOnSelect", true, false);
    roll.getSelection().setNoteIds ({ low, mid });
    store.clearUndoHistory();

    std::array<double, 4> box;
    auto& boxes = roll.getPointerRouter().getSelectionBoxes();
    ASSERT_TRUE (boxes.getSelectedNotesBox (box));
    const auto& view = roll.getViewport();
    // box[1] is the end beat and box[2] the lowest pitch. pitchToY gives that row's upper edge, so
    // a full row height leads to the box's bottom edge.
    const juce::Point<float> corner { view.beatToX (box[1]), view.pitchToY (box[2]) + view.getRowHeight() };
    ASSERT_EQ (boxes.noteBoxHandleAt (corner.x, corner.y), 4) << "the bottom right corner";

    press (corner);
    EXPECT_TRUE (roll.getPointerRouter().getBoxGestures().noteBox.active);
    // The handle wins over the rubber band; were both active, the drag would select and stretch at
    // once.
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().box().active);
    const auto to = corner.translated (3.0f * 31.25f, 0.0f);
    dragTo (to);
    release (to);

    // The box's end went from beat 3 to beat 6: the notes stretch in time, in one undo step
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, low)->start, 0.0);
    // The box grows from 3 beats to 6 with its left edge fixed at beat 0, a factor of 2: start 2
    // becomes 4 and length 1 becomes 2, while the low note's start at 0 stays.
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, mid)->start, 4.0);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, mid)->length, 2.0);
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (HighlightRollFixture, TheBrushPanelsColourButtonThroughTheRollOpensTheBrushColourForm)
{
    const BrushSettingsKept kept;
    getAppSettings().setBrushColour (0);
    roll.getToolState().currentTool = RollTool::brush;
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        // Painting the layer fills in the panel's rectangles; without it the layout below would be
        // empty and there would be nothing to press.
        paintRollLayer (roll, "drawBrushPanel", g);
    }

    const auto layout = roll.getTools().getBrush().getPanel().getLayout();
    ASSERT_FALSE (layout.chosenSwatch.isEmpty());
    press (layout.chosenSwatch.getCentre());
    release (layout.chosenSwatch.getCentre());
    EXPECT_TRUE (roll.getPanels().getNoteDesign().getState().designPanelOpen);
    EXPECT_TRUE (roll.getPanels().getNoteDesign().getState().designBrushMode);
    // Closed again so that the presses below meet the canvas and not an open form.
    roll.getPanels().getNoteDesign().closeNoteDesignPanel();

    // A press on the Brush panel places nothing; beside it, on empty canvas, a stroke starts
    press (layout.slider.getCentre());
    release (layout.slider.getCentre());
    // release() returns true only while something on the panel is held, so false shows that the
    // roll's mouse-up had already let the slider go.
    EXPECT_FALSE (roll.getTools().getBrush().getPanel().release());
    EXPECT_EQ (NoteEdits::noteCount (store), 3);

    // Beat 8 is past every note, and y 378 is the centre of pitch 58's row, two rows below the
    // lowest note.
    const juce::Point<float> empty { 46.0f + 8.0f * 31.25f, 378.0f };
    press (empty);
    EXPECT_TRUE (roll.getPointerRouter().getCanvasPresses().getStripPress().brushStroke);
    release (empty);

    // On a pitch point the press picks the point up instead of painting: a drag one row up bends the note there
    NoteEdits::setPitchPoints (store, mid, { point (0.0, 0.0), point (0.5, 0.0), point (1.0, 0.0) });
    roll.getWorkingCopy().syncNotesFromStore();
    // Leaves the count at zero, so the single undo step expected at the end can only be the bend.
    store.clearUndoHistory();
    press (on (mid));
    EXPECT_FALSE (roll.getPointerRouter().getCanvasPresses().getStripPress().brushStroke);
    // The point at 0.5 of the length with value 0 lies at the very middle of the body, where on()
    // aims, so index 1 is the one picked up.
    EXPECT_TRUE (roll.getSelection().containsPoint (mid, 1));
    dragTo (on (mid).translated (0.0f, -20.0f));
    release (on (mid).translated (0.0f, -20.0f));
    // One row is 20 px and one row up is worth 1, so the middle point goes from 0 to about 1; the
    // tolerance allows for pixel rounding.
    EXPECT_NEAR (NoteEdits::findNote (store, mid)->pitchPoints[1].value, 1.0, 0.05);
    EXPECT_EQ (NoteEdits::noteCount (store), 3) << "no note painted";
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

} // namespace rollcanvaspresseshighlighttest
