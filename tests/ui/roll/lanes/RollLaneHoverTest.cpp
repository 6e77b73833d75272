/*
 * Checks what the roll's lanes draw and what they answer to the pointer. The first test paints a
 * lane view straight from a hand-filled context, once before and once after a change, and counts
 * the altered pixels where the mark belongs. The others drive a whole roll: they put notes and
 * lanes in the store, bring them into the working copy where needed, choose a lane, lay the panel
 * out by painting it, and then send mouse events and read the cursor, hint, card and marks. That
 * order matters, as button places are read from the layout and a hover answers for the state at
 * the time of the move.
 */
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/CCAutomationLane.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/lanes/RollLaneViews.h"
#include "ui/roll/panels/RollPanelHover.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/view/RollViewport.h"

#include <functional>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rolllanehovertest
{
namespace
{
// The empty modifiers mean that no button is down, so the event reads as a hover and not a drag.
// The press position and time repeat the current ones, leaving no distance moved. The wheel and
// exit calls below reuse it as the carrier of a position.
juce::MouseEvent moveEvent (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys(), 0.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, false);
}

// The out-handle is an offset from the point, not a position: a point at (0.5, 0.4) with (0.2,
// 0.3) has its handle end at (0.7, 0.7). The time part is in the unit of the curve, a share of the
// note for note points and beats for CC points.
CurvePoint handled (double t, double value, double outX, double outY)
{
    auto p = point (t, value);
    p.setOutX (outX);
    p.setOutY (outY);
    return p;
}

/** A lane view painted twice into images: as set up, and after one change of what it marks. */
struct LanePair
{
    std::vector<NoteData> notes;
    std::vector<CCAutomationLane> lanes;
    RollSelection selection;
    RollViewport view;
    // Holds pointers to the four members above, so a LanePair must stay where it was built: a
    // copy's context would still point into the source. Assigning new contents to notes or lanes
    // is fine, as the vectors themselves stay in place.
    LaneViewContext c;

    LanePair()
    {
        view.setCanvasSize (1046, 588);
        view.setKeyWidth (46);
        view.setTimelineBeats (64);
        view.setZoomX (2.0f);
        view.setScroll (0.0f, 55.0f);
        c.viewport = &view;
        c.notes = &notes;
        c.lanes = &lanes;
        c.selection = &selection;
        // Ends at 420 + 168 = 588, the bottom of the roll. One unit of value takes 168 / 1.1,
        // about 152.7 px.
        c.body = { 46.0f, 420.0f, 1000.0f, 168.0f };
        c.keyWidth = 46.0f;
        c.rollWidth = 1046.0f;
        c.rollHeight = 588.0f;
        c.valueText = [] (double v) { return juce::String (juce::roundToInt (v * 100.0)); };
        c.displayText = c.valueText;
    }

    juce::Image paint() const
    {
        // A new cleared image for each call, so nothing of an earlier paint can show through and
        // two results differ only by what the context made the painters draw.
        juce::Image image (juce::Image::ARGB, 1046, 588, true);
        juce::Graphics g (image);

        if (c.tab == 0)
            rolllanes::paintVelocityLane (g, c);
        else if (c.tab == 4)
            rolllanes::drawCCLaneView (g, c);
        else
            rolllanes::drawNoteExpressionLane (g, c);

        return image;
    }

    float yOf (double v) const { return rolllanes::laneValueToY (v, c.body); }
};

/** The number of pixels inside r that the change altered. */
int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> r)
{
    // The red, green and blue differences are added up, and a pixel counts when the sum is above
    // 24: 8 + 8 + 8 is still taken as equal, 9 + 8 + 8 is a change. This keeps faint rounding in
    // blended edges from counting. Alpha is not compared.
    int n = 0;

    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            n += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                             + std::abs (p.getBlue() - q.getBlue())
                         > 24
                     ? 1
                     : 0;
        }

    return n;
}

juce::Rectangle<int> around (float x, float y, int reach)
{
    // The centre is cut down to a whole pixel and the square is 2 * reach + 1 wide, so a reach of
    // 2 looks at 5 by 5 pixels. The reach has to cover that lost fraction as well as the mark.
    return { (int) x - reach, (int) y - reach, 2 * reach + 1, 2 * reach + 1 };
}
} // namespace

//==============================================================================
TEST (RollLaneViewMarks, EachMarkPaintsWhereItBelongs)
{
    struct Case
    {
        const char* mark;
        int tab;
        std::function<void (LanePair&)> change;
        std::function<juce::Rectangle<int> (const LanePair&)> where; ///< must change
        std::function<juce::Rectangle<int> (const LanePair&)> elsewhere; ///< must not change
    };

    // Note 1 at beats 8..10 with a pressure curve (its middle point has an out-handle); a CC lane with two points.
    const auto noteX = [] (const LanePair& l, double t) { return l.view.beatToX (8.0 + 2.0 * t); };
    // The middle point is at beat 9, value 0.4. Its handle ends 0.2 of the note later, at beat
    // 9.4, and 0.3 higher; the division by 1.1 turns that value into pixels, as the body's height
    // covers 1.1. The drop from y 511.6 to 465.8 is 45.8 px.
    const auto handleEnd = [noteX] (const LanePair& l)
    { return around (noteX (l, 0.5 + 0.2), l.yOf (0.4) - l.c.body.getHeight() * 0.3f / 1.1f, 2); };
    // The CC point's handle offset is in beats: from beat 20 it reaches beat 21, and 0.2 in value
    // raises it by about 30.5 px.
    const auto ccHandleEnd = [] (const LanePair& l)
    { return around (l.view.beatToX (20.0 + 1.0), l.yOf (0.5) - l.c.body.getHeight() * 0.2f / 1.1f, 2); };
    const auto quiet = [] (const LanePair& l) { return around (l.view.beatToX (40.0), l.c.body.getY() + 20.0f, 4); };

    // The owner fields serve both kinds of lane: 1 is the note's id on a note tab, 5 the CC lane's
    // id on tab 4. The rows that expect a handle star reach the same point in different ways, for
    // instance index 1 as the neighbour of dragged point 2, or as the end of bent segment 0.
    const Case cases[] = {
        { "note point selected: its handle star", 1,
          [] (LanePair& l) { l.c.pointSelectionOwner = 1, l.c.pointSelection = { 1 }; }, handleEnd, quiet },
        { "note point hovered: its handle star", 1,
          [] (LanePair& l) { l.c.pointHoverOwner = 1, l.c.pointHoverIndex = 1; }, handleEnd, quiet },
        { "note point next to a dragged one", 1, [] (LanePair& l) { l.c.pointDragOwner = 1, l.c.pointDragIndex = 2; },
          handleEnd, quiet },
        { "note point at a bent segment's end", 1, [] (LanePair& l) { l.c.bendOwner = 1, l.c.bendIndex = 0; },
          handleEnd, quiet },
        { "the band between a layered and the own curve", 1,
          [] (LanePair& l)
          {
              // The pressure curve is made flat at 0.2 so that the place to look at is easy to
              // work out: 0.35 is midway between 0.2 and 0.2 + 0.3 = 0.5.
              ExprLayer layer;
              layer.target = 0;
              layer.combine = 1;
              layer.renderedCurve = { point (0.0, 0.3), point (1.0, 0.3) };
              l.notes[0].pressurePoints = { point (0.0, 0.2), point (1.0, 0.2) };
              l.notes[0].exprLayers = { layer };
          },
          [noteX] (const LanePair& l) { return around (noteX (l, 0.5), l.yOf (0.35), 2); }, quiet },
        { "a lane LFO's outline while stopped", 1,
          [] (LanePair& l)
          {
              // The outline is level at 0.9, well above the layer's curve at 0.1. From 0.6 to 0.9
              // of the note is 18.75 px; the area checked starts at 0.65, about 3 px in, and is 12
              // px wide, so it stays between the two ends.
              ExprLfo lfo;
              lfo.type = 0;
              lfo.t0 = 0.6;
              lfo.t1 = 0.9;
              lfo.renderedPoints = { point (0.0, 0.9), point (1.0, 0.9) };
              ExprLayer layer;
              layer.target = 0;
              layer.combine = 2;
              layer.renderedCurve = { point (0.0, 0.1), point (1.0, 0.1) };
              l.notes[0].exprLfos = { lfo };
              l.notes[0].exprLayers = { layer };
              l.c.playing = false;
          },
          [noteX] (const LanePair& l)
          { return juce::Rectangle<int> ((int) noteX (l, 0.65), (int) l.yOf (0.9) - 1, 12, 3); },
          quiet },
        { "the marquee", 1,
          [] (LanePair& l) {
              // The area checked, 620..660 by 450..470, keeps at least 10 px from each edge of
              // this rectangle, so an outline alone would not satisfy it: the inside has to be
              // tinted.
              l.c.marquee = { 600.0f, 440.0f, 80.0f, 40.0f };
          },
          [] (const LanePair&) { return juce::Rectangle<int> (620, 450, 40, 20); }, quiet },
        { "the range on the focused note", 1,
          [] (LanePair& l)
          {
              // The range belongs to the primary note, which the loop below sets to note 1. Its
              // start at 0.25 of the note is beat 8.5, and a reach of 1 pins the mark to 3 by 3
              // pixels there.
              l.c.hasNoteRange = true;
              l.c.noteRangeStart = 0.25;
              l.c.noteRangeEnd = 0.5;
          },
          [noteX] (const LanePair& l) { return around (noteX (l, 0.25), l.c.body.getY() + 8.0f, 1); }, quiet },
        { "CC point selected: its handle star", 4,
          [] (LanePair& l) { l.c.pointSelectionOwner = 5, l.c.pointSelection = { 0 }; }, ccHandleEnd, quiet },
        { "CC point hovered: halo and star", 4, [] (LanePair& l) { l.c.pointHoverOwner = 5, l.c.pointHoverIndex = 0; },
          ccHandleEnd, quiet },
        { "CC point at a bent segment's start", 4, [] (LanePair& l) { l.c.bendOwner = 5, l.c.bendIndex = 0; },
          ccHandleEnd, quiet },
        { "the CC marquee", 4,
          [] (LanePair& l) {
              l.c.marquee = { 600.0f, 440.0f, 80.0f, 40.0f };
          },
          [] (const LanePair&) { return juce::Rectangle<int> (620, 450, 40, 20); }, quiet },
        { "the hovered velocity stem's knob and value", 0, [] (LanePair& l) { l.c.velocityHoverNoteId = 1; },
          [] (const LanePair& l)
          {
              // The area runs from 16 to 4 px above the stem's top. It leaves out the top itself,
              // so the change has to come from something drawn over the stem.
              const float x = l.view.beatToX (8.0), y = rolllanes::velocityToY (64, l.c.body);
              return juce::Rectangle<int> ((int) x - 12, (int) y - 16, 24, 12);
          },
          quiet },
    };

    for (const auto& test : cases)
    {
        // Each row gets a view of its own, so a mark set by one row cannot be present in the
        // picture of the next.
        LanePair l;
        NoteData n;
        n.id = 1;
        n.start = 8.0;
        n.length = 2.0;
        n.velocity = 64;
        n.pressurePoints = { point (0.0, 0.2), handled (0.5, 0.4, 0.2, 0.3), point (1.0, 0.6) };
        l.notes = { n };
        l.selection.setNoteIds ({ 1 });
        l.selection.setPrimaryId (1);
        CCAutomationLane lane;
        lane.id = 5;
        lane.colour = 0xff22c55e;
        lane.points = { handled (20.0, 0.5, 1.0, 0.2), point (30.0, 0.7) };
        l.lanes = { lane };
        l.c.tab = test.tab;
        l.c.selectedLaneId = 5;
        // The baseline is painted as playing; the LFO row turns this off as part of its change.
        l.c.playing = true;

        if (test.tab == 0)
        {
            // The velocity row starts from an unselected stem, so its baseline does not show note
            // 1 as selected.
            l.selection.setNoteIds ({});
            l.selection.setPrimaryId (-1);
        }

        const auto before = l.paint();
        test.change (l);
        const auto after = l.paint();

        EXPECT_GT (changedPixels (before, after, test.where (l)), 0) << test.mark;
        EXPECT_EQ (changedPixels (before, after, test.elsewhere (l)), 0) << test.mark;
    }
}

//==============================================================================
/** The known view with the expression panel open and laid out by one paint. */
class PanelHoverFixture : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        // The base fixture builds the roll, so it has to run first.
        KnownViewFixture::SetUp();
        roll.setExpressionPanelOpen (true);
        body = roll.getPaintPass().getExpressionPanelPainter().getBodyBounds();
        // A failed ASSERT in SetUp keeps the test itself from running, so no case works out
        // positions from a body too low to tell its targets apart.
        ASSERT_GT (body.getHeight(), 60.0f);
    }

    void layOut()
    {
        // The picture is thrown away; the layer is painted for the layout it leaves in the panel.
        // Tests that aim at buttons call this after changing the tab or the lanes and before
        // reading any bounds.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        paintRollLayer (roll, "drawVelocityPanel", g);
    }

    void move (juce::Point<float> p) { testsupport::treeMouseMove (roll, moveEvent (roll, p)); }
    float xOf (double beat) const { return roll.getViewport().beatToX (beat); }
    // Uses the body stored by SetUp, so a test that changed the panel's height would have to read
    // the bounds again before using this.
    float yOf (double v) const { return rolllanes::laneValueToY (v, body); }
    // A reference to the live marks, not a snapshot: after another move it shows the new state.
    const RollLaneHover& marks() { return roll.getExpressionPanel().getLaneHover(); }
    juce::String hint() { return roll.getHover().getDragHintText(); }

    juce::Rectangle<float> body;
};

TEST_F (PanelHoverFixture, ALaneShownFromOutsideTheRollIsTheOneThePanelShows)
{
    // A lane another page adds (a module's macro drawn in the roll) is in the store before the roll's own lane copy
    const int lane = store.getCCLanes().addLane (-500, "Delay Box Time");
    // There is no sync of the working copy before this call, so the panel has to take up a lane
    // that only the store was given. Both the tab and the lane id are checked, since the tab alone
    // would also pass with another lane selected.
    roll.getServices().showCCLane (lane);
    layOut();

    EXPECT_EQ (roll.getExpressionPanel().getTab(), RollExpressionPanel::ccTab);
    EXPECT_EQ (roll.getExpressionPanel().getSelectedLaneId(), lane);
}

TEST_F (PanelHoverFixture, HeaderPlacesAndButtonCards)
{
    const int id = NoteEdits::addNoteAt (store, 60, 8.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    // The note is both selected and primary, so the note tab has a focused note and the header
    // hints are those for editing it.
    roll.getSelection().setNoteIds ({ id });
    roll.getSelection().setPrimaryId (id);
    roll.getExpressionPanel().showNoteLane (1);
    layOut();

    const auto& layout = roll.getExpressionPanel().getLayout();
    const auto ruler = roll.getLayout().getLaneRulerBounds();
    const auto hand = juce::MouseCursor (juce::MouseCursor::PointingHandCursor);

    struct Case
    {
        const char* place;
        juce::Point<float> pos;
        juce::MouseCursor cursor;
        juce::String hint, card;
    };

    // An empty hint or card is an expectation too: over the resize edge, just 2 px off the ruler,
    // the cursor changes but no text may appear.
    const Case cases[] = {
        { "resize edge, 2 px above the ruler",
          { xOf (20.0), ruler.getY() - 2.0f },
          juce::MouseCursor::UpDownResizeCursor,
          {},
          {} },
        { "ruler", ruler.getCentre(), hand, RollPanelHover::rulerHint(), {} },
        { "pressure tab", layout.exprTabBounds[1].getCentre(), hand, RollPanelHover::noteTabHint (1), {} },
        { "stretch button", layout.resizeModeBounds[1].getCentre(), hand, RollPanelHover::resizeModeHint (1), {} },
        { "SNAP", layout.snapButtonBounds.getCentre(), hand,
          RollPanelHover::stripButtonTip (RollPanelHover::StripButton::snap, false).hint, "Snap" },
        { "REC", layout.recButtonBounds.getCentre(), hand,
          RollPanelHover::stripButtonTip (RollPanelHover::StripButton::record, false).hint, "Record arm" },
        { "SIMP", layout.simpButtonBounds.getCentre(), hand,
          "Simplify  |  Reduce automation points while preserving shape  |  Ctrl+Q", "Simplify" },
        { "header tab", layout.exprHeaderTabBounds.getCentre(), hand, RollHoverHints::expressionHeader (true), {} },
    };

    for (const auto& c : cases)
    {
        // Without this a card left by the row before, such as that of SNAP, could still be up when
        // a row expects its own or none.
        roll.getHover().clearCard();
        move (c.pos);
        EXPECT_TRUE (roll.getMouseCursor() == c.cursor) << c.place;
        EXPECT_EQ (hint(), c.hint) << c.place;
        EXPECT_EQ (roll.getHover().getCard().title, c.card) << c.place;
    }

    // With the velocity lane shown the ruler has no hint of its own: the body's line
    roll.getExpressionPanel().showNoteLane (0);
    move (ruler.getCentre());
    EXPECT_EQ (hint(), RollPanelHover::bodyHint (0, true, 0, 1));
}

TEST_F (PanelHoverFixture, TheWheelOverAFullTabStripScrollsItAlongTheLargerDelta)
{
    // Fourteen extra tabs make the strip wider than the room it has; otherwise its scroll range
    // would be too small for the steps below.
    for (int cc = 1; cc <= 14; ++cc)
        store.getCCLanes().addLane (cc, "Controller " + juce::String (cc));

    roll.getWorkingCopy().syncNotesFromStore();
    layOut();

    auto& panel = roll.getExpressionPanel();
    const auto strip = panel.getLayout().exprTabStripBounds;
    const float max = panel.getTabScrollMax();
    // The first step scrolls by 45 px times the interface scale. With a shorter range it would
    // stop at the end and the expected distances would not hold.
    ASSERT_GT (max, 90.0f);
    ASSERT_FLOAT_EQ (panel.getTabScroll(), 0.0f);

    const float k = getAppSettings().scale().getUiScale();
    const auto wheel = [this] (juce::Point<float> p, float dx, float dy)
    {
        // The braces clear the remaining fields, so the event is neither reversed nor inertial.
        juce::MouseWheelDetails details {};
        details.deltaX = dx;
        details.deltaY = dy;
        static_cast<juce::Component&> (roll).mouseWheelMove (moveEvent (roll, p), details);
    };
    const auto viewBefore = roll.getViewport().getScrollRow();

    // A turn down moves the strip on by 90 px a step; the view stays where it was
    wheel (strip.getCentre(), 0.0f, -0.5f);
    EXPECT_NEAR (panel.getTabScroll(), 45.0f * k, 1.0e-3);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), viewBefore);

    // A sideways swipe larger than its vertical part scrolls by the sideways delta
    wheel (strip.getCentre(), 0.2f, -0.1f);
    // The sideways 0.2 outweighs the vertical 0.1, so the strip moves back by 0.2 * 90 = 18 px,
    // from 45 to 27. Had the vertical part been used, it would have gone on to 54.
    EXPECT_NEAR (panel.getTabScroll(), 27.0f * k, 1.0e-3);

    // The strip stops at both of its ends
    wheel (strip.getCentre(), 0.0f, 5.0f);
    // 5 steps ask for 450 px back from 27, and the 50 steps after it for 4500 px on; both are cut
    // off at the ends.
    EXPECT_FLOAT_EQ (panel.getTabScroll(), 0.0f);
    wheel (strip.getCentre(), 0.0f, -50.0f);
    EXPECT_FLOAT_EQ (panel.getTabScroll(), max);

    // Outside the strip the wheel scrolls the view instead
    wheel ({ xOf (20.0), 200.0f }, 0.0f, -0.5f);
    // The strip was left at its far end, and a wheel turn elsewhere must not touch it. Checking
    // the row as well shows that the turn was used by the view and not just dropped.
    EXPECT_FLOAT_EQ (panel.getTabScroll(), max);
    EXPECT_NE (roll.getViewport().getScrollRow(), viewBefore);
}

TEST_F (PanelHoverFixture, TheStripButtonsCardsSayWhatAClickWouldDoInTheirState)
{
    auto& panel = roll.getExpressionPanel();
    const int lane = store.getCCLanes().addLane (7, "Volume");
    // The body text is the same in both states of a button. The state shows in the tip, and for
    // LOCK and REC in the hint too.
    const auto snapBody = "Expression points land on the beat grid as you draw and drag them.";
    const auto lockBody =
        "CC points travel with their notes when the notes move. Unlocked, the automation stays put in time.";
    const auto recBody = "Arms this lane for recording. With it armed, press Record on the transport and Play to "
                         "capture incoming expression here.";
    const auto simplifyBody =
        "Thins out the automation points in this lane while keeping its shape, so the curve is easier to edit.";
    const auto armedHint = "Recording armed  |  Press Record on transport + Play to capture  |  Click to disarm";
    const auto unarmedHint = "Arm recording for this lane  |  Also enable Record on transport bar to capture";

    struct Case
    {
        const char* place;
        bool ccLane, on;
        // A pointer to the layout's member rather than a rectangle, because the bounds are known
        // only once the row's lane is shown and laid out.
        juce::Rectangle<float> RollExpressionPanel::Layout::*button;
        const char* hint;
        const char* title;
        const char* body;
        const char* tip;
    };

    using L = RollExpressionPanel::Layout;
    const Case cases[] = {
        { "SNAP on", false, true, &L::snapButtonBounds, "Snap expression points to beat grid", "Snap", snapBody,
          "TIP: Click to draw freely, off the grid." },
        { "SNAP off", false, false, &L::snapButtonBounds, "Snap expression points to beat grid", "Snap", snapBody,
          "TIP: Click to snap points to the grid." },
        { "LOCK on", true, true, &L::lockButtonBounds, "Locked: CC points move with notes  |  Click to unlock",
          "Lock to notes", lockBody, "TIP: Click to unlock." },
        { "LOCK off", true, false, &L::lockButtonBounds, "Lock CC points to move with notes when dragged",
          "Lock to notes", lockBody, "TIP: Click to lock." },
        { "REC armed, note lane", false, true, &L::recButtonBounds, armedHint, "Record arm", recBody,
          "TIP: Click to disarm." },
        { "REC not armed, note lane", false, false, &L::recButtonBounds, unarmedHint, "Record arm", recBody,
          "TIP: Only armed lanes are written to." },
        { "REC armed, CC lane", true, true, &L::recButtonBounds, armedHint, "Record arm", recBody,
          "TIP: Click to disarm." },
        { "REC not armed, CC lane", true, false, &L::recButtonBounds, unarmedHint, "Record arm", recBody,
          "TIP: Only armed lanes are written to." },
        { "SIMP", true, false, &L::simpButtonBounds,
          "Simplify  |  Reduce automation points while preserving shape  |  Ctrl+Q", "Simplify", simplifyBody,
          "TIP: Ctrl+Q does the same." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.place);
        if (c.ccLane)
            roll.getServices().showCCLane (lane);
        else
            panel.showNoteLane (RollExpressionPanel::pressureTab);
        // One flag can set all three states, as each row looks at just one button.
        panel.setSnapOn (c.on);
        panel.setLockOn (c.on);
        // Arming goes by tab and lane, so this must follow the choice of lane above; earlier, it
        // would arm the lane of the row before.
        panel.setRecArmed (panel.getTab(), panel.getSelectedLaneId(), c.on);
        layOut();

        const auto button = panel.getLayout().*c.button;
        // Empty bounds mean that the panel does not offer this button for the lane shown, and
        // their centre would be no valid target.
        ASSERT_FALSE (button.isEmpty());
        // Rows such as SNAP on and SNAP off follow each other on the same button. Going through
        // the value area first makes the pointer leave and enter it again, so the card has to be
        // made for the new state.
        move ({ xOf (20.0), yOf (0.5) });
        move (button.getCentre());

        const auto& card = roll.getHover().getCard();
        EXPECT_EQ (hint(), c.hint);
        EXPECT_EQ (card.title, c.title);
        EXPECT_EQ (card.body, c.body);
        EXPECT_EQ (card.tip, c.tip);
        // The card is tied to the button's own bounds and not to the pointer position.
        EXPECT_EQ (card.anchor, button);
        EXPECT_TRUE (roll.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }
}

TEST_F (PanelHoverFixture, ValueAreaTipsAndMarks)
{
    auto n = NoteData();
    n.pitch = 60;
    n.start = 8.0;
    n.length = 4.0;
    n.velocity = 64;
    // Over the 4 beats from beat 8 these points fall on beats 8, 10 and 12. Halfway up the first
    // slope, at beat 9, the curve is at 0.4, which is where the segment row aims.
    n.pressurePoints = { point (0.0, 0.2), point (0.5, 0.6), point (1.0, 0.2) };
    const int id = store.addNote (n);
    const int thin = NoteEdits::addNoteAt (store, 62, 20.0, 0.01);
    const int lane = store.getCCLanes().addLane (7, "Volume");
    // The two points make a straight line, so at beat 26, halfway, it passes 0.5; the CC segment
    // row aims 5 px below that.
    store.getCCLanes().addLanePoint (lane, 24.0, 0.2);
    store.getCCLanes().addLanePoint (lane, 28.0, 0.8);
    roll.getWorkingCopy().syncNotesFromStore();
    (void) thin;

    const auto& cursors = roll.getPainters().getCursors();
    const float stemY = rolllanes::velocityToY (64, body);

    struct Case
    {
        const char* place;
        int tab;
        bool focused;
        juce::Point<float> pos;
        juce::MouseCursor cursor;
        juce::String hint;
        RollLaneHover marks;
    };

    // Each holds the one mark its row expects and leaves the rest at their defaults. Since whole
    // marks are compared, a mark left over from the row before fails the next row.
    RollLaneHover stem, notePoint, ccPoint;
    stem.velocityNoteId = id;
    notePoint.notePointNoteId = id;
    notePoint.notePointIndex = 1;
    ccPoint.ccPointLaneId = lane;
    ccPoint.ccPointIndex = 1;

    const Case cases[] = {
        { "velocity stem",
          0,
          true,
          { xOf (8.0), stemY + 4.0f },
          cursors.pencilCursor,
          RollPanelHover::bodyHint (0, true, 0, 1),
          stem },
        { "pressure, no focused note",
          1,
          false,
          { xOf (40.0), yOf (0.5) },
          cursors.pencilCursor,
          "Pressure / Z (Aftertouch)  |  Select a note to edit expression  |  Brush (B): Drag to draw",
          {} },
        { "pressure point",
          1,
          true,
          { xOf (10.0) + 3.0f, yOf (0.6) },
          cursors.moveCursor,
          RollPanelHover::pointHint(),
          notePoint },
        { "pressure segment",
          1,
          true,
          { xOf (9.0), yOf (0.4) + 6.0f },
          cursors.moveCursor,
          RollPanelHover::segmentHint (false),
          {} },
        { "pressure, off the curve",
          1,
          true,
          { xOf (9.0), yOf (0.95) },
          cursors.pencilCursor,
          RollPanelHover::bodyHint (1, true, 0, 1, "B"),
          {} },
        { "slide, away from its curve",
          2,
          true,
          { xOf (9.0), yOf (0.95) },
          cursors.pencilCursor,
          RollPanelHover::bodyHint (2, true, 0, 1, "B"),
          {} },
        { "CC point",
          4,
          false,
          { xOf (28.0) - 4.0f, yOf (0.8) },
          cursors.moveCursor,
          RollPanelHover::pointHint(),
          ccPoint },
        { "CC segment",
          4,
          false,
          { xOf (26.0), yOf (0.5) + 5.0f },
          cursors.moveCursor,
          RollPanelHover::segmentHint (true),
          {} },
    };

    for (const auto& c : cases)
    {
        if (c.tab == 4)
            roll.getExpressionPanel().showCCLane (lane);
        else
            roll.getExpressionPanel().showNoteLane (c.tab);

        // The selection and the tab are set before the move because the hover is worked out when
        // the pointer arrives. Ids and primary change together, so that an unfocused row has
        // neither.
        roll.getSelection().setNoteIds (c.focused ? std::set<int> { id } : std::set<int> {});
        roll.getSelection().setPrimaryId (c.focused ? id : -1);
        move (c.pos);
        EXPECT_TRUE (roll.getMouseCursor() == c.cursor) << c.place;
        EXPECT_EQ (hint(), c.hint) << c.place;
        EXPECT_TRUE (marks() == c.marks) << c.place;
    }

    // A selected CC point's handle; leaving the roll forgets the marks
    roll.getWorkingCopy().ccLanes[0].points[0].setOutX (1.0);
    roll.getContext().menus.lanePointOwner = lane;
    roll.getContext().menus.lanePointSelection = { 0 };
    roll.getExpressionPanel().showCCLane (lane);
    move ({ xOf (25.0), yOf (0.2) });
    EXPECT_EQ (hint(), RollPanelHover::handleHint());

    move ({ xOf (28.0), yOf (0.8) });
    // Shows that a mark is present before the exit; without it, the comparison with empty marks
    // below could pass for no reason.
    EXPECT_EQ (marks().ccPointIndex, 1);
    static_cast<juce::Component&> (roll).mouseExit (moveEvent (roll, { 0.0f, 0.0f }));
    EXPECT_TRUE (marks() == RollLaneHover());
}

TEST_F (PanelHoverFixture, PressHintRingsTheHeldLaneHandle)
{
    const int lane = store.getCCLanes().addLane (7, "Volume");
    store.getCCLanes().addLanePoint (lane, 24.0, 0.5);
    roll.getWorkingCopy().syncNotesFromStore();
    // The sync above has to come first, as it brings the lane into the working copy where this
    // edits it. The handle then ends at beat 25, level with its point at 0.5.
    roll.getWorkingCopy().ccLanes[0].points[0].setOutX (1.0);
    roll.getExpressionPanel().showCCLane (lane);

    juce::uint32 now = 1000;
    // The clock is read from a local variable, so the test moves time on by changing it and does
    // not wait. It is set before the hold is armed, so that the press and the paint go by the same
    // clock.
    roll.getPointerRouter().setHoldClock ([&now] { return now; });
    const juce::Point<float> handleEnd { xOf (25.0), yOf (0.5) };
    roll.getPointerRouter().getPointHold().armPointTap (5, lane, 0, 0, handleEnd.x, handleEnd.y,
                                                        testsupport::mouseEventAt (roll, handleEnd));
    now += 500;

    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        paintRollLayer (roll, "drawVelocityPanel", g);
    }

    // A full orange ring 9.8 px around the handle's end
    const auto ring = image.getPixelAt ((int) std::lround (xOf (25.0)), (int) std::lround (yOf (0.5) - 9.8f));
    EXPECT_GT (ring.getRed(), 180);
    EXPECT_LT (ring.getBlue(), 120);

    // The pointer drifting off the handle ends the hold, and its ring
    EXPECT_FALSE (roll.getPointerRouter().getPointHold().trackPointTapMove (handleEnd.x + 20.0f, handleEnd.y));
    juce::Image after (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (after);
        paintRollLayer (roll, "drawVelocityPanel", g);
    }
    EXPECT_NE (after.getPixelAt ((int) std::lround (xOf (25.0)), (int) std::lround (yOf (0.5) - 9.8f)), ring);
    // The clock refers to a local variable while the roll belongs to the fixture and outlives this
    // function, so it must be taken out before returning. The checks above are EXPECTs, which let
    // the test go on to this line even when they fail.
    roll.getPointerRouter().setHoldClock (nullptr);
}
} // namespace rolllanehovertest
