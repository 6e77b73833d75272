#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/NoteLfo.h"
#include "processor/plugin/sides/RollHost.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/RollLaneRuler.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPlaybackBar.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// The press position is passed apart from the current one, so that a drag or a release can still
// tell where its press was.
juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, int mods, int clicks, juce::Point<float> down)
{
    const auto now = juce::Time::getCurrentTime();
    // The left button is implied unless the right or middle one is asked for: 0 gives a left
    // press, Alt gives Alt with left, and right stays right alone.
    const int button = (mods & (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::middleButtonModifier))
                           ? 0
                           : juce::ModifierKeys::leftButtonModifier;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (button | mods),
                             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, clicks, false);
}

constexpr int right = juce::ModifierKeys::rightButtonModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

/** A host that says the processor runs inside a plug-in host. */
struct InsideHost : velmora::processor::CombinedRollHost
{
    // No mode set yet, so the 1 expected later can only come from a call to setPlaybackMode.
    int playbackMode = -1;
    bool isTransportRunning() const override { return false; }
    double getLastHostBeat() const override { return -1.0; }
    int getHostTimeSignaturePacked() const override { return 0; }
    bool pushPreviewMidi (std::uint8_t, std::uint8_t, std::uint8_t) override { return true; }
    bool isSingleChannelOutput() const override { return false; }
    int getMpeBendRange() const override { return 48; }
    int getSingleChannelBendRange() const override { return 2; }
    void setPlaybackMode (int mode) override { playbackMode = mode; }
    bool toggleTimeSignatureFollowsHost() override { return false; }
    bool isRunningInHost() const override { return true; }
};

// Paints the whole tree into an image that starts transparent, so a pixel with any alpha was drawn
// by the roll. Tests also call it for its side effect of renewing the header's rectangles.
juce::Image paintRoll (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    testsupport::paintTree (roll, g);
    return image;
}

// Press and release fall on the same point with no drag event between them.
void click (PianoRollEditor& roll, juce::Point<float> p, int mods = 0, int clicks = 1)
{
    testsupport::treeMouseDown (roll, mouseEvent (roll, p, mods, clicks, p));
    testsupport::treeMouseUp (roll, mouseEvent (roll, p, mods, clicks, p));
}
} // namespace

//==============================================================================
// The playback bar's layout at a known size, and its rectangles on every paint
TEST (RollPlaybackBarLayout, PlacesTheControlsAndTheSpaceCellOnlyInsideAHostWithRoom)
{
    // Without the Space cell, trigger and gear (84 + 26 = 110 wide) sit centred in the bar: 1400 /
    // 2 - 55 = 645, 700 / 2 - 55 = 295, and at scale 2, 700 - 110 = 590. With the cell shown the
    // trigger starts 78.5 further left, at 566.5. The third case is in a host too, but its bar is
    // too narrow for the cell.
    const struct
    {
        float width, scale, toolX;
        bool host, spaceShown;
        float triggerX;
    } cases[] = { { 1400.0f, 1.0f, 1112.0f, false, false, 645.0f },
                  { 1400.0f, 1.0f, 1112.0f, true, true, 566.5f },
                  { 700.0f, 1.0f, 400.0f, true, false, 295.0f },
                  { 1400.0f, 2.0f, 900.0f, false, false, 590.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " at " + juce::String (c.scale) + (c.host ? " in a host" : ""));
        const auto layout = RollPlaybackBar::computeLayout ({ c.width, 40.0f * c.scale, c.scale, c.toolX, c.host });
        // Position and size both scale: at scale 2 the menu starts at (24, 22) and measures 54 by
        // 36.
        EXPECT_EQ (layout.gridMenu, juce::Rectangle<float> (12.0f, 11.0f, 27.0f, 18.0f) * c.scale);
        EXPECT_FLOAT_EQ (layout.trigger.getX(), c.triggerX);
        EXPECT_FLOAT_EQ (layout.trigger.getWidth(), 84.0f * c.scale);
        EXPECT_FLOAT_EQ (layout.gear.getX(), layout.trigger.getRight());
        EXPECT_FLOAT_EQ (layout.gear.getWidth(), 26.0f * c.scale);
        EXPECT_EQ (! layout.spacePill.isEmpty(), c.spaceShown);
    }

    // A bar with no width must give an empty trigger, not one with a negative position or size.
    EXPECT_TRUE (RollPlaybackBar::computeLayout ({ 0.0f, 40.0f, 1.0f, 0.0f, false }).trigger.isEmpty());
}

TEST_F (PianoRollFixture, PaintedHeaderControlsHaveRectanglesAndTheirPressesReachTheirCommands)
{
    // A local that the roll only points to, so the roll has to be given nullptr before the test
    // ends.
    InsideHost host;
    roll.setRollHost (&host);
    const auto image = paintRoll (roll);
    // A reference, so the later paint without a host shows up in it too.
    const auto& areas = roll.getPointerRouter().getHeaderStripPresses().areas;

    for (const auto* r : { &areas.gridFeel, &areas.trigger, &areas.triggerSettings, &areas.space })
    {
        ASSERT_FALSE (r->isEmpty());
        EXPECT_LT (r->getBottom(), (float) roll.getViewport().getHeaderHeight());
        EXPECT_GT (image.getPixelAt ((int) r->getCentreX(), (int) r->getCentreY()).getAlpha(), 0);
    }

    // A host without patterns and a canvas without an owner: the pattern pill and its switch are not drawn
    EXPECT_TRUE (areas.patterns.isEmpty());
    EXPECT_TRUE (areas.source[0].isEmpty() && areas.source[1].isEmpty());

    // The clicks below change settings of the view and the playback, so neither the undo history
    // nor the notes may change.
    const int undoBefore = store.getNumUndoStates();
    click (roll, areas.trigger.getCentre());
    // One click has to reach both the trigger card and the host, and leave them on the same mode.
    EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 1);
    EXPECT_EQ (host.playbackMode, 1);
    click (roll, areas.space.getCentre());
    EXPECT_TRUE (roll.getPointerRouter().getHeaderStripPresses().spaceBarToHost);
    click (roll, areas.gridFeel.getCentre());
    // Returns true only if a menu was open, so this line both proves that the click opened one and
    // closes it.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Menus finish closing through the message queue. Without this run the old menu could still be
    // around at the next click.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    click (roll, areas.triggerSettings.getCentre());
    // The gear opens no popup menu, and the trigger mode stays as the earlier click left it.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 1);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_TRUE (store.copyNotes().empty());

    // Standalone: no Space cell, and its rectangle is emptied on the next paint
    roll.setRollHost (nullptr);
    paintRoll (roll);
    EXPECT_TRUE (areas.space.isEmpty());
    EXPECT_FALSE (areas.trigger.isEmpty());
}

//==============================================================================
/** The known view with the expression panel open; time snapping off unless a case turns it on. */
class LaneRulerFixture : public KnownViewFixture
{
protected:
    // The panel is opened before the ruler's bounds are read, because rulerY is taken once and
    // used by every drag.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.setExpressionPanelOpen (true);
        roll.getSnapping().setTimeSnapEnabled (false);
        rulerY = roll.getLayout().getLaneRulerBounds().getCentreY();
        // With an empty ruler the presses would land elsewhere. A fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_FALSE (roll.getLayout().getLaneRulerBounds().isEmpty());
    }

    // Press, move and release all carry the press position of the first beat.
    void drag (double fromBeat, double toBeat, int mods)
    {
        const juce::Point<float> from { roll.getViewport().beatToX (fromBeat), rulerY };
        const juce::Point<float> to { roll.getViewport().beatToX (toBeat), rulerY };
        testsupport::treeMouseDown (roll, mouseEvent (roll, from, mods, 1, from));

        // Equal beats send no move at all, so such a row in a case table is a plain click.
        if (toBeat != fromBeat)
            testsupport::treeMouseDrag (roll, mouseEvent (roll, to, mods, 1, from));

        testsupport::treeMouseUp (roll, mouseEvent (roll, to, mods, 1, from));
    }

    float rulerY = 0.0f;
};

TEST_F (LaneRulerFixture, CcRulerSetsTheCursorOrARangeThatSelectsThePointsInside)
{
    const int lane = store.getCCLanes().addLane (7, "Volume");
    for (const double beat : { 1.0, 3.0, 5.0 })
        store.getCCLanes().addLanePoint (lane, beat, 0.5);
    // The points went straight into the store, so the roll's copy of the lanes is renewed by hand.
    roll.getWorkingCopy().ccLanes = store.getCCLanes().copyLanes();
    roll.getExpressionPanel().showCCLane (lane);
    const auto& ruler = roll.getPointerRouter().getLaneStrip().getLaneRuler();
    auto& menus = roll.getContext().menus;

    // The points lie at beats 1, 3 and 5, so a range from 2 to 4.5 holds only index 1 and one from
    // 0.5 to 5.5 holds all three. The ruler is not reset between rows, so their order counts: the
    // first row's cursor is already shown when the right button rows run, and the right click at 2
    // has to drop the range before it.
    const struct
    {
        double from, to;
        int mods;
        bool cursor, range;
        double at; ///< the cursor's beat, or the range's end
        std::vector<int> selected;
    } cases[] = { { 2.0, 4.0, 0, true, false, 4.0, {} },
                  { 2.0, 4.5, right, true, true, 4.5, { 1 } },
                  { 0.5, 5.5, right, true, true, 5.5, { 0, 1, 2 } },
                  { 2.0, 2.0, right, true, false, 2.0, {} },
                  { 3.0, 3.0, 0, true, false, 3.0, {} } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " -> " + juce::String (c.to) + (c.mods == right ? " right" : ""));
        // Emptied before each drag, so a row that expects no selection cannot pass or fail on what
        // the row before left.
        menus.lanePointSelection.clear();
        menus.lanePointOwner = -1;
        drag (c.from, c.to, c.mods);
        EXPECT_EQ (ruler.ccCursor.shown, c.cursor);
        EXPECT_EQ (ruler.ccRange.shown, c.range);
        // After a right click the range is hidden, yet its end still holds the clicked beat.
        EXPECT_NEAR (c.mods == right ? ruler.ccRange.end : ruler.ccCursor.position, c.at, 1.0e-3);
        EXPECT_FALSE (ruler.ccCursor.dragging || ruler.ccRange.dragging);
        EXPECT_EQ (menus.lanePointSelection, c.selected);
        EXPECT_EQ (menus.lanePointOwner, c.selected.empty() ? -1 : lane);
    }

    // Snapped to the grid unless Alt is held
    roll.getSnapping().setTimeSnapEnabled (true);
    drag (2.1, 2.1, 0);
    // Compared with 2.1 taken to pixels and back, which is what an unsnapped press would give.
    // Against a plain 2.1, rounding alone could make the two differ.
    EXPECT_NE (ruler.ccCursor.position, roll.getViewport().xToBeat (roll.getViewport().beatToX (2.1)));
    drag (2.1, 2.1, alt);
    EXPECT_NEAR (ruler.ccCursor.position, 2.1, 1.0e-3);
}

TEST_F (LaneRulerFixture, NoteRulerWorksInTAcrossThePrimaryNoteAndNeedsOne)
{
    // The note spans beats 4 to 6, so t is (beat - 4) / 2 and the points at t 0.25, 0.5 and 0.75
    // lie at beats 4.5, 5 and 5.5.
    const int id = NoteEdits::addNoteAt (store, 60, 4.0, 2.0);
    NoteEdits::setExpressionPoints (store, id, 0, { point (0.25, 0.5), point (0.5, 0.5), point (0.75, 0.5) });
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getExpressionPanel().showNoteLane (RollExpressionPanel::pressureTab);
    const auto& ruler = roll.getPointerRouter().getLaneStrip().getLaneRuler();
    auto& menus = roll.getContext().menus;

    // Without a primary note the ruler takes the press and sets nothing
    drag (4.5, 4.5, 0);
    EXPECT_FALSE (ruler.noteCursor.shown);

    roll.getSelection().setNoteIds ({ id });
    // From here on the ruler has a note to measure t against.
    roll.getSelection().setPrimaryId (id);

    // From beat 4.25 to 5.25 is t 0.125 to 0.625, which holds points 0 and 1 but not the one at
    // 0.75. The drag from 3 to 7 runs past both ends of the note: its end would be t 1.5 and is
    // held at 1.0.
    const struct
    {
        double from, to;
        int mods;
        bool range;
        double at;
        std::vector<int> selected;
    } cases[] = { { 4.5, 5.0, 0, false, 0.5, {} },
                  { 4.25, 5.25, right, true, 0.625, { 0, 1 } },
                  { 3.0, 7.0, right, true, 1.0, { 0, 1, 2 } },
                  { 5.0, 5.0, right, false, 0.5, {} } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " -> " + juce::String (c.to) + (c.mods == right ? " right" : ""));
        menus.exprPointSelection.clear();
        menus.exprPointOwner = -1;
        drag (c.from, c.to, c.mods);
        EXPECT_EQ (ruler.noteRange.shown, c.range);
        EXPECT_NEAR (c.mods == right ? ruler.noteRange.end : ruler.noteCursor.position, c.at, 1.0e-3);
        EXPECT_EQ (menus.exprPointSelection, c.selected);
        EXPECT_EQ (menus.exprPointOwner, c.selected.empty() ? -1 : id);
    }

    // The cursor is a t, which means nothing without its note, so the note's id is kept with it.
    EXPECT_EQ (ruler.noteCursor.noteId, id);
}

TEST_F (LaneRulerFixture, TheRangeAndTheCursorArePaintedOnTheRulerAndTheNoteRangeInTheLane)
{
    const int lane = store.getCCLanes().addLane (7, "Volume");
    const int id = NoteEdits::addNoteAt (store, 60, 4.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getWorkingCopy().ccLanes = store.getCCLanes().copyLanes();
    roll.getSelection().setNoteIds ({ id });
    roll.getSelection().setPrimaryId (id);
    // Not const here: the test switches the marks off by hand to get a second picture without
    // them.
    auto& ruler = roll.getPointerRouter().getLaneStrip().getLaneRuler();
    const auto& view = roll.getViewport();
    const auto bounds = roll.getLayout().getLaneRulerBounds();
    const int y = (int) bounds.getCentreY();
    // 20 px under the ruler, which is inside the lane.
    const int below = (int) bounds.getBottom() + 20;

    // Compares a single pixel of two pictures, so what a mark changes is found without fixing its
    // exact colour.
    const auto differs = [] (const juce::Image& a, const juce::Image& b, float x, int atY)
    { return a.getPixelAt ((int) x, atY).getARGB() != b.getPixelAt ((int) x, atY).getARGB(); };

    // A CC lane: the range in beats, then the cursor's line down into the lane
    roll.getExpressionPanel().showCCLane (lane);
    drag (1.0, 3.0, right);
    ASSERT_TRUE (ruler.ccRange.shown);
    // Keeps the cursor out of both pictures, so that the range is all that differs between them.
    ruler.ccCursor.shown = false;
    const auto shown = paintRoll (roll);
    ruler.ccRange.shown = false;
    const auto hidden = paintRoll (roll);

    EXPECT_TRUE (differs (shown, hidden, view.beatToX (2.0) + 0.5f, y));
    // The range is tinted red: at its middle, beat 2, red has to lead green by more than 40
    // levels.
    EXPECT_GT (shown.getPixelAt ((int) view.beatToX (2.0), y).getRed(),
               shown.getPixelAt ((int) view.beatToX (2.0), y).getGreen() + 40);
    // Beat 6 lies outside the range from 1 to 3, so hiding the range must not change it.
    EXPECT_FALSE (differs (shown, hidden, view.beatToX (6.0), y));

    drag (2.5, 2.5, 0);
    ASSERT_TRUE (ruler.ccCursor.shown);
    const auto withCursor = paintRoll (roll);
    ruler.ccCursor.shown = false;
    EXPECT_TRUE (differs (withCursor, paintRoll (roll), view.beatToX (ruler.ccCursor.position), y));

    // The note's lanes: t across the primary note, on the ruler and as the band in the lane
    roll.getExpressionPanel().showNoteLane (RollExpressionPanel::pressureTab);
    drag (4.5, 5.5, right);
    ASSERT_TRUE (ruler.noteRange.shown);
    const auto noteShown = paintRoll (roll);
    // Both marks are hidden, so the second picture has neither the range nor a cursor.
    ruler.noteRange.shown = ruler.noteCursor.shown = false;
    const auto noteHidden = paintRoll (roll);

    EXPECT_TRUE (differs (noteShown, noteHidden, view.beatToX (5.0), y));
    EXPECT_TRUE (differs (noteShown, noteHidden, view.beatToX (5.0), below));
    // Beat 5.9 is inside the note, which ends at 6, but past the range's end at 5.5: only the
    // range is marked, not the whole note.
    EXPECT_FALSE (differs (noteShown, noteHidden, view.beatToX (5.9), y));
}

//==============================================================================
// Double clicks: a depth point on the edited LFO, clearing the time selection
TEST_F (KnownViewFixture, DoubleClickOnTheEditedLfoAddsADepthPointAsOneStep)
{
    roll.getSnapping().setTimeSnapEnabled (false);
    // The note spans beats 1 to 5, so the LFO from t 0.25 to 0.75 covers beats 2 to 4.
    const int id = NoteEdits::addNoteAt (store, 60, 1.0, 4.0);
    NoteLfo lfo;
    lfo.t0 = 0.25;
    lfo.t1 = 0.75;
    lfo.depth = 1.0;
    ASSERT_TRUE (NoteEdits::addPitchLfo (store, id, lfo));
    roll.getWorkingCopy().syncNotesFromStore();
    // Makes the note's first LFO the edited one. The hit test below looks for the active LFO's
    // zone.
    roll.getLfoEdit().setTarget (id, 0, &store);

    const juce::Point<float> p { roll.getViewport().beatToX (2.5), roll.getViewport().pitchToY (60.0) + 10.0f };
    // Stops here if the point misses the zone, so that a wrong position is not mistaken for a
    // failing double click.
    ASSERT_TRUE (roll.getHitTest().isOverActiveLfoZone (p.x, p.y));
    const int undoBefore = store.getNumUndoStates();
    testsupport::treeMouseDoubleClick (roll, mouseEvent (roll, p, 0, 2, p));

    const auto depth = NoteEdits::findNote (store, id)->lfos[0].depthEnv;
    // The new point is at index 1, between two others.
    ASSERT_EQ (depth.size(), 3u);
    EXPECT_NEAR (depth[1].t, 0.25, 1.0e-3); // beat 2.5 is t 0.375 of the note, 0.25 of the span
    EXPECT_NEAR (depth[1].value, 1.0, 1.0e-6);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    EXPECT_TRUE (NoteEdits::findNote (store, id)->pitchPoints.empty()) << "no pitch point is added under the LFO";

    // Alt passes the LFO by
    testsupport::treeMouseDoubleClick (roll, mouseEvent (roll, p, alt, 2, p));
    // The same spot with Alt held: a fourth point would mean that the LFO had still taken the
    // click.
    EXPECT_EQ (NoteEdits::findNote (store, id)->lfos[0].depthEnv.size(), 3u);
}

TEST_F (KnownViewFixture, DoubleClickOnTheRulerBandClearsTheTimeSelection)
{
    // 4 px above the note area, which is in the ruler band.
    const float bandY = roll.getViewport().getNoteArea().toFloat().getY() - 4.0f;
    // At x 20 the double click is over the key column, left of the beats, and the loop stays on.
    // The last row has no loop to clear, and the double click must not turn one on.
    const struct
    {
        float x;
        bool loopOn, loopAfter;
    } cases[] = { { 200.0f, true, false }, { 20.0f, true, true }, { 200.0f, false, false } };

    for (const auto& c : cases)
    {
        roll.getPlayback().setLoop (c.loopOn, 2.0, 4.0);
        const juce::Point<float> p { c.x, bandY };
        testsupport::treeMouseDoubleClick (roll, mouseEvent (roll, p, 0, 2, p));
        EXPECT_EQ (roll.getPlayback().isLoopOn(), c.loopAfter) << c.x;

        // Clearing switches the loop off and also sets its end back to 0, so the old range from 2
        // to 4 is gone.
        if (c.loopOn && ! c.loopAfter)
            EXPECT_EQ (roll.getPlayback().getLoopEnd(), 0.0);
    }

    // The hold key is up in a test run: the double click goes on
    EXPECT_FALSE (roll.getTools().getHoldEraseControl().isHoldShortcutDown());
}
