/*
 * Checks the roll's geometry: the conversions between pitch, rows, beats and pixels, the limits on
 * zoom and scroll, the EDO pitch grid, and the song length that follows from notes, time signature
 * and loop. Views are set in two ways that must not be mixed up. changeView() writes viewport
 * values as given, which lets a test start beyond a limit, while setView() goes through the
 * clamping that is under test. The expected numbers rest on the fixture's canvas: 46 px of keys,
 * an 88 px header and 1000 px of notes, showing 32 of 64 beats at zoom 2.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollPitchSnapping.h"
#include "ui/roll/view/RollScrollLimits.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>

using namespace velmora::ui;

namespace
{
// Covers whole and fractional pitches, both sides of the fold's top row at 72, and values beyond
// both ends of 0..127, where the conversions must extend evenly and not clamp.
const double pitches[] = { -3.0, 0.0, 12.25, 49.5, 60.0, 61.5, 71.9, 72.0, 72.7, 127.0, 130.0 };
} // namespace

TEST_F (PianoRollFixture, PitchAndYAreInversesWithAndWithoutTheFold)
{
    for (const bool folded : { false, true })
    {
        // An empty row list takes the fold away, so the first pass runs on the plain keyboard.
        changeView (roll,
                    [&] (RollViewport& view) { view.setFoldedRows (folded ? cMajorRows() : std::vector<int> {}); });
        ASSERT_EQ (roll.getViewport().hasFoldedRows(), folded);

        for (const double pitch : pitches)
        {
            SCOPED_TRACE (testing::Message() << "folded " << folded << " pitch " << pitch);
            EXPECT_NEAR (roll.getViewport().rowPositionToPitch (roll.getViewport().pitchToRowPosition (pitch)), pitch,
                         1e-9);
            EXPECT_NEAR (roll.getViewport().yToPitch (roll.getViewport().pitchToY (pitch)), pitch, 1e-3);
            // The height of a span depends on where it starts: under the fold one row covers a
            // single semitone between E and F but two between C and D. Hence the pitch is passed
            // in both directions.
            EXPECT_NEAR (
                roll.getViewport().heightToPitchSpan (pitch, roll.getViewport().pitchSpanToHeight (pitch, 2.5)), 2.5,
                1e-3);
        }
    }
}

TEST_F (PianoRollFixture, BeatAndXAreInverses)
{
    for (const float scroll : { 0.0f, 3.0f, -2.0f })
    {
        changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (scroll); });

        for (const double beat : { -2.0, 0.0, 1.5, 17.25, 63.0 })
            EXPECT_NEAR (roll.getViewport().xToBeat (roll.getViewport().beatToX (beat)), beat, 1e-4)
                << "scroll " << scroll;
    }

    // 1000 px over 32 visible beats
    EXPECT_FLOAT_EQ (roll.getViewport().getPixelsPerBeat(), 31.25f);
    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (0.0f); });
    // Four beats at 31.25 px are 125 px, counted from the right edge of the 46 px key column.
    EXPECT_FLOAT_EQ (roll.getViewport().beatToX (4.0), 46.0f + 125.0f);
}

TEST_F (PianoRollFixture, FoldPlacesPitchesBetweenAndBeyondItsRows)
{
    changeView (roll, [&] (RollViewport& view) { view.setFoldedRows (cMajorRows()); }); // 72 71 69 67 ...

    EXPECT_DOUBLE_EQ (roll.getViewport().pitchToRowPosition (72.0), 0.0);
    EXPECT_DOUBLE_EQ (roll.getViewport().pitchToRowPosition (71.0), 1.0);
    EXPECT_DOUBLE_EQ (roll.getViewport().pitchToRowPosition (70.0), 1.5); // between 71 and 69
    // Beyond the ends each semitone counts as one row: 75 is three above 72, so row -3, and row -2
    // is pitch 74.
    EXPECT_DOUBLE_EQ (roll.getViewport().pitchToRowPosition (75.0), -3.0); // three rows above row 0
    EXPECT_EQ (roll.getViewport().rowIndexToNoteNumber (2), 69);
    EXPECT_EQ (roll.getViewport().rowIndexToNoteNumber (-2), 74);
    // Two octaves of seven scale notes, 48 to 71, plus the C at 72.
    EXPECT_EQ (roll.getViewport().getRowCount(), 15);

    // Above the first row and below the last: the top and bottom rows
    changeView (roll, [&] (RollViewport& view) { view.setScrollRow (0.0f); });
    // Unlike the row conversions above, turning a y position into a note stops at the fold's end
    // rows.
    EXPECT_EQ (roll.getViewport().yToNoteNumber (-500.0f), 72);
    EXPECT_EQ (roll.getViewport().yToNoteNumber (100000.0f), 48);

    // Rows must run from high to low. A list that does not is dropped as a whole, and the fold set
    // before it goes too.
    changeView (roll, [&] (RollViewport& view) { view.setFoldedRows ({ 60, 62 }); }); // not descending: no fold
    EXPECT_FALSE (roll.getViewport().hasFoldedRows());
}

TEST_F (PianoRollFixture, DefaultViewShowsTwentyFiveRowsFromPitch72)
{
    // The first layout centred the view; row 55 puts pitch 72 at the top
    changeView (roll, [&] (RollViewport& view) { view.setScrollRow (55.0f); });
    EXPECT_FLOAT_EQ (roll.getViewport().getVisibleRowCount(), 25.0f);
    EXPECT_EQ (roll.getViewport().yToNoteNumber ((float) roll.getViewport().getHeaderHeight() + 0.5f), 72);
    // A vertical zoom of 5.12 shows 128 / 5.12 = 25 rows, and 500 px below the header divided by
    // 25 gives 20 px each.
    EXPECT_FLOAT_EQ (roll.getViewport().getRowHeight(), 20.0f);

    // Never outside 0..127 without the fold
    changeView (roll, [&] (RollViewport& view) { view.setScrollRow (0.0f); });
    EXPECT_EQ (roll.getViewport().yToNoteNumber (0.0f), 127);
    EXPECT_EQ (roll.getViewport().yToNoteNumber (-1.0e6f), 127);
    EXPECT_EQ (roll.getViewport().yToNoteNumber (1.0e6f), 0);
}

TEST_F (PianoRollFixture, NewScrivetViewCentresOnPitch72)
{
    roll.getViewMoves().setView (0.0f, 55.0f, 2.0f, 5.12f);

    EXPECT_FLOAT_EQ (roll.getViewport().getVisibleRowCount(), 25.0f);
    // 250 px is half of the 500 px below the header. Pitch 72's row spans 72 down to 71, so its
    // middle reads 71.5.
    const double centre = roll.getViewport().yToPitch ((float) roll.getViewport().getHeaderHeight() + 250.0f);
    EXPECT_NEAR (centre, 71.5, 1e-3); // the middle of pitch 72's row
    EXPECT_EQ (roll.getViewport().yToNoteNumber ((float) roll.getViewport().getHeaderHeight() + 250.0f), 72);

    // Anything but exactly 55 is only clamped
    roll.getViewMoves().setView (0.0f, 55.01f, 2.0f, 5.12f);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), 55.01f);
}

TEST_F (PianoRollFixture, ViewZoomIsClamped)
{
    struct Case
    {
        float zoomX, expectedZoomX;
    };

    // NaN has a case of its own because it fails every comparison and would slip through a plain
    // min/max clamp.
    for (const auto c : { Case { 0.5f, 1.0f }, Case { 1.0e6f, 128.0f }, Case { 8.0f, 8.0f }, Case { NAN, 1.0f } })
    {
        roll.getViewMoves().setView (0.0f, 10.0f, c.zoomX, 5.12f);
        EXPECT_FLOAT_EQ (roll.getViewport().getZoomX(), c.expectedZoomX) << c.zoomX;
    }

    // Whole keyboard in view: both limits meet in the middle
    roll.getViewMoves().setView (0.0f, 10.0f, 2.0f, 0.4f); // 320 rows: limits -80 and -112
    EXPECT_NEAR (roll.getViewport().getScrollRow(), -96.0f, 1e-3);
    // Starting far above or far below gives the same place. With 320 rows shown, the upper limit
    // is a quarter screen, -80, and the lower one is 128 - 320 + 80 = -112. They have crossed, so
    // the midpoint -96 is used, which also centres the keyboard.
    roll.getViewMoves().setView (0.0f, -1000.0f, 2.0f, 0.4f);
    EXPECT_NEAR (roll.getViewport().getScrollRow(), -96.0f, 1e-3);
    EXPECT_NEAR (roll.getViewport().clampVerticalScroll (50.0f), -96.0f, 1e-3);
}

TEST_F (PianoRollFixture, ZeroZoomAndZeroSizeCanvasStayFinite)
{
    // With no width or height and a zoom of 0, any conversion that divides by a size or a zoom
    // would give infinity or NaN.
    roll.setSize (0, 0);

    for (const float zoomY : { 0.0f, -3.0f, NAN, INFINITY })
    {
        roll.getViewMoves().setView (0.0f, 55.0f, 0.0f, zoomY);
        EXPECT_GT (roll.getViewport().getZoomY(), 0.0f) << zoomY;
        EXPECT_TRUE (std::isfinite (roll.getViewport().getZoomY()));
        EXPECT_TRUE (std::isfinite (roll.getViewport().getScrollRow()));
        EXPECT_TRUE (std::isfinite (roll.getViewport().xToBeat (100.0f)));
        EXPECT_TRUE (std::isfinite (roll.getViewport().yToPitch (100.0f)));
        EXPECT_TRUE (std::isfinite (roll.getPitchSnapping().yToRowCentrePitch (100.0f)));
    }

    // Exactly the key column's width and the header's height, so the note area is empty in both
    // directions.
    roll.setSize (46, 88); // no note area at all
    EXPECT_TRUE (std::isfinite (roll.getViewport().xToBeat (300.0f)));
    EXPECT_TRUE (std::isfinite (roll.getViewport().yToPitch (300.0f)));
    EXPECT_GE (roll.getViewport().yToNoteNumber (300.0f), 0);
}

TEST_F (PianoRollFixture, TimelineScrollLimits)
{
    // 32 visible beats of 64: margin 8 before bar one when allowed
    roll.getViewMoves().setView (-20.0f, 10.0f, 2.0f, 5.12f);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), -8.0f);
    roll.getViewMoves().setView (100.0f, 10.0f, 2.0f, 5.12f);
    // The last scroll position is 64 - 32 = 32, with no margin after the end. The margin of 8
    // before bar one is a quarter of the visible 32 beats.
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 32.0f);

    getAppSettings().setBool ("viewBeforeBarOne", false, false);
    roll.getViewMoves().setView (-20.0f, 10.0f, 2.0f, 5.12f);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 0.0f);
    EXPECT_FLOAT_EQ (clampHorizontalScroll (roll.getViewport(), -1.0f, 10.0f), 0.0f);
    // The last argument is the upper limit, so 12 is held at 10; the lower limit stays 0 while the
    // view before bar one is off.
    EXPECT_FLOAT_EQ (clampHorizontalScroll (roll.getViewport(), 12.0f, 10.0f), 10.0f);
}

TEST_F (PianoRollFixture, EdgeScrolling)
{
    const auto area = roll.getViewport().getNoteArea();
    const float midY = area.getCentreY();

    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (0.1f); });
    roll.getViewMoves().autoScrollAtEdges (area.getX(), midY, false);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 0.0f); // stops at beat 0

    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (-2.0f); });
    roll.getViewMoves().autoScrollAtEdges (area.getX(), midY, true);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), -2.0f); // never further into the overscroll

    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (32.0f); }); // already at the end
    // The flag lets a scroll at the right edge run on past the end: after two calls the view
    // stands 0.7 beats beyond 32. The same edge without the flag then pulls it back to 32.
    roll.getViewMoves().autoScrollAtEdges (area.getRight(), midY, true);
    roll.getViewMoves().autoScrollAtEdges (area.getRight(), midY, true);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 32.7f); // no final clamp

    roll.getViewMoves().autoScrollAtEdges (area.getRight(), midY, false);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 32.0f);

    // Rows: a quarter screen of overscroll above the top row at most
    const float midX = area.getCentreX();
    changeView (roll, [&] (RollViewport& view) { view.setScrollRow (10.0f); });
    // One call at the bottom edge moves the view by 0.3 rows.
    roll.getViewMoves().autoScrollAtEdges (midX, area.getBottom(), false);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), 10.3f);
    changeView (roll, [&] (RollViewport& view) { view.setScrollRow (-6.0f); });
    // A full step would reach -6.3, but a quarter of the 25 visible rows is 6.25, so the scroll
    // stops there.
    roll.getViewMoves().autoScrollAtEdges (midX, area.getY(), false);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), -6.25f);
}

TEST_F (PianoRollFixture, NoteAreaFollowsTheDock)
{
    EXPECT_EQ (roll.getViewport().getNoteArea(),
               juce::Rectangle<float> (46.0f, 88.0f, 1000.0f, 588.0f - 40.0f - 88.0f));

    changeView (roll, [&] (RollViewport& view) { view.setDockSlide (1.0f); });
    // The open dock takes its 168 px from the bottom of the note area, leaving 460 - 168 = 292 px.
    EXPECT_FLOAT_EQ (roll.getViewport().getNoteArea().getHeight(), 588.0f - 40.0f - 88.0f - 168.0f);
}

TEST_F (PianoRollFixture, EdoPitchGrid)
{
    struct Case
    {
        int divisions;
        double reference, pitch, expected;
    };

    const double step19 = 12.0 / 19.0;
    // Halves round away from zero, so 60.5 gives 61 and -0.5 gives -1. A NaN reference counts as
    // 60: 2.4 steps of 12/19 above it round to 2, about 61.263. On the 19 grid a pitch of 200 is
    // held at 127, though 127 is no row of that grid.
    const Case cases[] = {
        { 12, 60.0, 60.5, 61.0 },
        { 1, 60.0, -0.5, -1.0 },
        { 12, 60.0, 200.4, 200.0 }, // no clamp on the plain grid
        { 19, NAN, 60.0 + 2.4 * step19, 60.0 + 2.0 * step19 },
        { 19, NAN, 200.0, 127.0 },
        { 24, 30.0, 48.3, 48.5 }, // reference 30 acts as 48
        { 24, 100.0, 84.2, 84.0 }, // reference 100 acts as 84
    };

    for (const auto& c : cases)
    {
        roll.getKeyScale().setEdoGrid (c.divisions, c.reference);
        EXPECT_NEAR (roll.getKeyScale().snapPitchToEdo (c.pitch), c.expected, 1e-9) << c.divisions << " " << c.pitch;
    }

    roll.getKeyScale().setEdoGrid (24, 60.0);
    NoteData note;
    note.pitch = 60;
    note.micro = 0.0;
    // One step on the 24 grid is half a semitone, 60 to 60.5. The result is a whole pitch and a
    // micro part, and only their sum is checked.
    const auto moved = roll.getPitchSnapping().edoTransposedPitch (note, 1);
    EXPECT_NEAR (moved.first + moved.second, 60.5, 1e-9);
    // Offsets are snapped by where they sound: 60 + 0.3 is nearest to 60.5, so the offset becomes
    // 0.5.
    EXPECT_NEAR (roll.getKeyScale().snapPitchOffsetToEdo (60.0, 0.3), 0.5, 1e-9);
}

TEST_F (PianoRollFixture, SongLengthAndBars)
{
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_DOUBLE_EQ (roll.getSongLength().getSongLengthBeats(), 16.0); // an empty pattern is 4 bars

    roll.getSnapping().setTimeSignature (3, 4);
    EXPECT_DOUBLE_EQ (roll.getSongLength().getSongLengthBeats(), 12.0);

    roll.getSnapping().setTimeSignature (6, 8);
    // Beats are quarter notes: six eighths are 6 * 4 / 8 = 3 beats, and one unit is 4 / 8 = 0.5.
    EXPECT_DOUBLE_EQ (roll.getSnapping().getBeatsPerBar(), 3.0);
    EXPECT_DOUBLE_EQ (roll.getSnapping().getBeatUnitLength(), 0.5);

    roll.getSnapping().setTimeSignature (0, 4); // refused
    // Still 3 beats: a refused signature leaves 6/8 in place. Zero beats per bar would make every
    // bar length zero.
    EXPECT_DOUBLE_EQ (roll.getSnapping().getBeatsPerBar(), 3.0);

    roll.getSnapping().setTimeSignature (4, 4);
    // The note ends at beat 13, inside the four bars, so the length stays 16.
    ASSERT_GT (NoteEdits::addNoteAt (store, 60, 12.0, 1.0), 0);
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_DOUBLE_EQ (roll.getSongLength().getSongLengthBeats(), 16.0);

    // A loop end set by hand ends the song (an end of 0 is ignored)
    RollPatternLoop loop;
    loop.endSetByHand = true;
    loop.handSetEnd = 0.0;
    roll.getPlayback().setPatternLoop (loop);
    EXPECT_DOUBLE_EQ (roll.getSongLength().getSongLengthBeats(), 16.0);
    loop.handSetEnd = 7.5;
    roll.getPlayback().setPatternLoop (loop);
    // The hand-set end wins even though the note runs on to beat 13, and it is not rounded up to a
    // whole bar.
    EXPECT_DOUBLE_EQ (roll.getSongLength().getSongLengthBeats(), 7.5);
}

TEST_F (PianoRollFixture, ScaleMaskClampsTheScaleIndex)
{
    roll.getKeyScale().setKeyAndScale (true, 0, -3, false);
    roll.repaint();
    // Bit n of the mask stands for n semitones above the root: 0x0AB5 has bits 0, 2, 4, 5, 7, 9
    // and 11 set. An index below the list falls back to the first scale and one beyond it to the
    // last.
    EXPECT_EQ (roll.getKeyScale().getScaleMask(), 0x0AB5); // major
    roll.getKeyScale().setKeyAndScale (true, 0, 40, false);
    roll.repaint();
    EXPECT_EQ (roll.getKeyScale().getScaleMask(), 0x04E9); // blues: 0 3 5 6 7 10
}
