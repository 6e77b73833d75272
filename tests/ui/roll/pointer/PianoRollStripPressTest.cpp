/*
 * Drives the roll's pointer presses with synthetic mouse events and checks what each one does to
 * the notes, selection, view, playback and undo history. The fixture supplies a fixed view, a
 * clock the tests set by hand and a host that records preview messages, so a press at a given
 * pixel has a known beat, pitch and time. The cases cover middle and right presses, tool pills,
 * the ruler and song end, the keyboard column, the brush, stamp and cut tools, and the quick
 * actions. Many of them end by asking the store whether an undo step is left, which separates
 * edits from mere navigation or auditioning.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/tools/LFODialog.h"
#include "ui/tools/StrumDialog.h"

#include <cmath>
#include <map>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace pianorollstrippresstest
{
namespace
{
// JUCE modifier flags held as plain ints, so a test can OR a button with a key: leftButton | ctrl
// is a left press with Ctrl held.
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;
constexpr int middleButton = juce::ModifierKeys::middleButtonModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

/** A processor link that keeps every preview message the roll sends. */
struct RecordingHost : StubRollHost
{
    bool pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override
    {
        messages.push_back ({ status, data1, data2 });
        return true;
    }

    /** Notes of channel 16 still sounding after the messages so far. */
    std::vector<int> soundingNotes() const
    {
        // Pitch to number of note-ons since its last note-off. A std::map keeps the pitches
        // ascending, so the result can be compared with a literal vector.
        std::map<int, int> on;
        for (const auto& m : messages)
        {
            // 0x9f is note-on and 0x8f note-off on channel 16. By MIDI convention a note-on with
            // velocity 0 is also a note-off, hence the velocity test here and the second half of
            // the branch below. An off resets the count rather than lowering it: on 60, on 60, off
            // 60 leaves 60 silent.
            if (m[0] == 0x9f && m[2] > 0)
                ++on[m[1]];
            else if (m[0] == 0x8f || (m[0] == 0x9f && m[2] == 0))
                on[m[1]] = 0;
        }

        std::vector<int> sounding;
        for (const auto& [note, count] : on)
            if (count > 0)
                sounding.push_back (note);
        return sounding;
    }

    std::vector<std::array<std::uint8_t, 3>> messages;
};
} // namespace

/** The known view (31.25 px per beat from x 46, pitch 60's row centre at y 338, note area top at 88). */
class StripPressFixture : public KnownViewFixture
{
protected:
    // The base set-up runs first, then the roll gets the recording host and a clock that reads
    // nowMs. The lambda captures the fixture, so changing nowMs in a test takes effect at the next
    // reading.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.setRollHost (&host);
        roll.getPointerRouter().getStripPress().clock = [this] { return nowMs; };
    }

    // The host is a member of this fixture and is destroyed before the base's members, so the roll
    // has to let go of the pointer here, ahead of the base tear-down.
    void TearDown() override
    {
        roll.setRollHost (nullptr);
        KnownViewFixture::TearDown();
    }

    // Builds a press or release at pos, in the roll's own coordinates. The click count is passed
    // in rather than derived from timing, so a double press is one event with clicks set to 2. The
    // event time differs from one press to the next through pressCount, but it is separate from
    // nowMs, the clock given to the strip press.
    juce::MouseEvent event (juce::Point<float> pos, int mods, int clicks = 1)
    {
        const auto time = juce::Time (1000 + pressCount);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (mods),
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, time, pos, time, clicks, false);
    }

    // One full press and release at the same spot. Tests that need to look at the state between
    // the two send the events themselves and raise pressCount by hand.
    void click (juce::Point<float> pos, int mods = leftButton, int clicks = 1)
    {
        ++pressCount;
        testsupport::treeMouseDown (roll, event (pos, mods, clicks));
        testsupport::treeMouseUp (roll, event (pos, mods, clicks));
    }

    /** A note at pitch 60 from beat 0, 4 beats long, with a curved first segment (points at t 0, 0.5, 1). */
    int addCurvedNote()
    {
        // The note covers x 46 to 171 in the known view (4 beats of 31.25 px), so a point at t
        // lies at 46 + 125 * t.
        const int id = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
        CurvePointList points { point (0.0, 0.0), point (0.5, 0.0), point (1.0, 0.0) };
        // The out handle of point 0 and the in handle of point 1 are what make the first segment
        // curved; a straightened segment has both at 0.
        points[0].setOutX (0.05);
        points[1].setInX (-0.05);
        NoteEdits::setPitchPoints (store, id, points);
        // The edits above go straight to the store, so the roll's working copy is synced before a
        // press is sent.
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    RecordingHost host;
    // Milliseconds reported to the strip press. Time stands still unless a test moves it, which
    // makes exact limits such as 399 against 400 testable.
    double nowMs = 1000.0;
    int pressCount = 0;
};

TEST_F (StripPressFixture, MiddleDoublePressOnASegmentStraightensItWithin400MsAnd20Px)
{
    // Both limits are exclusive. The first case is just inside each, the second fails on time
    // alone at zero distance, and the third fails on distance alone at zero delay.
    const struct
    {
        double gapMs;
        float gapPx;
        bool straightens;
    } cases[] = { { 399.0, 19.0f, true }, { 400.0, 0.0f, false }, { 0.0, 20.0f, false } };

    int id = -1;

    for (const auto& c : cases)
    {
        // Drops the note of the previous case, so the presses meet one curved note. The first pass
        // has none yet and passes -1.
        store.removeNoteById (id);
        id = addCurvedNote();
        roll.getSelection().setPrimaryId (id);
        // Clears the remembered press, so the first press of this case cannot pair with the last
        // one of the case before. With the clock at 5000, a stored time of 0 is far outside the
        // 400 ms window.
        roll.getPointerRouter().getStripPress().lastSegmentClickMs = 0.0;
        // x 60 is t 0.112 of the note, and the farthest second press, at x 80, is t 0.272. Both
        // lie on the first segment (t 0 to 0.5), so the gap decides the result and not a change of
        // segment.
        const juce::Point<float> first { 60.0f, 338.0f };

        nowMs = 5000.0;
        click (first, middleButton);
        const auto afterFirst = *NoteEdits::findNote (store, id);
        // A single press leaves the curve as it was.
        EXPECT_DOUBLE_EQ (afterFirst.pitchPoints[0].outX(), 0.05);

        nowMs += c.gapMs;
        click (first.translated (c.gapPx, 0.0f), middleButton);
        const auto after = *NoteEdits::findNote (store, id);
        EXPECT_EQ (after.pitchPoints[0].outX() == 0.0 && after.pitchPoints[1].inX() == 0.0, c.straightens)
            << c.gapMs << " ms, " << c.gapPx << " px";

        if (c.straightens)
        {
            // A third quick press bends rather than straightening again; one undo brings the curve back
            EXPECT_DOUBLE_EQ (roll.getPointerRouter().getStripPress().lastSegmentClickMs, 0.0);
            store.undo();
            EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, id)->pitchPoints[0].outX(), 0.05);
        }
    }
}

TEST_F (StripPressFixture, MiddlePressPullsHandlesOnlyOnASelectedNotesPointElseDragsTheView)
{
    const int id = addCurvedNote();
    // The middle point, at x 108.5, which is beat 2.
    const juce::Point<float> secondPoint { 46.0f + 0.5f * 125.0f, 338.0f };
    const auto before = NoteEdits::findNote (store, id)->pitchPoints;
    // A drag event carries both the current position and the place where the button went down,
    // with the dragged flag set.
    const auto dragFrom = [this] (juce::Point<float> down, juce::Point<float> to)
    {
        const auto time = juce::Time (1000 + pressCount);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), to,
                                 juce::ModifierKeys (middleButton), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, time,
                                 down, time, 1, true);
    };

    // The note is not selected: the press takes the view in hand, and the beat under it follows the pointer
    const double beatUnder = roll.getViewport().xToBeat (secondPoint.x);
    ++pressCount;
    testsupport::treeMouseDown (roll, event (secondPoint, middleButton));
    testsupport::treeMouseDrag (roll, dragFrom (secondPoint, secondPoint.translated (-62.5f, 0.0f)));
    // 62.5 px is two beats. Beat 2 was under the pointer at x 108.5 and has to be under it again
    // at x 46.
    EXPECT_NEAR (roll.getViewport().xToBeat (secondPoint.x - 62.5f), beatUnder, 1.0e-3);
    EXPECT_EQ (NoteEdits::findNote (store, id)->pitchPoints, before);
    testsupport::treeMouseUp (roll, event (secondPoint.translated (-62.5f, 0.0f), middleButton));
    // Moving the view is not an edit, so it leaves nothing to undo.
    EXPECT_FALSE (store.canUndo());

    // The note is the primary one: the press on its second point pulls that point's handles, and the view stays
    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (0.0f); });
    // With the scroll back at 0, secondPoint lies on the note's middle point again after the first
    // half moved the view.
    const float scrollBefore = roll.getViewport().getScrollBeat();
    roll.getSelection().setPrimaryId (id);
    ++pressCount;
    testsupport::treeMouseDown (roll, event (secondPoint, middleButton));
    testsupport::treeMouseDrag (roll, dragFrom (secondPoint, secondPoint.translated (20.0f, 0.0f)));
    const auto pulled = NoteEdits::findNote (store, id)->pitchPoints;
    // Stops here if the count changed, since the lines below index into the list.
    ASSERT_EQ (pulled.size(), 3u);
    EXPECT_NE (pulled[1].outX(), before[1].outX()) << "the drag pulls the second point's handles";
    EXPECT_EQ (pulled[0], before[0]);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), scrollBefore);
    testsupport::treeMouseUp (roll, event (secondPoint.translated (20.0f, 0.0f), middleButton));
}

TEST_F (StripPressFixture, RightDoublePressGhostsTheNoteInOneUndoStepAndEmptySpaceTakesNone)
{
    // No note exists yet, so this double press lands on empty space and must not create an undo
    // step.
    click ({ 600.0f, 338.0f }, rightButton, 2);
    EXPECT_FALSE (store.canUndo());

    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
    roll.getWorkingCopy().syncNotesFromStore();
    click ({ 80.0f, 338.0f }, rightButton, 2);
    EXPECT_TRUE (NoteEdits::findNote (store, id)->ghosted);
    store.undo();
    EXPECT_FALSE (NoteEdits::findNote (store, id)->ghosted);
    // One undo empties the history: the ghosting took a single step, and adding the note through
    // NoteEdits recorded none.
    EXPECT_FALSE (store.canUndo());
}

TEST_F (StripPressFixture, ToolPillsPickTheirToolAtTheirInclusiveEdges)
{
    const auto layout = roll.getPaintPass().getCanvasChrome().getToolButtonLayout();

    // Counting down ends on tool 0, the pencil. The miss tested afterwards, one pixel right of
    // pill 6, would therefore show up as a change of tool if it hit.
    for (int i = 6; i >= 0; --i)
    {
        // The top right corner of the pill. juce::Rectangle::contains leaves out the right edge,
        // so this press fails if the hit test relies on it alone.
        const auto r = layout.button (i);
        click ({ r.getRight(), r.getY() });
        EXPECT_EQ (toStoredToolValue (roll.getToolState().currentTool), i);
    }

    click ({ layout.button (6).getRight() + 1.0f, layout.button (6).getCentreY() });
    EXPECT_EQ (roll.getToolState().currentTool, RollTool::pencil);
}

TEST_F (StripPressFixture, RulerPressesStartARangeOrMoveThePlayheadByToolAndButton)
{
    // The pencil starts a range on a double or right press and moves the playhead on a single left
    // one. The highlight tool starts a range on a single left press, while the brush moves the
    // playhead even on a double press.
    const struct
    {
        RollTool tool;
        int mods, clicks;
        bool range;
    } cases[] = { { RollTool::highlight, leftButton, 1, true },
                  { RollTool::pencil, leftButton, 1, false },
                  { RollTool::pencil, leftButton, 2, true },
                  { RollTool::pencil, rightButton, 1, true },
                  { RollTool::brush, leftButton, 2, false } };

    const juce::Point<float> inRuler { 46.0f + 8.0f * 31.25f + 3.0f, 80.0f }; // just past beat 8

    for (const auto& c : cases)
    {
        // Loop and cursor go back to zero so that a value left by the previous case cannot satisfy
        // this one.
        roll.getPlayback().setLoop (false, 0.0, 0.0);
        roll.getPlayback().setCursor (0.0);
        roll.getToolState().currentTool = c.tool;
        ++pressCount;
        testsupport::treeMouseDown (roll, event (inRuler, c.mods, c.clicks));
        EXPECT_EQ (roll.getPointerRouter().getStripPress().rangeSelectActive, c.range);
        EXPECT_EQ (roll.getPointerRouter().getStripPress().playheadDrag, ! c.range);

        if (c.range)
        {
            EXPECT_TRUE (roll.getPlayback().isLoopOn());
            // The press is at x 299, beat 8.096. The tolerance accepts that position as well as
            // beat 8 itself.
            EXPECT_NEAR (roll.getPlayback().getLoopStart(), 8.0, 0.26);
        }
        else
        {
            EXPECT_NEAR (roll.getPlayback().getCursor(), 8.0, 0.26);
        }

        testsupport::treeMouseUp (roll, event (inRuler, c.mods, c.clicks));
        EXPECT_FALSE (roll.getPointerRouter().getStripPress().rangeSelectActive);
    }
}

TEST_F (StripPressFixture, PressesJustBelowTheRulerNearTheSongEndGoToTheRuler)
{
    // The song end line is at beat 16, x 546.
    const float songEnd = roll.getSongLength().getSongEndLineX();
    EXPECT_FLOAT_EQ (songEnd, 46.0f + 16.0f * 31.25f);

    // The strip reaches below the ruler's edge at y 88: 101 still belongs to it, 102 does not.
    const struct
    {
        float y;
        bool ruler;
    } cases[] = { { 88.0f, true }, { 101.0f, true }, { 102.0f, false } };

    for (const auto& c : cases)
    {
        roll.getPlayback().setCursor (0.0);
        ++pressCount;
        testsupport::treeMouseDown (roll, event ({ songEnd, c.y }, leftButton));
        EXPECT_EQ (roll.getPointerRouter().getStripPress().songEndStripPress, c.ruler) << c.y;
        // The cursor was set to 0 just before, so a value above 0 shows that the press was handled
        // as a ruler press and moved the playhead.
        EXPECT_EQ (roll.getPlayback().getCursor() > 0.0, c.ruler) << c.y;
        testsupport::treeMouseUp (roll, event ({ songEnd, c.y }, leftButton));
    }
}

TEST_F (StripPressFixture, KeyPressesSoundThroughTheHostAndTheReleaseSilencesThem)
{
    // Left of x 46, where beat 0 is drawn, so the press falls on the keys and not on the grid.
    const float keyX = 20.0f;

    ++pressCount;
    testsupport::treeMouseDown (roll, event ({ keyX, 338.0f }, leftButton));
    EXPECT_EQ (host.soundingNotes(), std::vector<int> { 60 });
    testsupport::treeMouseUp (roll, event ({ keyX, 338.0f }, leftButton));
    EXPECT_TRUE (host.soundingNotes().empty());

    // One key after another: the first stops before the second sounds
    ++pressCount;
    testsupport::treeMouseDown (roll, event ({ keyX, 338.0f }, leftButton));
    // 20 px higher is one row up, pitch 61. No release is sent in between, so the second press
    // itself has to silence 60.
    testsupport::treeMouseDown (roll, event ({ keyX, 318.0f }, leftButton));
    EXPECT_EQ (host.soundingNotes(), std::vector<int> { 61 });
    testsupport::treeMouseUp (roll, event ({ keyX, 318.0f }, leftButton));
    EXPECT_TRUE (host.soundingNotes().empty());
}

TEST_F (StripPressFixture, BrushPressesEndTheLastAuditionBeforeTheNextAndLeaveNoUndoStep)
{
    roll.getToolState().currentTool = RollTool::brush;
    // Turns on the audition of drawn notes, which the expectations on the host below rely on.
    getAppSettings().setBool ("previewOnDraw", true, false);

    ++pressCount;
    testsupport::treeMouseDown (roll, event ({ 300.0f, 338.0f }, leftButton));
    ASSERT_EQ (roll.getPointerRouter().getStripPress().brushPoints.size(), 1u);
    // The second value of a brush point is its pitch; y 338 is the centre of row 60, hence exactly
    // 60.
    EXPECT_NEAR (roll.getPointerRouter().getStripPress().brushPoints[0].second, 60.0, 1.0e-9);
    EXPECT_EQ (host.soundingNotes(), std::vector<int> { 60 });

    // A second press before any release (a lost mouse-up) does not leave the first note on
    testsupport::treeMouseDown (roll, event ({ 300.0f, 298.0f }, leftButton));
    EXPECT_EQ (host.soundingNotes().size(), 1u);
    testsupport::treeMouseUp (roll, event ({ 300.0f, 298.0f }, leftButton));
    EXPECT_TRUE (host.soundingNotes().empty());
    EXPECT_FALSE (roll.getPointerRouter().getStripPress().brushStroke);
    // A stroke that was pressed and released without a drag changes no notes, so the history stays
    // empty.
    EXPECT_FALSE (store.canUndo());
}

TEST_F (StripPressFixture, BrushCtrlPressTogglesANoteAndMovesThePrimaryOn)
{
    roll.getToolState().currentTool = RollTool::brush;
    const int a = NoteEdits::addNoteAt (store, 60, 0.0, 2.0);
    const int b = NoteEdits::addNoteAt (store, 60, 4.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    // Both notes are selected with a as the primary. The clicks below, at x 60 or beat 0.45, hit a
    // (beats 0 to 2) and not b (beats 4 to 6).
    roll.getSelection().setNoteIds ({ a, b });
    roll.getSelection().setPrimaryId (a);

    click ({ 60.0f, 338.0f }, leftButton | ctrl);
    EXPECT_FALSE (roll.getSelection().isNoteSelected (a));
    // Removing the primary note hands that role to the note still selected.
    EXPECT_EQ (roll.getSelection().getPrimaryId(), b);

    click ({ 60.0f, 338.0f }, leftButton | ctrl);
    EXPECT_TRUE (roll.getSelection().containsNote (a));
    // Adding the note back makes it the primary again, in place of b.
    EXPECT_EQ (roll.getSelection().getPrimaryId(), a);
}

TEST_F (StripPressFixture, StampRightPressOnAPointErasesTheNoteInOneUndoStep)
{
    roll.getToolState().currentTool = RollTool::stamp;
    const int id = addCurvedNote();
    roll.getSelection().setPrimaryId (id);

    // The press is exactly on the selected note's middle point, yet with the stamp tool the whole
    // note goes and not just the point.
    click ({ 46.0f + 0.5f * 125.0f, 338.0f }, rightButton);
    EXPECT_FALSE (NoteEdits::hasNote (store, id));
    // -1 means no primary note, so the selection does not keep the id of an erased one.
    EXPECT_EQ (roll.getSelection().getPrimaryId(), -1);
    store.undo();
    EXPECT_TRUE (NoteEdits::hasNote (store, id));
    EXPECT_FALSE (store.canUndo());
}

TEST_F (StripPressFixture, CutPressStartsItsLineOnTheGridUnlessAlt)
{
    roll.getToolState().currentTool = RollTool::cut;
    const float x = 118.0f; // beat 2.3

    // With Alt the line starts at the raw x. Without it the expected x is worked out through the
    // roll's own snapping, so the case holds for whatever grid the roll has set.
    const struct
    {
        int mods;
        float startX;
    } cases[] = { { leftButton | alt, x },
                  { leftButton,
                    roll.getViewport().beatToX (roll.getContext().snapBeat (roll.getViewport().xToBeat (x), false)) } };

    for (const auto& c : cases)
    {
        ++pressCount;
        testsupport::treeMouseDown (roll, event ({ x, 338.0f }, c.mods));
        EXPECT_TRUE (roll.getPointerRouter().getStripPress().cutLine);
        EXPECT_FLOAT_EQ (roll.getPointerRouter().getStripPress().cutStart.x, c.startX);
        EXPECT_EQ (roll.getPointerRouter().getStripPress().cutIndex, -1);
        testsupport::treeMouseUp (roll, event ({ x, 338.0f }, c.mods));
    }
}

TEST_F (StripPressFixture, QuickActionPressesRunTheirActionOrSayWhatIsMissing)
{
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();

    // Paints the roll once into an offscreen image before the rail's button rectangles are read.
    juce::Image image (juce::Image::ARGB, 1046, 588, true);
    {
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
    }

    const auto& rail = roll.getPaintPass().getCanvasChrome().getQuickActionRail();
    const auto join = rail.getButtonRect (3).getCentre();
    // An empty rectangle would make the click on its centre meaningless, so the test stops here
    // instead.
    ASSERT_FALSE (rail.getButtonRect (3).isEmpty());

    // Nothing selected: the press is swallowed without a message
    click (join);
    EXPECT_FALSE (roll.getToast().isVisible());
    EXPECT_TRUE (roll.getStatusLine().read().isEmpty());

    // One note: Join explains itself; the primary note joins the selection
    roll.getSelection().setPrimaryId (id);
    click (join);
    EXPECT_EQ (roll.getToast().getTitle(), "Join");
    EXPECT_EQ (roll.getToast().getText(), "Select two or more notes to join them.");
    EXPECT_TRUE (roll.getSelection().containsNote (id));
    EXPECT_FALSE (store.canUndo());

    // Strum before any Apply opens its window on the selection; its Cancel leaves the notes and the history
    roll.getToolLaunchers().runQuickAction (2);
    ASSERT_NE (roll.getToolWindows().strumDialog, nullptr);
    EXPECT_TRUE (roll.getToolWindows().strumDialog->isVisible());
    roll.getToolWindows().strumDialog->onCancel();
    EXPECT_EQ (roll.getToolWindows().strumDialog, nullptr);
    EXPECT_FALSE (store.canUndo());

    // The LFO action opens its window; pressed again while the window shows, it only brings it to the front
    roll.getToolLaunchers().runQuickAction (1);
    // The raw pointer is kept to compare identity: after the second run it must be the same
    // window, not a new one.
    auto* lfoDialog = roll.getToolWindows().lfoDialog.get();
    ASSERT_NE (lfoDialog, nullptr);
    ASSERT_TRUE (lfoDialog->isVisible());
    // A copy of the notes with the window open, to show that running the action again does not
    // alter them.
    const auto shown = store.copyNotes();
    roll.getToolLaunchers().runQuickAction (1);
    EXPECT_EQ (roll.getToolWindows().lfoDialog.get(), lfoDialog);
    EXPECT_TRUE (store.copyNotes() == shown);
    lfoDialog->onCancel();

    // Both have to be cleared, since a primary note alone was enough for Join to act on above.
    // With neither set, asking for settings answers with a toast.
    roll.getSelection().clearNotes();
    roll.getSelection().setPrimaryId (-1);
    roll.getToolLaunchers().openQuickActionSettings (4);
    EXPECT_EQ (roll.getToast().getTitle(), "Select notes first");
}
} // namespace pianorollstrippresstest
