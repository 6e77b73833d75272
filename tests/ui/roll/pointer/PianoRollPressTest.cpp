/*
 * Presses, drags and releases are played into a piano roll that is attached to a real processor,
 * and the cases compare the stored notes, the undo steps, the selection and the MIDI bytes the
 * roll sends. The bytes wait in the processor's UI ring until drainRing empties it, so each drain
 * shows what was sent since the one before. Edits made directly in the store must be followed by
 * syncNotesFromStore, or the press would meet the notes of the step before. Pixel positions are
 * derived from the viewport, so size, scroll and zoom have to be set before a position is
 * computed.
 */
#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/tuning/TuningLibrary.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollCurvePointPresses.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollGestureRecords.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace pianorollpresstest
{
namespace
{
using Bytes = std::vector<int>;

// The left button is always part of the event, whatever mods holds. A press with the right button
// therefore carries both, and passing the left button as well changes nothing. Position and
// mouse-down position are the same, so a drag that needs its origin has to build its own event.
juce::MouseEvent pressEvent (juce::Component& c, juce::Point<float> pos, int mods = 0, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::ModifierKeys keys (juce::ModifierKeys::leftButtonModifier | mods);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, keys, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, clicks, false);
}
} // namespace

/** A 1046 x 588 roll (1000 px of note area) with a processor whose UI MIDI ring the test reads. */
class PianoRollPressFixture : public ::testing::Test
{
protected:
    // The size comes first: the zoom below is worked out from the width of the note area, which
    // would be empty before it.
    void SetUp() override
    {
        roll.setSize (1046, 588);
        roll.setRollHost (&processor.getRollHost());
        changeView (roll, [&] (RollViewport& view)
                    { view.setScrollRow (54.0f); }); // pitches 73 down to about 55 are on screen
        changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (0.0f); });
        setPixelsPerBeat (30.0f);
        // Scrolling left of bar 1 is a setting; the case that presses before the song start
        // scrolls to beat -4 and needs it on.
        getAppSettings().setBool ("viewBeforeBarOne", true, false);
    }

    // Zoom 1 shows the whole timeline across the note area, so the zoom is the wanted width of a
    // beat times the beats, divided by the area's width. For a timeline of 100 beats on 1000 px,
    // 30 px per beat would be a zoom of 3.
    void setPixelsPerBeat (float ppb)
    {
        changeView (roll,
                    [&] (RollViewport& view) {
                        view.setZoomX (ppb * (float) roll.getViewport().getTimelineBeats()
                                       / roll.getViewport().getNoteArea().getWidth());
                    });
        // Catches a zoom that the view has limited, which would quietly move the case to another
        // snap grid. A failed assertion leaves this helper only; the calling case still runs on.
        ASSERT_NEAR (roll.getViewport().getPixelsPerBeat(), ppb, 1.0e-3f);
    }

    /** The pixel of a beat on the row of a note number (row centre). */
    juce::Point<float> at (double beat, int noteNumber) const
    {
        // Mouse positions arrive as whole pixels, so x is rounded and y is cut to one. Turned back
        // into a beat, the result can differ slightly from the one asked for, which does not
        // matter where the grid snaps it. The half row keeps the point clear of the borders
        // between two keys.
        return { std::round (roll.getViewport().beatToX (beat)),
                 std::floor (roll.getViewport().noteNumberToY (noteNumber)
                             + roll.getViewport().getRowHeight() * 0.5f) };
    }

    void press (juce::Point<float> p, int mods = 0, int clicks = 1)
    {
        // A press on the keys goes to the keyboard, the roll's child there
        if (auto& target = testsupport::deepestComponentAt (roll, p); &target != &roll)
            return testsupport::treeMouseDown (roll, pressEvent (roll, p, mods, clicks));

        // Elsewhere the canvas gets the press directly, past the component tree. No release is
        // sent, so whatever gesture the press began is still open when the helper returns.
        roll.handlePress (pressEvent (roll, p, mods, clicks));
    }

    // Takes messages until the ring is empty, so calling it and ignoring the result is the way to
    // forget earlier sounds. Just the m.size valid bytes are copied, as ints, so that a failure
    // prints numbers.
    std::vector<Bytes> drainRing()
    {
        std::vector<Bytes> out;
        ShortMidi m;

        while (processor.getMidiIo().popUiMidi (m))
            out.push_back (Bytes (m.bytes, m.bytes + m.size));

        return out;
    }

    // The order of these members matters. The temporary folder and the private folders exist
    // before the processor is built, and the store before the roll that refers to it. Destruction
    // runs backwards, so the roll goes first, while its store and the processor's host are still
    // there.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    VelmoraAudioProcessor processor;
    NoteSequence store;
    PianoRollEditor roll { store };
};

//==============================================================================
TEST_F (PianoRollPressFixture, PlacedNoteLengthAndStartFollowZoomGridAndAlt)
{
    // Each row gives the zoom, whether Alt is down, and the start and length expected from the
    // same press.
    struct Case
    {
        float pixelsPerBeat;
        bool alt;
        double expectedStart; ///< negative: the unsnapped beat under the pixel
        double expectedLength;
    };

    // The automatic grid: halves above 56 px per beat, beats from 14, bars below. Alt (the Add Pitch Points
    // binding) in empty space with no primary note makes a 1/32-beat note, on the grid, with one pitch point
    const Case cases[] = {
        { 60.0f, false, 2.5, 0.75 },   { 30.0f, false, 2.0, 0.75 },   { 10.0f, false, 4.0, 0.75 },
        { 60.0f, true, 2.5, 0.03125 }, { 30.0f, true, 2.0, 0.03125 }, { 10.0f, true, 4.0, 0.03125 }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.pixelsPerBeat << " px per beat, alt " << c.alt);
        // The note of the previous round would lie under the pointer and change what the press
        // does, so it leaves both the store and the working copy.
        NoteEdits::clearNotes (store);
        roll.getWorkingCopy().syncNotesFromStore();
        setPixelsPerBeat (c.pixelsPerBeat);
        // The remembered length 0.75 is what a plain press must use. With Alt the note is 0.03125
        // long instead, so the two kinds cannot be confused.
        roll.getToolState().noteLengthSetting = 0.75;

        // Beat 2.3 gives a different answer on each grid: 2.5 to the nearest half, 2 to the
        // nearest beat and 4 to the nearest bar. The position is taken after the zoom is set, as
        // it would otherwise point at another beat.
        const auto p = at (2.3, 60);
        press (p, c.alt ? juce::ModifierKeys::altModifier : 0);

        const auto placed = store.copyNotes();
        ASSERT_EQ (placed.size(), 1u);
        EXPECT_EQ (placed[0].pitch, 60);
        // The starts expected here are all positive, so the comparison is with the grid; a
        // negative one would ask for the exact beat under the rounded pixel.
        EXPECT_NEAR (placed[0].start, c.expectedStart >= 0.0 ? c.expectedStart : roll.getViewport().xToBeat (p.x),
                     1.0e-9);
        EXPECT_DOUBLE_EQ (placed[0].length, c.expectedLength);
        EXPECT_EQ (roll.getSelection().getPrimaryId(), placed[0].id);

        if (c.alt)
        {
            // The point lies at the note's very start with no bend, so the new note sounds at its
            // own key until the point is moved.
            ASSERT_EQ (placed[0].pitchPoints.size(), 1u);
            EXPECT_DOUBLE_EQ (placed[0].pitchPoints[0].t, 0.0);
            EXPECT_DOUBLE_EQ (placed[0].pitchPoints[0].value, 0.0);
        }
        else
        {
            EXPECT_EQ (roll.getSelection().getNoteIds(), std::set<int> { placed[0].id });
        }
    }
}

TEST_F (PianoRollPressFixture, ShortRememberedLengthsAreRaisedToAThirtySecond)
{
    // The remembered length is shorter than a thirty-second of a beat. The press must raise it,
    // since a note of 0.001 beats would be too narrow to see or grab.
    roll.getToolState().noteLengthSetting = 0.001;
    press (at (1.0, 64));

    const auto placed = store.copyNotes();
    ASSERT_EQ (placed.size(), 1u);
    EXPECT_DOUBLE_EQ (placed[0].length, 1.0 / 32.0);
}

TEST_F (PianoRollPressFixture, APressLeftOfTheSongStartPlacesNothingAndSaysWhy)
{
    // A press left of bar 1 places nothing and says why
    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (-4.0f); });
    // The Alt key is held because that variant also creates a note elsewhere. Refusing it shows
    // that the check for the song start comes before the choice of what to place.
    press (at (-1.3, 60), juce::ModifierKeys::altModifier);

    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_EQ (roll.getStatusLine().read(), "Before bar 1 - the song starts at the bright line");
}

TEST_F (PianoRollPressFixture, PitchFollowsTheRowAndTheScaleLock)
{
    struct Case
    {
        bool scaleLock;
        int row, expected;
    };

    // C major: C# goes down to C
    const Case cases[] = { { false, 61, 61 }, { false, 72, 72 }, { true, 61, 60 }, { true, 64, 64 } };

    // The same rows are pressed with the lock off and on. Row 61 keeps its pitch without the lock
    // and goes to 60 with it, while row 64 belongs to the scale and stays.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "row " << c.row << " lock " << c.scaleLock);
        NoteEdits::clearNotes (store);
        roll.getWorkingCopy().syncNotesFromStore();
        // Key 0 and scale 0 stand for C major here, so the table can be read in plain note names.
        roll.getKeyScale().setKeyAndScale (c.scaleLock, 0, 0, false);
        roll.repaint();
        roll.getKeyScale().setLocked (c.scaleLock);

        press (at (3.0, c.row));

        const auto placed = store.copyNotes();
        ASSERT_EQ (placed.size(), 1u);
        EXPECT_EQ (placed[0].pitch, c.expected);
        // At the fixture's 30 px per beat the grid is one beat, so a press at beat 3 starts
        // exactly there; the scale lock must have no influence on time.
        EXPECT_DOUBLE_EQ (placed[0].start, 3.0);
    }
}

TEST_F (PianoRollPressFixture, EveryPencilClickOnARowPlacesItsNoteUnderThePointer)
{
    // Three clicks along one row, each pressed and released at the pointer, as the Standalone's clicks arrive
    const double beats[] = { 2.0, 6.0, 10.0 };

    for (const double beat : beats)
    {
        const auto p = at (beat, 60);
        // These clicks go through the component tree and include the release, unlike the press
        // helper. A release that moved, stretched or removed the new note would show in the starts
        // checked below.
        testsupport::treeMouseDown (roll, pressEvent (roll, p, juce::ModifierKeys::leftButtonModifier));
        testsupport::treeMouseUp (roll, pressEvent (roll, p, juce::ModifierKeys::leftButtonModifier));
    }

    auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 3u);
    // The store's order is not what is tested, so the notes are put in order of time before they
    // are matched with the clicks.
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });

    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].pitch, 60);
        EXPECT_DOUBLE_EQ (notes[i].start, beats[i]) << "click " << i + 1;
    }
}

TEST_F (PianoRollPressFixture, AClickJustPastANoteThatMovesAPixelStaysRightAfterTheNote)
{
    // At 10 px per beat the bar grid snaps beat 1.5 back to 0, inside the first note: the press places the new note
    // right after it, and the pixel the hand moves before the release keeps it there
    setPixelsPerBeat (10.0f);
    // The note covers beats 0 to 1, which includes the place the bar grid picks for the click.
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();

    const auto p = at (1.5, 60);
    const int left = juce::ModifierKeys::leftButtonModifier;
    testsupport::treeMouseDown (roll, pressEvent (roll, p, left));

    // Position and mouse-down position differ here and the drag flag is set, as for a real
    // movement with the button held. The origin stays p for each step, so dx is the total
    // distance, not the distance since the last event.
    const auto dragged = [this, p] (float dx)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.translated (dx, 0.0f),
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &roll, &roll, now, p, now, 1, true);
    };

    // At 10 px per beat, 2 px are 0.2 beats: the pointer reaches beat 1.7, which still snaps to 0.
    // A drag that placed the note anew from the pointer would push it back into the first note.
    for (const float dx : { 1.0f, 2.0f })
        testsupport::treeMouseDrag (roll, dragged (dx));

    // The release is at the last drag position, so it brings no movement of its own.
    testsupport::treeMouseUp (roll, dragged (2.0f));

    auto notes = store.copyNotes();
    ASSERT_EQ (notes.size(), 2u);
    std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });
    EXPECT_DOUBLE_EQ (notes[0].start, 0.0);
    EXPECT_DOUBLE_EQ (notes[1].start, 1.0) << "the drawn note stays where the click placed it";
}

// The rule: if the snapped start falls inside a note that ends before the press, the new note
// moves to that note's end; if the note ends after the press, nothing is placed. In the first row
// 1.4 snaps to 1, exactly where the note ends, so there is no conflict at all.
TEST_F (PianoRollPressFixture, APressOnAnOccupiedCellMovesPastTheNoteOrPlacesNothing)
{
    struct Case
    {
        float pixelsPerBeat;
        double noteStart, noteLength, pressBeat;
        double expectedStart; ///< negative: nothing placed
    };

    // At 10 px per beat the bar grid snaps a press at 1.5 back to 0, inside a note ending at 1: the new note
    // starts right after it. A press at 2.5 snaps forward to 4, inside a note that ends after the press: nothing.
    const Case cases[] = { { 30.0f, 0.0, 1.0, 1.4, 1.0 },
                           { 10.0f, 0.0, 1.0, 1.5, 1.0 },
                           { 10.0f, 3.0, 2.0, 2.5, -1.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.pixelsPerBeat << " px per beat, press at " << c.pressBeat);
        NoteEdits::clearNotes (store);
        // The history is cleared before the note is added, and the refused press below still
        // expects no undo state, so adding through addNoteAt records none. The count is the
        // press's own.
        store.clearUndoHistory();
        NoteEdits::addNoteAt (store, 60, c.noteStart, c.noteLength);
        // The press looks for occupied cells in the working copy; without the sync it would find
        // the row empty and put one note on top of the other.
        roll.getWorkingCopy().syncNotesFromStore();
        setPixelsPerBeat (c.pixelsPerBeat);

        press (at (c.pressBeat, 60));

        const auto after = store.copyNotes();

        if (c.expectedStart < 0.0)
        {
            // A refused press must leave no undo state either, or the user would have an undo that
            // does nothing.
            EXPECT_EQ (after.size(), 1u);
            EXPECT_EQ (store.getNumUndoStates(), 0);
        }
        else
        {
            ASSERT_EQ (after.size(), 2u);
            // The new note is both the later one in time and the one added last, so index 1 is
            // right for either order.
            EXPECT_DOUBLE_EQ (after[1].start, c.expectedStart);
            EXPECT_EQ (store.getNumUndoStates(), 1);
        }
    }
}

TEST_F (PianoRollPressFixture, PlacingIsOneUndoStepThatRestoresTheNotesExactly)
{
    NoteEdits::addNoteAt (store, 62, 0.0, 2.0);
    NoteEdits::addNoteAt (store, 67, 4.0, 1.0);
    // The two notes are the starting point, not part of the history, so one state after the press
    // means one for placing.
    store.clearUndoHistory();
    roll.getWorkingCopy().syncNotesFromStore();
    const auto before = store.copyNotes();

    press (at (8.0, 64));
    ASSERT_EQ (store.copyNotes().size(), 3u);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    store.undo();
    // Whole notes are compared, not just their number, so an undo that altered a length or another
    // field of the two old notes would fail.
    EXPECT_EQ (store.copyNotes(), before);

    // A click that changes nothing (the Highlight tool on empty space) leaves no step
    store.clearUndoHistory();
    // The undo changed the store behind the roll's back, so the working copy still holds the
    // removed note until this sync.
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getToolState().currentTool = RollTool::highlight;
    press (at (10.0, 66));
    // The state for undo may only be kept once something has changed; a press that merely starts a
    // selection must not use up a step.
    EXPECT_EQ (store.getNumUndoStates(), 0);
    EXPECT_EQ (store.copyNotes(), before);
}

//==============================================================================
TEST_F (PianoRollPressFixture, PlacingAuditionsTheNoteOnChannelSixteen)
{
    // The low half of each status byte is 0x0f, which is MIDI channel 16. In order of the bytes
    // below: 0xef is the bend, with 0x00, 0x40 as its centre 8192; 0xbf is a controller, 10 for
    // pan and 74 for slide; 0xdf is channel pressure, which MIDI gives a single data byte, so its
    // trailing 0 carries nothing; 0x9f is the note-on.
    press (at (2.0, 60));
    EXPECT_EQ (roll.getPointerRouter().getPreviews().auditionNote, 60);
    // Its bend, then the expression new notes start with (MPE defaults: pan, slide, pressure), then its note-on
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0xef, 0x00, 0x40 },
                                                  { 0xbf, 10, 64 },
                                                  { 0xbf, 74, 64 },
                                                  { 0xdf, 127, 0 },
                                                  { 0x9f, 60, 80 } }));

    // The next note silences the first one before it sounds
    press (at (6.0, 65));
    // The note-off has to come first. Both notes share one channel, so the bend and the expression
    // of the new note would otherwise be heard on the old one.
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0x8f, 60, 0 },
                                                  { 0xef, 0x00, 0x40 },
                                                  { 0xbf, 10, 64 },
                                                  { 0xbf, 74, 64 },
                                                  { 0xdf, 127, 0 },
                                                  { 0x9f, 65, 80 } }));

    // Stopping sends the note-off alone and sets the remembered note to -1. The next audition
    // relies on that value to know that there is nothing to silence.
    roll.getPointerRouter().getPreviews().stopAuditionNote();
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0x8f, 65, 0 } }));
    EXPECT_EQ (roll.getPointerRouter().getPreviews().auditionNote, -1);
}

TEST_F (PianoRollPressFixture, AnExpressionPointPressedAndDraggedAuditionsTheNotesExpressionThere)
{
    // Pressure through 0.6 at the note's middle, slide at the top and pan at the bottom all along
    const int id = NoteEdits::addNoteAt (store, 64, 1.0, 4.0);
    // The number after the id picks the lane: 0 is pressure, 1 is slide and 2 is pan. The three
    // lanes get different values, so a mixed-up lane would show in the bytes.
    NoteEdits::setExpressionPoints (store, id, 0, { point (0.0, 0.2), point (0.5, 0.6), point (1.0, 0.2) });
    NoteEdits::setExpressionPoints (store, id, 1, { point (0.0, 1.0), point (1.0, 1.0) });
    NoteEdits::setExpressionPoints (store, id, 2, { point (0.0, 0.0), point (1.0, 0.0) });
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setPrimaryId (id);
    roll.getSelection().selectNote (id);
    // The layer decides which curve a press on the canvas takes hold of, so it must be pressure
    // before the point is pressed.
    roll.getPointerRouter().setCurveLayer (RollGestureRecords::CurveLayer::pressure);
    // With time snap on, the grid could shift the dragged point, and the pressure heard would no
    // longer be the value under the pointer.
    roll.getSnapping().setTimeSnapEnabled (false);
    drainRing();

    const auto& note = *roll.getWorkingCopy().findWorkingNote (id);
    // The middle point is at half of a note that starts at beat 1 and is 4 beats long: 1 + 0.5 x 4
    // = beat 3.
    const juce::Point<float> from { roll.getViewport().beatToX (3.0),
                                    RollCurvePointPresses::valueToY (roll.getViewport(), note, 0.6) };
    const juce::Point<float> to { roll.getViewport().beatToX (4.0),
                                  RollCurvePointPresses::valueToY (roll.getViewport(), note, 0.25) };

    // The press sounds the note with its expression at the point: pressure, slide (CC 74), pan (CC 10)
    testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, from, from));
    EXPECT_EQ (roll.getPointerRouter().getPreviews().auditionNote, 64);
    // Each value from 0 to 1 is scaled to 127 and rounded: pressure 0.6 gives 76.2, so 76; slide
    // 1.0 gives 127; pan 0.0 gives 0. They are sent before the note-on, so the voice starts with
    // the right expression.
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0xef, 0x00, 0x40 },
                                                  { 0xdf, 76, 0 },
                                                  { 0xbf, 74, 127 },
                                                  { 0xbf, 10, 0 },
                                                  { 0x9f, 64, 80 } }));

    // Dragged, the sounding voice hears the expression where the point went
    testsupport::treeMouseDrag (roll, testsupport::mouseEventAt (roll, to, from));
    // The point is now at 0.25, and 0.25 x 127 = 31.75 gives 32. There is neither a note-off nor a
    // note-on: the voice that is sounding is changed, not started again. Slide and pan are
    // repeated though their values are the same.
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0xdf, 32, 0 }, { 0xbf, 74, 127 }, { 0xbf, 10, 0 } }));
    testsupport::treeMouseUp (roll, testsupport::mouseEventAt (roll, to, from));
}

TEST_F (PianoRollPressFixture, APianoKeySoundsAtItsTunedPitchWhileTuningSnapIsOn)
{
    // A 12-step tuning that raises E by 14 cents, not root dependent
    TuningPreset raisedE;
    raisedE.name = "Raised E";
    raisedE.category = "Custom";
    raisedE.rootDependent = false;
    raisedE.builtIn = false;
    // One offset in cents per step, counted from C, so index 4 is E. All the other steps stay at
    // zero, which makes C the counter-check.
    raisedE.centOffsets.assign (12, 0.0);
    raisedE.centOffsets[4] = 14.0;
    const auto tunings = temp.folder.getChildFile ("tunings");
    ASSERT_TRUE (tunings.createDirectory().wasOk());
    ASSERT_TRUE (saveUserTuning (raisedE, tunings).wasOk());

    auto& snap = roll.getTuningSnap();
    // The folder must be known before a user tuning can be chosen and loaded, so this call comes
    // first. It points into the temporary folder, where the preset just saved is the only one.
    snap.setUserTuningsFolder (tunings);
    // User tunings are numbered after the built-in ones, so the count of the built-in ones is the
    // index of the first user tuning.
    snap.setActiveTuningIndex (numBuiltInTunings);
    snap.setOn (true);
    snap.loadActiveTuning();
    // If loading failed, the E below would go out without a bend, and the byte comparison would
    // hide the real reason.
    ASSERT_TRUE (snap.isTuningLoaded());

    // The bend goes out on channel 16 before the note-on: 8192 + round (0.14 x 8192 / 48) = 8216 for E, none for C
    press ({ 20.0f, at (0.0, 64).y });
    // The bend is split into two 7-bit halves, low one first: 8216 = 64 x 128 + 24, so the bytes
    // are 24 and 64. The 48 in the calculation above is the bend range in semitones.
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0xef, 8216 & 0x7f, 8216 >> 7 }, { 0x9f, 64, 100 } }));
    press ({ 20.0f, at (0.0, 60).y });
    // The bend is sent even though C needs none, because the channel still holds the one for E.
    // Without the centre value C would sound 14 cents sharp.
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0x8f, 64, 0 }, { 0xef, 0x00, 0x40 }, { 0x9f, 60, 100 } }));

    snap.setOn (false);
}

TEST_F (PianoRollPressFixture, DrawPreviewsWaitForTheTransportButPianoKeysDoNot)
{
    getAppSettings().setBool ("auditionWhilePlaying", false, false);
    roll.getPlayback().setPlaybackRunning (true);

    // The number names the kind of preview: 0 and 1 are held back while the transport runs, 4 is
    // let through.
    EXPECT_FALSE (roll.getPointerRouter().getPreviews().previewAllowedFor (0));
    EXPECT_FALSE (roll.getPointerRouter().getPreviews().previewAllowedFor (1));
    EXPECT_TRUE (roll.getPointerRouter().getPreviews().previewAllowedFor (4));

    press (at (2.0, 60));
    EXPECT_EQ (store.copyNotes().size(), 1u);
    // The note is placed all the same; the setting silences the preview and must not block the
    // edit.
    EXPECT_TRUE (drainRing().empty());

    // A piano key still sounds, at velocity 100, after silencing the previous key
    roll.getPointerRouter().getPreviews().auditionNote = 48;
    press ({ 20.0f, at (0.0, 62).y });
    // The 48 written into auditionNote stands for a key that is still sounding, so the first
    // message must be its note-off. The bend then goes to the centre before the new key starts.
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0x8f, 48, 0 }, { 0xef, 0x00, 0x40 }, { 0x9f, 62, 100 } }));
    EXPECT_EQ (roll.getPointerRouter().getPreviews().auditionNote, 62);

    getAppSettings().setBool ("auditionWhilePlaying", true, false);
    // The transport is still running here, so the setting alone makes the difference.
    EXPECT_TRUE (roll.getPointerRouter().getPreviews().previewAllowedFor (0));
}

TEST_F (PianoRollPressFixture, PreviewVelocityIsEightyUnlessNoteVelocityIsOn)
{
    // By default the note's own velocity is ignored and previews sound at 80, which keeps loud
    // notes from jumping out while drawing.
    EXPECT_EQ (roll.getPointerRouter().getPreviews().previewVelocity (112), 80);
    getAppSettings().setBool ("previewNoteVelocity", true, false);
    EXPECT_EQ (roll.getPointerRouter().getPreviews().previewVelocity (112), 112);
    // A velocity above the MIDI range is limited to 127.
    EXPECT_EQ (roll.getPointerRouter().getPreviews().previewVelocity (300), 127);
    // In MIDI a note-on with velocity 0 counts as a note-off, so a 0 passed through would be
    // silent; the fixed 80 is used instead.
    EXPECT_EQ (roll.getPointerRouter().getPreviews().previewVelocity (0), 80);
}

TEST_F (PianoRollPressFixture, ReplayModeRetriggersOnlyWhenTheRoundedNoteChanges)
{
    getAppSettings().setBool ("previewMoveReplay", true, false);
    // The units come from the roll, so the expected bytes follow its bend range. At 8192 / 48
    // units, 0.2 semitones would be 34 units, which gives 8226 and the data bytes 34 and 64.
    const double units = roll.getContext().getBendUnitsPerSemitone();
    const auto wheel = [units] (double semitones)
    {
        const int w = (int) std::round (units * semitones) + 8192;
        return Bytes { 0xef, w & 0x7f, (w >> 7) & 0x7f };
    };

    roll.getPointerRouter().getPreviews().auditionNote = 60;
    roll.getPointerRouter().getPreviews().followPreviewPitch (60.2, 100);
    roll.getPointerRouter().getPreviews().followPreviewPitch (60.4, 100);
    // Both 60.2 and 60.4 round to 60, the note already sounding, so a bend is enough and no new
    // note-on may be sent.
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { wheel (0.2), wheel (0.4) }));

    roll.getPointerRouter().getPreviews().followPreviewPitch (60.6, 100);
    // 60.6 rounds to 61, so the old note ends and 61 starts with a bend of -0.4 semitones, set
    // before its note-on. The velocity is 80 although 100 was passed in, because the setting for
    // note velocities is off.
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0x8f, 60, 0 }, wheel (60.6 - 61.0), { 0x9f, 61, 80 } }));
    EXPECT_EQ (roll.getPointerRouter().getPreviews().auditionNote, 61);
}

TEST_F (PianoRollPressFixture, ChordPreviewSoundsAtMostEightSelectedNotesUnderThePointer)
{
    // Twelve notes from key 48 up to 59 overlap at the beat asked for, four more than the preview
    // may sound.
    for (int i = 0; i < 12; ++i)
        roll.getSelection().selectNote (NoteEdits::addNoteAt (store, 48 + i, 0.0, 4.0));

    NoteEdits::addNoteAt (store, 80, 0.0, 4.0); // under the pointer but not selected
    roll.getWorkingCopy().syncNotesFromStore();

    // The argument is a pixel, not a beat. At beat 1 all the notes of this case are under the
    // pointer in time, so the selection and the limit have to do the choosing.
    roll.getPointerRouter().getPreviews().auditionSelectionAt (roll.getViewport().beatToX (1.0));
    const auto sent = drainRing();
    // Eight voices send two messages each, a bend and a note-on. Key 80 must be absent, as it is
    // not selected.
    ASSERT_EQ (sent.size(), 16u);
    ASSERT_EQ (roll.getPointerRouter().getPreviews().chordPreviewVoices.size(), 8u);

    for (int v = 0; v < 8; ++v)
    {
        // Each voice has its own channel, beginning with status channel 1, which is MIDI channel
        // 2; so no voice can bend another. The eight lowest keys, 48 to 55, are the ones that
        // sound.
        EXPECT_EQ (sent[(size_t) (2 * v)], (Bytes { 0xe0 | (v + 1), 0x00, 0x40 }));
        EXPECT_EQ (sent[(size_t) (2 * v + 1)], (Bytes { 0x90 | (v + 1), 48 + v, 80 }));
    }

    bool sentSomething = false;
    // The flag is an output: it turns true when something was released, and it starts as false so
    // that the change can be seen.
    roll.getPointerRouter().getPreviews().releaseHeldNotes (sentSomething);
    EXPECT_TRUE (sentSomething);
    // Releasing also takes two messages per voice, and the list must be empty afterwards so that a
    // second release would not send them again.
    EXPECT_EQ (drainRing().size(), 16u);
    EXPECT_TRUE (roll.getPointerRouter().getPreviews().chordPreviewVoices.empty());
}

//==============================================================================
TEST_F (PianoRollPressFixture, TheNavigationDockOpensAtTheNoteAreaAndResizesWithinItsLimits)
{
    const auto band = roll.getLayout().getNavBarBounds().toFloat();
    ASSERT_FALSE (band.isEmpty());
    // The button's area is set by hand, so the case does not depend on a paint pass having laid it
    // out. It spans x from 300 to 320, and the press at 305 falls inside.
    roll.getPointerRouter().getNavControls().navAreas.barDockButton = { 300.0f, band.getY(), 20.0f, band.getHeight() };

    ASSERT_TRUE (roll.getPointerRouter().getNavControls().navBarPress (305.0f, band.getCentreY()));
    ASSERT_TRUE (roll.getPointerRouter().getNavControls().navDockOpen);
    const auto area = roll.getViewport().getNoteArea();
    // A newly opened dock sits in the upper right corner of the note area, 8 px from its right
    // edge and 8 px from its top.
    EXPECT_FLOAT_EQ (roll.getPointerRouter().getNavControls().navDockPos.x,
                     area.getRight() - roll.getPointerRouter().getNavControls().navDockWidth - 8.0f);
    EXPECT_FLOAT_EQ (roll.getPointerRouter().getNavControls().navDockPos.y, area.getY() + 8.0f);

    // The first two rows pull far beyond both limits and must stop at 800 x 500 and at 200 x 120.
    // The third stays between them and follows the pointer exactly: 300 + 10 = 310 and 180 - 5 =
    // 175.
    struct Case
    {
        float dx, dy, width, height;
    };
    const Case cases[] = { { 2000.0f, 2000.0f, 800.0f, 500.0f },
                           { -2000.0f, -2000.0f, 200.0f, 120.0f },
                           { 10.0f, -5.0f, 310.0f, 175.0f } };

    for (const auto& c : cases)
    {
        // Each round starts from the same 300 x 180 again, since the round before left the dock at
        // another size.
        roll.getPointerRouter().getNavControls().navDockWidth = 300.0f;
        roll.getPointerRouter().getNavControls().navDockHeight = 180.0f;
        // The point is 2 px inside the lower right corner, where a press takes hold of the size
        // and not of the dock as a whole.
        const juce::Point<float> corner (roll.getPointerRouter().getNavControls().navDockPos.x + 298.0f,
                                         roll.getPointerRouter().getNavControls().navDockPos.y + 178.0f);

        ASSERT_TRUE (roll.getPointerRouter().getNavControls().navBarPress (corner.x, corner.y));
        ASSERT_TRUE (roll.getPointerRouter().inspectRecords().navigation().dockResizing);
        EXPECT_TRUE (roll.getPointerRouter().getNavControls().navBarDrag (corner.x + c.dx, corner.y + c.dy));
        EXPECT_FLOAT_EQ (roll.getPointerRouter().getNavControls().navDockWidth, c.width);
        EXPECT_FLOAT_EQ (roll.getPointerRouter().getNavControls().navDockHeight, c.height);
        // The first call ends the resize and reports that there was one. The second finds nothing
        // to end and must say so, otherwise a later release would be taken for the dock's.
        EXPECT_TRUE (roll.getPointerRouter().getNavControls().endNavDrag());
        EXPECT_FALSE (roll.getPointerRouter().getNavControls().endNavDrag());
    }

    // A press outside the open dock is not taken
    EXPECT_FALSE (roll.getPointerRouter().getNavControls().navBarPress (
        roll.getPointerRouter().getNavControls().navDockPos.x - 50.0f,
        roll.getPointerRouter().getNavControls().navDockPos.y + 50.0f));
}

//==============================================================================
/** Four selected notes from beat 2: A and B with three pitch points, C with two, D without any. */
class PianoRollGroupEndsFixture : public PianoRollPressFixture
{
protected:
    // The base set-up gives the roll its size and processor, so it has to run before the zoom is
    // changed. The notes are synced before they are selected, as the presses look selected ids up
    // in the working copy.
    void SetUp() override
    {
        PianoRollPressFixture::SetUp();
        setPixelsPerBeat (60.0f);
        a = addNote (60, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
        b = addNote (64, { { 0.0, 0.0 }, { 0.5, -1.0 }, { 1.0, 0.0 } });
        c = addNote (69, { { 0.0, 0.0 }, { 1.0, 0.5 } });
        d = addNote (52, {});
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds ({ a, b, c, d });
        roll.getSelection().setPrimaryId (a);
    }

    // The notes all start at beat 2 and are 4 beats long, ending at beat 6, so one stretch must
    // give them the same start and length.
    int addNote (int pitch, CurvePointList points)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = 2.0;
        n.length = 4.0;
        n.pitchPoints = std::move (points);
        return store.addNote (n);
    }

    // Calls the note drags directly at the point's position on the screen, without a mouse event,
    // and returns whether the press was taken. The id must be in the working copy and the index
    // within its points, since neither is checked here.
    bool pressPoint (int id, int index)
    {
        const auto* n = roll.getWorkingCopy().findWorkingNote (id);
        const auto p = pitchPointScreenPos (roll.getViewport(), *n, index, false);
        return roll.getPointerRouter().getNoteDrags().pressSelectionEndPoint (p.x, p.y);
    }

    // Returns a copy from the store, not from the working copy, so it shows what an edit really
    // wrote. The id must exist, as the result of the search is dereferenced at once.
    NoteData stored (int id) const { return *NoteEdits::findNote (store, id); }

    int a = 0, b = 0, c = 0, d = 0;
};

TEST_F (PianoRollGroupEndsFixture, PressingAnEndPointGrabsThatEndOfEverySelectedNote)
{
    ASSERT_TRUE (pressPoint (a, 2));
    // The last point has a different index in each note: 2 where there are three points, 1 where
    // there are two. The grab has to find each note's own end and not copy the index that was
    // pressed.
    EXPECT_EQ (roll.getSelection().getPoints(), (std::set<std::pair<int, int>> { { a, 2 }, { b, 2 }, { c, 1 } }));
    EXPECT_TRUE (roll.getPointerRouter().getGestureQueries().isPointDragRunning());
    EXPECT_EQ (roll.getStatusLine().read(),
               "Moving the last point of every selected note  -  Shift: stretch the notes");
    EXPECT_EQ (store.getNumUndoStates(), 0); // the press itself changes nothing

    // D, selected without pitch points, moves with the grabbed ends: a stretch lengthens it too
    const auto lengthAfterStretch = [this] (int id)
    {
        // The stretch is tried out and taken back: the state is saved, the end is moved by one
        // beat, the length is read, and the undo restores the note. The grab itself stays, so the
        // case can go on with the same gesture.
        store.pushUndoState();
        // The first argument says whether Shift is held, which turns the move into a stretch; the
        // next two are the distance in beats and in semitones.
        roll.getPointerRouter().getNoteDrags().applyGroupEndPointMove (true, 1.0, 0.0, true);
        const double length = stored (id).length;
        store.undo();
        // The history is emptied and the working copy synced, so the trial leaves nothing behind
        // for the checks that follow.
        store.clearUndoHistory();
        roll.getWorkingCopy().syncNotesFromStore();
        return length;
    };
    // The note ran for 4 beats and its end moves by one, so it is 5 beats long, although it has no
    // point that could have been grabbed.
    EXPECT_DOUBLE_EQ (lengthAfterStretch (d), 5.0);
    EXPECT_DOUBLE_EQ (stored (d).length, 4.0);

    ASSERT_TRUE (pressPoint (b, 0));
    EXPECT_EQ (roll.getSelection().getPoints(), (std::set<std::pair<int, int>> { { a, 0 }, { b, 0 }, { c, 0 } }));
    EXPECT_EQ (roll.getStatusLine().read(),
               "Moving the first point of every selected note  -  Shift: stretch the notes");

    // An inner point: only notes with the same number of points, no span-only notes, no message
    roll.getServices().showStatusMessage ({}, 1);
    // The status line was emptied just before, so an empty text at the end proves that this press
    // wrote no message.
    ASSERT_TRUE (pressPoint (a, 1));
    // The inner point 1 is shared by the notes with three points. The note with two is left out:
    // its point 1 is its end, not an inner one.
    EXPECT_EQ (roll.getSelection().getPoints(), (std::set<std::pair<int, int>> { { a, 1 }, { b, 1 } }));
    EXPECT_DOUBLE_EQ (lengthAfterStretch (d), 4.0) << "an inner point leaves a note without points alone";
    EXPECT_TRUE (roll.getStatusLine().read().isEmpty());

    // A note outside the selection is not grabbed
    roll.getSelection().setNoteIds ({ b });
    roll.getSelection().setPrimaryId (b);
    // The pressed note must itself be selected. The position is right, so the refusal is due to
    // the selection alone.
    EXPECT_FALSE (pressPoint (a, 0));
}

TEST_F (PianoRollGroupEndsFixture, StretchingKeepsTheOtherEndAndNeverGoesBelowASixtyFourth)
{
    ASSERT_TRUE (pressPoint (a, 2));
    store.pushUndoState(); // the drag's one step
    // A hundred beats to the left would turn the notes inside out. Their start must stay at 2 and
    // their length stop at 1/64 of a beat, for the note without points as well.
    roll.getPointerRouter().getNoteDrags().applyGroupEndPointMove (true, -100.0, 0.25, true);

    for (const int id : { a, b, c, d })
    {
        EXPECT_DOUBLE_EQ (stored (id).start, 2.0) << id;
        EXPECT_DOUBLE_EQ (stored (id).length, 1.0 / 64.0) << id;
    }

    // The pitch distance is added to the grabbed points alone: 0 + 0.25 in the first note and 0.5
    // + 0.25 = 0.75 in the one that ended on 0.5. The point in the middle keeps its 1.0.
    EXPECT_DOUBLE_EQ (stored (a).pitchPoints.back().value, 0.25);
    EXPECT_DOUBLE_EQ (stored (c).pitchPoints.back().value, 0.75);
    EXPECT_DOUBLE_EQ (stored (a).pitchPoints[1].value, 1.0);

    // The first points: the start moves (not before 0) and the end stays; without Shift only D changes
    store.undo();
    // The next press computes its position from the working copy, which still holds the shortened
    // notes until this sync.
    roll.getWorkingCopy().syncNotesFromStore();
    ASSERT_TRUE (pressPoint (a, 0));
    // Here the first argument is false, so Shift is not held. The call then changes just the note
    // without points: its start goes from 2 to the limit at 0, and as its end stays at beat 6, its
    // length grows from 4 to 6.
    roll.getPointerRouter().getNoteDrags().applyGroupEndPointMove (false, -100.0, 0.25, true);
    EXPECT_DOUBLE_EQ (stored (d).start, 0.0);
    EXPECT_DOUBLE_EQ (stored (d).length, 6.0);
    // The notes with points are not stretched without Shift, so neither their start nor their
    // first value may have changed through this call.
    EXPECT_DOUBLE_EQ (stored (a).start, 2.0);
    EXPECT_DOUBLE_EQ (stored (a).pitchPoints.front().value, 0.0);
}

TEST_F (PianoRollPressFixture, TheTriggerCardTakesEveryPressInsideItAndBelowTheNotesNothingIsPlaced)
{
    // The card is 280 px wide and centred in the roll's 1046 px, so its left edge is at 383. The x
    // positions below are counted from there.
    const float left = (1046.0f - 280.0f) / 2.0f;

    // Collapsed: its top strip opens it
    press ({ left + 140.0f, 588.0f - 20.0f });
    // The card must be open before the buttons are pressed, as the same pixels mean something else
    // while it is collapsed.
    ASSERT_TRUE (roll.getPanels().getTriggerCard().isExpanded());

    // Open: the second button switches to MIDI keys starting patterns, a press between the buttons is taken
    const float buttonY = 588.0f - 108.0f + 50.0f;
    press ({ left + 95.0f + 69.0f + 30.0f, buttonY });
    // The mode is held in three places that have to agree: the card's own mode, the processor's
    // playback mode and its trigger switch. Cases that change one must keep the others in step.
    EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 1);
    EXPECT_EQ (processor.getSettings().playbackMode.load(), 1);
    EXPECT_TRUE (processor.getSettings().triggerEnabled.load()) << "the trigger switch goes with the mode";
    // This x is 2 px left of the second button, in the gap between the two. The card takes the
    // press, so the mode stays at 1 and no note is placed behind the card.
    press ({ left + 95.0f + 67.0f, buttonY });
    EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 1);

    // Beside the card, in the bottom strip
    press ({ 100.0f, 588.0f - 20.0f });
    // The strip beside the card is below the notes, and a press there must not place one on some
    // row hidden underneath.
    EXPECT_TRUE (store.copyNotes().empty());

    // This is 10 px into the first button, which sets all three values back. The mode has to
    // change in both directions, not just away from its default.
    press ({ left + 95.0f + 10.0f, buttonY });
    EXPECT_EQ (roll.getPanels().getTriggerCard().getTriggerMode(), 0);
    EXPECT_EQ (processor.getSettings().playbackMode.load(), 0);
    EXPECT_FALSE (processor.getSettings().triggerEnabled.load()) << "a state saved in AUTO reads back in AUTO";
    EXPECT_TRUE (store.copyNotes().empty());
}

TEST_F (PianoRollPressFixture, APressOnTheKeysGoesToAnOpenPanelBeforeTheKeyboard)
{
    const juce::Point<float> key { 20.0f, at (0.0, 62).y };
    // Proves that a child lies over the keys, so the press helper takes its path through the
    // component tree. Without that the rest of the case would test the canvas instead.
    ASSERT_NE (&testsupport::deepestComponentAt (roll, key), &roll) << "the keyboard takes the keys' presses";
    drainRing();

    // The open panel lies over the keys: the press is the panel's and no key sounds
    auto& panel = roll.getPanels().getPreferences().getPanelComponent();
    // An open panel changes which component is the deepest one at this position, and the helper
    // looks that up anew for each press.
    roll.getPanels().getOpenPanels().open (panel);
    press (key);
    // The panel is given the release too, so its press is finished before it is closed.
    testsupport::treeMouseUp (roll, pressEvent (roll, key, 0, 1));
    EXPECT_TRUE (drainRing().empty());
    // The value -1 means that no audition was begun; an empty ring alone could also mean that a
    // sound was started but not sent.
    EXPECT_EQ (roll.getPointerRouter().getPreviews().auditionNote, -1);

    // Closed, the same press plays the key
    roll.getPanels().getOpenPanels().close (panel);
    press (key);
    EXPECT_EQ (roll.getPointerRouter().getPreviews().auditionNote, 62);
    EXPECT_FALSE (drainRing().empty());
}

TEST_F (PianoRollPressFixture, AnOpenPanelTakesNotePressesAndStartsTheIdleTimer)
{
    roll.getPanels().getOpenPanels().open (roll.getPanels().getPreferences().getPanelComponent());
    // The interval is set to 0 first, so the 33 found afterwards must come from the press.
    roll.getPlayback().setTimerInterval (0);

    press (at (2.0, 60));
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_EQ (roll.getPlayback().getTimerInterval(), 33);
    // The press record still shows no note, so the press was handed to the panel before the canvas
    // began to note anything down.
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().press().noteId, -1);

    // Alt + right goes to the open panel instead of scrubbing: nothing sounds, and a drag plays nothing either
    NoteEdits::addNoteAt (store, 60, 1.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    // Anything sent so far is thrown away, so the empty ring below speaks for the Alt press and
    // the drag.
    drainRing();
    press (at (2.0, 60), juce::ModifierKeys::altModifier | juce::ModifierKeys::rightButtonModifier);
    testsupport::treeMouseDrag (
        roll,
        pressEvent (roll, at (2.5, 60), juce::ModifierKeys::altModifier | juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (drainRing().empty());
    // The note was needed just to give a scrub something to play. It lies where the last press
    // goes, so it must be gone before that one.
    NoteEdits::clearNotes (store);
    roll.getWorkingCopy().syncNotesFromStore();

    roll.getPanels().getOpenPanels().close (roll.getPanels().getPreferences().getPanelComponent());
    press (at (2.0, 60));
    EXPECT_EQ (store.copyNotes().size(), 1u);
    // With the panel closed the same pixel places a note, and the press record now holds the
    // position. This shows that the panel alone kept the earlier presses away.
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().press().hasPos);
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().press().pos, at (2.0, 60));
}

TEST_F (PianoRollPressFixture, AltRightPressScrubsTheNotesUnderThePointer)
{
    // At beat 1.5 the first two notes sound and the third has not begun; at beat 3.5 the second
    // has ended and the third is sounding. The first one spans both.
    NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
    NoteEdits::addNoteAt (store, 64, 1.0, 1.0);
    NoteEdits::addNoteAt (store, 67, 3.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();

    // Row 70 holds no note. The scrub must go by the beat alone and sound whatever crosses it, at
    // any height.
    press (at (1.5, 70), juce::ModifierKeys::altModifier | juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().scrub().active);
    // Each note on a channel of its own, with its bend and the live expression before its note-on
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0xe1, 0x00, 0x40 },
                                                  { 0xb1, 10, 64 },
                                                  { 0xb1, 74, 64 },
                                                  { 0xd1, 127, 0 },
                                                  { 0x91, 60, 90 },
                                                  { 0xe2, 0x00, 0x40 },
                                                  { 0xb2, 10, 64 },
                                                  { 0xb2, 74, 64 },
                                                  { 0xd2, 127, 0 },
                                                  { 0x92, 64, 90 } }));

    // The held note keeps sounding untouched; the ended one stops and the new one takes the free channel
    roll.getPointerRouter().getPreviews().scrubAuditionAt (3.5);
    // Key 64 ended at beat 2, so its note-off comes first and its channel is bent back to the
    // centre. Key 67 then takes that channel and sends its own bend, which is why the same bend
    // message appears twice. Key 60 sounds on and sends nothing.
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0x82, 64, 0 },
                                                  { 0xe2, 0x00, 0x40 },
                                                  { 0xe2, 0x00, 0x40 },
                                                  { 0xb2, 10, 64 },
                                                  { 0xb2, 74, 64 },
                                                  { 0xd2, 127, 0 },
                                                  { 0x92, 67, 90 } }));

    roll.getPointerRouter().getPreviews().stopScrubAudition();
    // Each voice ends with its note-off and a centred bend, so the next use of the channel does
    // not start out of tune.
    EXPECT_EQ (drainRing(),
               (std::vector<Bytes> { { 0x81, 60, 0 }, { 0xe1, 0x00, 0x40 }, { 0x82, 67, 0 }, { 0xe2, 0x00, 0x40 } }));
    // Scrubbing is listening, not editing, so the three notes must still be there and none may
    // have been placed at the press.
    EXPECT_TRUE (store.copyNotes().size() == 3u);
}

TEST_F (PianoRollPressFixture, AnAltRightDragScrubsWhereThePointerIsAndItsReleaseSilencesTheScrub)
{
    const int held = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
    const int later = NoteEdits::addNoteAt (store, 67, 3.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    const int mods = juce::ModifierKeys::altModifier | juce::ModifierKeys::rightButtonModifier;
    auto& component = static_cast<juce::Component&> (roll);
    auto& previews = roll.getPointerRouter().getPreviews();

    press (at (1.5, 70), mods);
    drainRing();
    // The expected beat is computed from the same rounded pixel as the press, since a plain 1.5
    // could miss it by a fraction.
    EXPECT_DOUBLE_EQ (previews.lastScrubBeat, roll.getViewport().xToBeat (at (1.5, 70).x));

    // The drag moves the audition to the pointer's beat; the voices name their notes for the trace
    component.mouseDrag (pressEvent (roll, at (3.5, 70), mods));
    // The bytes of the press were drained, so these belong to the drag: just the note that begins
    // at beat 3 is started, on the second channel, while the held one sends nothing.
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0xe2, 0x00, 0x40 },
                                                  { 0xb2, 10, 64 },
                                                  { 0xb2, 74, 64 },
                                                  { 0xd2, 127, 0 },
                                                  { 0x92, 67, 90 } }));
    ASSERT_EQ (previews.scrubNotes.size(), 2u);
    // The entries are in the order in which the voices were started, and each keeps the id of its
    // note.
    EXPECT_EQ (previews.scrubNotes[0].noteId, held);
    EXPECT_EQ (previews.scrubNotes[1].noteId, later);
    // The stored channel counts from 1, whereas the status bytes count from 0: channel 3 here is
    // the 2 in 0x92.
    EXPECT_EQ (previews.scrubNotes[1].channel, 3);

    // Left of the note area the pointer is held at its edge
    component.mouseDrag (pressEvent (roll, { 2.0f, at (0.0, 70).y }, mods));
    // An x of 2 px lies over the keys. The beat is taken at the left edge of the note area instead
    // and does not go below 0, as there is nothing to hear before the song starts.
    EXPECT_NEAR (previews.lastScrubBeat,
                 std::max (0.0, roll.getViewport().xToBeat (roll.getViewport().getNoteArea().getX())), 1.0e-6);
    // Going back to the start has ended the later note; its messages are not the subject here and
    // would get in the way of the next comparison.
    drainRing();

    // The release silences what sounds and ends the gesture
    component.mouseUp (pressEvent (roll, { 2.0f, at (0.0, 70).y }, mods));
    // Key 60 covers beat 0 and is the one voice left, so there is one note-off and one centred
    // bend.
    EXPECT_EQ (drainRing(), (std::vector<Bytes> { { 0x81, 60, 0 }, { 0xe1, 0x00, 0x40 } }));
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().scrub().active);
    EXPECT_TRUE (previews.scrubNotes.empty());
    // The value -1 cannot be a scrub position, as the beat is held at 0 or above, so it can stand
    // for no scrub at all.
    EXPECT_DOUBLE_EQ (previews.lastScrubBeat, -1.0);
    EXPECT_FALSE (roll.isAnyGestureActive());
}

TEST_F (PianoRollPressFixture, TheHighlightSelectModifierStartsABoxInsteadOfANote)
{
    // One note lies in the box to be drawn, between beats 2 and 4.5 and rows 60 and 64. The other,
    // at beat 8 on row 70, is outside it and shows what happens to an existing selection.
    const int kept = NoteEdits::addNoteAt (store, 70, 8.0, 1.0);
    const int inside = NoteEdits::addNoteAt (store, 62, 3.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();

    struct Case
    {
        const char* binding;
        int mods;
        bool keepsSelection;
    };
    // The same binding is tested with two keys. With Ctrl the box replaces the selection; with
    // Shift it adds to it.
    const Case cases[] = { { "ctrl", juce::ModifierKeys::ctrlModifier, false },
                           { "shift", juce::ModifierKeys::shiftModifier, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.binding);
        // The juce::var that takes this object counts its references and deletes it with the last
        // one, so the plain new needs no delete here.
        auto* modifiers = new juce::DynamicObject();
        modifiers->setProperty ("highlightSelect", c.binding);
        getAppSettings().setValue ("modifiers", juce::var (modifiers), false);
        // The selection is set anew in each round, because the box of the round before has changed
        // it.
        roll.getSelection().setNoteIds ({ kept });

        const auto from = at (2.0, 60);
        press (from, c.mods);
        // An old selection is dropped at the press and not at the release, so its size can be
        // checked before the box has any extent.
        EXPECT_EQ (roll.getSelection().getNoteIds().size(), c.keepsSelection ? 1u : 0u);
        EXPECT_EQ (store.copyNotes().size(), 2u) << "no note placed";
        EXPECT_EQ (store.getNumUndoStates(), 0);

        // The box drawn over the note at beat 3 selects it (beside the kept selection) and points are not boxed
        const auto to = at (4.5, 64);
        const auto now = juce::Time::getCurrentTime();
        // The release carries the press position as its origin and the far corner as its own. No
        // drag event comes before it, so the box has to take its final corner from the release
        // itself.
        const juce::MouseEvent up (juce::Desktop::getInstance().getMainMouseSource(), to, juce::ModifierKeys (c.mods),
                                   0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, from, now, 1, true);
        roll.handleMouseRelease (up);
        EXPECT_EQ (roll.getSelection().getNoteIds(),
                   (c.keepsSelection ? std::set<int> { kept, inside } : std::set<int> { inside }));
        EXPECT_TRUE (roll.getSelection().getPoints().empty());
        EXPECT_EQ (store.copyNotes().size(), 2u);
        // Selecting is no edit: neither the press nor the release may leave an undo state.
        EXPECT_EQ (store.getNumUndoStates(), 0);
    }
}
} // namespace pianorollpresstest
