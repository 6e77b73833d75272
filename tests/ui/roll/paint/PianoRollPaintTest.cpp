/*
 * Paints the whole piano roll component tree into off-screen images and checks the result by
 * sampling single pixels, or by reading back the state that a paint leaves behind. Painting is
 * more than drawing here: a frame also scrolls the view to follow the playhead, puts a followed
 * view back after a stop, fills the capture image and updates the toast's close area, so many
 * checks are valid only after a call to paintRoll. Tests usually put notes into the store, set the
 * view, selection or playback state, paint, and then compare. Some tests skip the painting and
 * call one calculation directly, such as the timeline update or the camera path. App settings are
 * reached through a global accessor, so a test that changes them has to put them back.
 */
#include "support/PianoRollTestSupport.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollViewMoves.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/RollComponentTree.h"
#include "support/ScopedMiddleC.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintFrames.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollLayerList.h"

#include <cmath>
#include <limits>

using namespace velmora::ui;

namespace
{
// Every ordered comparison with NaN is false, so a clamp built from plain comparisons can let it
// through. It is fed in as a scroll and as a zoom below to show that neither keeps it.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Adds painting and pixel sampling to the base fixture's roll and note store. The sampling helpers
// take positions from the roll's current viewport, so an image must be sampled before the view
// changes again, or the coordinates no longer belong to it.
class PianoRollPaintTest : public PianoRollFixture
{
protected:
    // Resets the two settings that tests here change without saving their old value: the timeline
    // test leaves autoExpandTimeline at whatever its last case used, and the settings test moves
    // the camera shake. This runs before the base fixture takes its own things down.
    void TearDown() override
    {
        getAppSettings().setBool ("autoExpandTimeline", false, false);
        getAppSettings().setCameraShake (0.0f, false);
        PianoRollFixture::TearDown();
    }

    /** Paints the roll into a cleared image of its own size (at least 1 x 1), clipped to clip when given. */
    juce::Image paintRoll (juce::Rectangle<int> clip = {})
    {
        // JUCE doesn't allow an image without pixels, and the 0 x 0 case of the size test reaches
        // this line. The image starts out transparent, so a pixel that nothing painted reads as
        // transparent black.
        juce::Image image (juce::Image::ARGB, std::max (1, roll.getWidth()), std::max (1, roll.getHeight()), true);
        juce::Graphics g (image);

        // An empty rectangle stands for "no clip". Passing it on to reduceClipRegion would clip
        // everything away and leave the image blank.
        if (! clip.isEmpty())
            g.reduceClipRegion (clip);

        testsupport::paintTree (roll, g);
        return image;
    }

    /** The pixel at the middle of a note's row and time span. */
    juce::Colour pixelInNote (const juce::Image& image, int pitch, double start, double length) const
    {
        // A note at beat 1 of length 2 is sampled at beat 2. pitchToY gives the top edge of the
        // row, so half a row height is added to reach its middle.
        const auto x = (int) roll.getViewport().beatToX (start + length * 0.5);
        const auto y = (int) (roll.getViewport().pitchToY (pitch) + roll.getViewport().getRowHeight() * 0.5f);
        return image.getPixelAt (x, y);
    }

    // Samples the same column for whichever pitch is asked, so two results compare the same spot
    // of two keys. The division is on integers: a key column 46 pixels wide is sampled at x 11.
    juce::Colour keyPixel (const juce::Image& image, int pitch) const
    {
        const auto y = (int) (roll.getViewport().noteNumberToY (pitch) + roll.getViewport().getRowHeight() * 0.5f);
        return image.getPixelAt (roll.getViewport().getKeyWidth() / 4, y);
    }

    // The plain note colour of the current theme. Tests use it to show that a pixel does not hold
    // a note, so it is read at the time of the call and not kept.
    static juce::Colour themeNoteColour() { return juce::Colour (getThemeManager().getCurrentTheme().note); }

    /** True when the middle of the note's span differs from an empty spot of the same row far to its right. */
    bool noteShows (const juce::Image& image, int pitch, double start, double length) const
    {
        return pixelInNote (image, pitch, start, length) != pixelInNote (image, pitch, start + 40.0, length);
    }
};
} // namespace

//==============================================================================
TEST_F (PianoRollPaintTest, NotesAppearWhereTheGeometryPutsThem)
{
    NoteEdits::addNoteAt (store, 70, 1.0, 2.0);
    NoteEdits::addNoteAt (store, 74, 4.5, 1.0);
    // The selection works with note ids, so the id that the store hands back is kept for this note
    // alone.
    const int selected = NoteEdits::addNoteAt (store, 66, 6.0, 1.5);
    roll.getSelection().selectNote (selected);
    roll.getViewMoves().setView (0.0f, 50.0f, 2.0f, 5.12f); // rows of pitches 77 down to 59

    const auto image = paintRoll();

    EXPECT_TRUE (noteShows (image, 70, 1.0, 2.0));
    EXPECT_TRUE (noteShows (image, 74, 4.5, 1.0));

    // A selected note shows too; an empty spot of the same row shows no note
    EXPECT_TRUE (noteShows (image, 66, 6.0, 1.5));
    // Beat 9.75 of the same row lies well past the note's end at 7.5, so the two pixels differ by
    // the note and not by the row's background.
    EXPECT_NE (pixelInNote (image, 66, 6.0, 1.5), pixelInNote (image, 66, 9.0, 1.5));
    EXPECT_NE (pixelInNote (image, 70, 9.3, 1.0), pixelInNote (image, 70, 1.0, 2.0));

    // Notes scrolled out of the note area paint over neither the key column nor the header
    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (2.5f); });
    // Row 0 belongs to pitch 127, so 127 - 74 + 2 = 55 puts pitch 72 on the top row and pitch 74
    // two rows above it, behind the header. The scroll to beat 2.5 just before cuts the note at
    // pitch 70, which runs from beat 1 to 3, at the edge of the key column.
    changeView (roll, [&] (RollViewport& view) { view.setScrollRow (127.0f - 74.0f + 2.0f); });
    const auto scrolled = paintRoll();
    EXPECT_NE (keyPixel (scrolled, 70), themeNoteColour());
    // Makes sure the next check means something: the row of pitch 74 has to start above the
    // header's lower edge, or the sampled pixel would not be one that the header should cover.
    EXPECT_LT (roll.getViewport().pitchToY (74.0), (float) roll.getViewport().getHeaderHeight());
    EXPECT_NE (pixelInNote (scrolled, 74, 4.5, 1.0), themeNoteColour());
    EXPECT_TRUE (noteShows (scrolled, 66, 6.0, 1.5));
}

TEST_F (PianoRollPaintTest, KeyColumnShowsBlackAndWhiteKeysAndSoundingKeys)
{
    // The key labels cross the sampled pixels: name the rows with middle C as C4, whatever the host's default
    const testsupport::ScopedMiddleC middleC (4, autoMiddleC.load());
    // The note covers beats 0 to 4, so the playhead at beat 2 further down is inside it. It must
    // not light its key in the first image, which is painted before playback starts.
    NoteEdits::addNoteAt (store, 64, 0.0, 4.0);
    roll.getViewMoves().setView (0.0f, 50.0f, 2.0f, 5.12f); // rows of pitches 77 down to 59
    auto image = paintRoll();

    // Pitch 60 is a C and 61 a C sharp, so a white key is compared with a black one. The two lines
    // after it compare white with white (C and D) and black with black (C sharp and D sharp).
    EXPECT_NE (keyPixel (image, 61), keyPixel (image, 60));
    EXPECT_EQ (keyPixel (image, 60), keyPixel (image, 62));
    EXPECT_EQ (keyPixel (image, 61), keyPixel (image, 63));
    // E and F are both white keys and must look alike at rest. This is the baseline for the check
    // during playback, where the same two pixels have to differ because 64 is sounding.
    EXPECT_EQ (keyPixel (image, 64), keyPixel (image, 65));

    // While playing, the key of a sounding note lights up and the others stay as they were
    roll.getPlayback().setPlaybackRunning (true);
    roll.getPlayback().setPlayheadBeat (2.0);
    image = paintRoll();
    EXPECT_NE (keyPixel (image, 64), keyPixel (image, 65));
    EXPECT_EQ (keyPixel (image, 60), keyPixel (image, 62));
    roll.getPlayback().setPlaybackRunning (false);
}

TEST_F (PianoRollPaintTest, TinyAndEmptyRollsPaintWithoutHarm)
{
    NoteEdits::addNoteAt (store, 72, 0.0, 1.0);
    NoteEdits::addNoteAt (store, 60, 10.0, 4.0);

    // With a note area that starts at x 46 and y 88, the size 46 x 88 leaves it no pixel at all
    // and 47 x 90 leaves it 1 x 2. The last two sizes are extreme in one direction only.
    const std::pair<int, int> sizes[] = { { 0, 0 },   { 1, 1 },     { 20, 20 },  { 46, 88 },
                                          { 47, 90 }, { 3000, 95 }, { 90, 3000 } };

    // One roll goes through the sizes in turn, so whatever view a degenerate size leaves behind is
    // carried into the next one.
    for (const auto& [w, h] : sizes)
    {
        SCOPED_TRACE (testing::Message() << w << " x " << h);
        roll.setSize (w, h);
        paintRoll();
        // A visible span worked out from a width of zero can easily turn a scroll value into NaN
        // or infinity, which would then spread to every position computed from it. The timeline
        // must likewise keep at least one beat.
        EXPECT_TRUE (std::isfinite (roll.getViewport().getScrollBeat()));
        EXPECT_GE (roll.getViewport().getTimelineBeats(), 1);
    }
}

TEST_F (PianoRollPaintTest, BrokenScrollAndZoomValuesPaintAndScrollRecovers)
{
    NoteEdits::addNoteAt (store, 72, 0.0, 1.0);

    struct Case
    {
        float scrollBeat, scrollRow, zoomX, zoomY;
        // Concerns zoomY alone: the cases with a broken zoomX still have it set to true. Where it
        // is false, the vertical scroll is left unchecked after the paint.
        bool saneZoom;
    };

    const Case cases[] = {
        { notANumber, notANumber, 2.0f, 5.12f, true },
        { infinity, -infinity, 2.0f, 5.12f, true },
        { 1.0e30f, 1.0e30f, 2.0f, 5.12f, true },
        { -1.0e30f, -1.0e30f, 2.0f, 5.12f, true },
        { 0.0f, 55.0f, notANumber, 5.12f, true },
        { 0.0f, 55.0f, 1.0e30f, 5.12f, true },
        { 0.0f, 55.0f, -3.0f, 5.12f, true },
        { 0.0f, 55.0f, 2.0f, notANumber, false },
        { 0.0f, 55.0f, 2.0f, 0.0f, false },
        { 0.0f, 55.0f, 2.0f, -1.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.scrollBeat << " " << c.scrollRow << " " << c.zoomX << " " << c.zoomY);
        // The scroll goes in before the zoom, so it is first applied under the zoom left by the
        // case before. The view is not reset between cases, which means a bad value that stuck
        // would show up in later ones too.
        changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (c.scrollBeat); });
        changeView (roll, [&] (RollViewport& view) { view.setScrollRow (c.scrollRow); });
        changeView (roll, [&] (RollViewport& view) { view.setZoomX (c.zoomX); });
        changeView (roll, [&] (RollViewport& view) { view.setZoomY (c.zoomY); });

        // The checks come after a paint, so they hold whether a bad value is turned away when it
        // is set or put right by the frame.
        paintRoll();

        EXPECT_TRUE (std::isfinite (roll.getViewport().getScrollBeat()));
        // This also catches a NaN zoom, since NaN >= 1 is false and the expectation fails. The
        // limits 1 and 128 are the same ones that the timeline test below expects.
        EXPECT_GE (roll.getViewport().getZoomX(), 1.0f);
        EXPECT_LE (roll.getViewport().getZoomX(), 128.0f);

        if (c.saneZoom)
            EXPECT_TRUE (std::isfinite (roll.getViewport().getScrollRow()));
    }

    // A sane view afterwards paints notes again
    roll.getViewMoves().setView (0.0f, 55.0f, 2.0f, 5.12f);
    // Proves that the broken values left nothing lasting behind: one setView with ordinary numbers
    // has to be enough to bring the note back.
    EXPECT_TRUE (noteShows (paintRoll(), 72, 0.0, 1.0));
}

//==============================================================================
TEST_F (PianoRollPaintTest, TimelineGrowsWithTheContent)
{
    // The first four fields are the state before the update and end is the last beat of the
    // content handed to it. The last two are the timeline and zoom expected afterwards.
    struct Case
    {
        bool autoExpand, dragging;
        int timeline;
        float zoom;
        int end;
        int expectedTimeline;
        float expectedZoom;
    };

    // The visible span is the timeline divided by the zoom. Growing from 64 to 128 beats at zoom 2
    // keeps the span of 64 / 2 = 32 beats by raising the zoom to 128 / 32 = 4, and growing to 96
    // gives 96 / 32 = 3. With autoExpand on and no drag the zoom stays and the span grows instead.
    // Shrinking to 32 leaves the zoom at 2, so 16 beats remain visible.
    const Case cases[] = {
        { false, false, 64, 2.0f, 128, 128, 4.0f }, // the visible span stays 32 beats
        { true, false, 64, 2.0f, 128, 128, 2.0f }, // more beats show
        { false, false, 64, 2.0f, 32, 32, 2.0f }, // shrinks when not dragging
        { false, true, 64, 2.0f, 32, 64, 2.0f }, // never shrinks under a drag
        { true, true, 64, 2.0f, 96, 96, 3.0f }, // grows under a drag keeping the span
        { false, false, 16, 500.0f, 16, 16, 128.0f }, // a short timeline may still zoom to 128
        { false, false, 64, 0.25f, 0, 1, 1.0f }, // never an empty timeline or a zoom below 1
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.autoExpand << c.dragging << " " << c.timeline << " -> " << c.end);
        getAppSettings().setBool ("autoExpandTimeline", c.autoExpand, false);
        changeView (roll, [&] (RollViewport& view) { view.setTimelineBeats (c.timeline); });
        changeView (roll, [&] (RollViewport& view) { view.setZoomX (c.zoom); });

        // Called directly and not through a paint, so nothing else that a frame does to the view
        // can affect the numbers.
        roll.updateTimelineForFrame (c.end, c.dragging);

        EXPECT_EQ (roll.getViewport().getTimelineBeats(), c.expectedTimeline);
        EXPECT_FLOAT_EQ (roll.getViewport().getZoomX(), c.expectedZoom);
    }
}

TEST_F (PianoRollPaintTest, CameraPathValues)
{
    const CurvePointList straight { { 0.0, 0.0 }, { 4.0, 8.0 }, { 8.0, 8.0 } };

    struct Case
    {
        double beat, expected;
    };

    // Beat 2 is halfway along the rise from 0 to 8 and gives 4, and beat 6 lies on the flat
    // stretch. Outside the path the nearest key's value holds: 0 before the first key and 8 after
    // the last.
    for (const auto& c : { Case { -1.0, 0.0 }, Case { 2.0, 4.0 }, Case { 6.0, 8.0 }, Case { 20.0, 8.0 } })
        EXPECT_DOUBLE_EQ (RollFollow::evaluateCameraPath (straight, c.beat), c.expected) << c.beat;

    // One key, or keys sharing a beat
    EXPECT_DOUBLE_EQ (RollFollow::evaluateCameraPath ({ { 2.0, 5.0 } }, 3.0), 0.0);
    // Keys on one beat span no time, so interpolating between them would divide by zero. The first
    // key's value is expected here, whereas a path of a single key gives 0 and not that key's
    // value.
    EXPECT_DOUBLE_EQ (RollFollow::evaluateCameraPath ({ { 2.0, 5.0 }, { 2.0, 9.0 } }, 2.0), 5.0);

    // A key with handles bends the segment: at the middle 1/8 a + 3/8 (a + inY) + 3/8 (b + outY) + 1/8 b
    CurvePointList curved { { 0.0, 0.0 }, { 4.0, 8.0 } };
    // The handle is an offset from the key's own value, and the "in" handle of the left key shapes
    // the segment that leaves it towards the right.
    curved[0].setInY (4.0);
    // With a = 0 and b = 8 this comes to 1.5 + 3 + 1 = 5.5. Without the handle the same formula
    // gives 3 + 1 = 4, the middle of the straight line, so the result does depend on the handle.
    EXPECT_DOUBLE_EQ (RollFollow::evaluateCameraPath (curved, 2.0), 0.375 * 4.0 + 0.375 * 8.0 + 0.125 * 8.0);
}

TEST_F (PianoRollPaintTest, TheAnimatedBeatDrawsThePlayheadAheadOfTheShownBeatOnlyWhilePlaying)
{
    roll.getViewMoves().setView (0.0f, 40.0f, 4.0f, 5.12f); // 16 visible beats from beat 0
    auto& playback = roll.getPlayback();
    playback.setPlaybackRunning (true);
    playback.setPlayheadBeat (4.0);
    const auto atShown = paintRoll();

    // The animated beat moves the drawn line alone; the shown beat is still 4, which is what the
    // line returns to at the end of the test.
    playback.setAnimatedBeat (6.0);
    EXPECT_DOUBLE_EQ (playback.getDrawnPlayheadBeat(), 6.0);
    const auto ahead = paintRoll();

    // Counts differing pixels over the full height in three columns around a beat. The extra
    // column on either side allows for the truncated x and for a line that covers more than one
    // column. Both images must come from the same view, as one x serves for both.
    const auto differingIn = [this] (const juce::Image& a, const juce::Image& b, double beat)
    {
        const int x = (int) roll.getViewport().beatToX (beat);
        int differing = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int dx = -1; dx <= 1; ++dx)
                differing += a.getPixelAt (x + dx, y) != b.getPixelAt (x + dx, y) ? 1 : 0;

        return differing;
    };

    EXPECT_GT (differingIn (atShown, ahead, 4.0), 50) << "the line leaves the shown beat";
    EXPECT_GT (differingIn (atShown, ahead, 6.0), 50) << "and is drawn at the animated beat";
    // Beat 10 is inside the 16 visible beats and away from both line positions. If a frame had
    // scrolled the view, the grid would have moved as well and this count would show it.
    EXPECT_EQ (differingIn (atShown, ahead, 10.0), 0) << "nothing else moves";

    // Stopped, or with no animated beat, the line is at the shown beat
    playback.setAnimatedBeat (-1.0);
    // A negative animated beat means that there is none. The columns around beat 6 then have to
    // match the first image exactly.
    EXPECT_EQ (differingIn (atShown, paintRoll(), 6.0), 0);
    playback.setAnimatedBeat (6.0);
    playback.setPlaybackRunning (false);
    // The animated beat is still 6 at this point, so it is the stopped playback alone that sends
    // the line back to beat 4.
    EXPECT_DOUBLE_EQ (playback.getDrawnPlayheadBeat(), 4.0);
    playback.setAnimatedBeat (-1.0);
}

TEST_F (PianoRollPaintTest, FollowingThePlayheadAndRestoringTheView)
{
    roll.getViewMoves().setView (0.0f, 40.0f, 4.0f, 5.12f); // 16 visible beats
    const float rowBefore = roll.getViewport().getScrollRow();

    // Mode 1 keeps the playhead in the middle of the view. With 16 visible beats the scroll is the
    // playhead minus 8: beat 20 gives 12 and beat 24 gives 16. The scroll is applied by the paint,
    // so it is read after one.
    roll.getFollow().setMode (1);
    roll.getPlayback().setPlaybackRunning (true);
    roll.getPlayback().setPlayheadBeat (20.0);
    paintRoll();
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 12.0f);

    roll.getPlayback().setPlayheadBeat (24.0);
    paintRoll();
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 16.0f);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), rowBefore);

    // Stopping puts the view of the last following frame back once; a later scroll stays
    roll.getPlayback().setPlaybackRunning (false);
    // This scroll is made before the first stopped frame, and that frame overrides it with the
    // followed view at 16. The restore is then used up, which is why the scroll to 5 below
    // survives its paint.
    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (3.0f); });
    paintRoll();
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 16.0f);

    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (5.0f); });
    paintRoll();
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 5.0f);

    // With following off nothing is put back
    roll.getFollow().setMode (1);
    roll.getPlayback().setPlaybackRunning (true);
    // This following frame is needed to give the roll a view to put back. Mode 0 is then set after
    // the stop but before the next paint, so the pending restore must be dropped and the scroll to
    // 2 stays.
    paintRoll();
    roll.getPlayback().setPlaybackRunning (false);
    roll.getFollow().setMode (0);
    changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (2.0f); });
    paintRoll();
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 2.0f);
}

TEST_F (PianoRollPaintTest, FollowingTheCameraPathAndANote)
{
    roll.getViewMoves().setView (0.0f, 40.0f, 4.0f, 5.12f);
    roll.getPlayback().setPlaybackRunning (true);
    roll.getPlayback().setPlayheadBeat (2.0);

    // A path of one key leaves the rows alone; two keys move them
    roll.getFollow().setMode (2);
    // A path of one key evaluates to 0 at any beat, as the path test above shows for one.
    // Following must not take that as a position, so the rows stay at 40.
    roll.getFollow().setCameraPath ({ { 0.0, 10.0 } });
    paintRoll();
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), 40.0f);

    // At beat 2 the path is halfway from 0 to -20, so its value is -10. The expected row goes
    // through the viewport's own clamp, so the check respects the limits of the current view
    // height.
    roll.getFollow().setCameraPath ({ { 0.0, 0.0 }, { 4.0, -20.0 } });
    paintRoll();
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), roll.getViewport().clampVerticalScroll (45.0f));

    // Mode 3 follows the note's pitch only from one beat before it to one beat after it
    const int id = NoteEdits::addNoteAt (store, 30, 10.0, 2.0);
    roll.getFollow().setMode (3);
    roll.getFollow().setNoteId (id);
    // The camera path has moved the rows, so they are put back to 40 as a known start for the
    // smoothing step below. The note spans beats 10 to 12, which makes the following window 9 to
    // 13: beat 8.5 is outside it and 10.5 inside. Outside the window the beats still follow the
    // playhead, giving 8.5 - 8 = 0.5.
    changeView (roll, [&] (RollViewport& view) { view.setScrollRow (40.0f); });
    roll.getPlayback().setPlayheadBeat (8.5);
    paintRoll();
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), 40.0f);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 8.5f - 8.0f);

    roll.getPlayback().setPlayheadBeat (10.5);
    paintRoll();
    // The target scroll puts the note's row at the middle of the view, half of the visible rows
    // below the top.
    const double target = roll.getViewport().pitchToRowPosition (30.0) - roll.getViewport().getVisibleRowCount() * 0.5;
    const double smoothing = getAppSettings().getCameraFollowSmoothing();
    // One frame covers the share 1 - 0.98 * smoothing of the way to the target: the full way at
    // smoothing 0, 51% at 0.5 and 2% at 1. Exactly one paint may run between the row being 40 and
    // this check, as a second one would take another step.
    EXPECT_NEAR (roll.getViewport().getScrollRow(), 40.0 + (1.0 - 0.98 * smoothing) * (target - 40.0), 1e-3);

    roll.getPlayback().setPlaybackRunning (false);
}

TEST_F (PianoRollPaintTest, CaptureRenderAndRepaintCounts)
{
    NoteEdits::addNoteAt (store, 72, 0.0, 1.0);
    // The image has the roll's own size, so the same coordinates can be sampled in it and in the
    // screen image. It is put in place before the capture is armed.
    roll.getPaintPass().getFrames().captureImage =
        juce::Image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    roll.getPaintPass().getFrames().captureArmed = true;
    roll.getPlayback().setPlaybackRunning (true);
    roll.getPlayback().setPlayheadBeat (3.0);

    const auto screen = paintRoll();

    // One call to paintRoll makes two frames while a capture is armed, the screen's and the one
    // nested in it for the capture image.
    EXPECT_EQ (roll.getPaintPass().getFrames().paintFrameCount, 2);
    EXPECT_EQ (roll.getPaintPass().getFrames().fullRepaintCount, 1); // the nested capture frame is not counted
    ASSERT_EQ (roll.getPaintPass().getFrames().capturePlayheadXs.size(), 1u);
    // Each captured frame records the playhead's x, rounded to the nearest pixel and not truncated
    // as in the sampling helpers.
    EXPECT_EQ (roll.getPaintPass().getFrames().capturePlayheadXs[0],
               (int) std::lround (roll.getViewport().beatToX (3.0)));
    // The note's middle is at beat 0.5, well clear of the playhead at beat 3, so the line can't
    // disturb the comparison.
    EXPECT_EQ (pixelInNote (roll.getPaintPass().getFrames().captureImage, 72, 0.0, 1.0),
               pixelInNote (screen, 72, 0.0, 1.0));

    // A frame that repaints only a corner is not a full repaint
    roll.getPaintPass().getFrames().captureArmed = false;
    // With the capture disarmed there is no nested frame, so the count rises by one to 3, while
    // the full repaints stay at 1.
    paintRoll ({ 0, 0, 30, 30 });
    EXPECT_EQ (roll.getPaintPass().getFrames().paintFrameCount, 3);
    EXPECT_EQ (roll.getPaintPass().getFrames().fullRepaintCount, 1);
    roll.getPlayback().setPlaybackRunning (false);
}

TEST_F (PianoRollPaintTest, ToastCloseAreaExistsOnlyWhileItsMarkIsDrawn)
{
    roll.getServices().showToast ("Title", "Some text", 1.0f);
    const auto image = paintRoll();
    // The close area is set while painting, so it can't be read before the first frame. This is a
    // copy, which later paints don't change.
    const auto close = roll.getToast().getCloseBounds();

    ASSERT_FALSE (close.isEmpty());
    EXPECT_TRUE (roll.getLocalBounds().toFloat().contains (close));
    EXPECT_NE (image.getPixelAt ((int) close.getCentreX(), (int) close.getCentreY()),
               paintRoll().getPixelAt (0, roll.getHeight() - 1));

    // The last argument decides on the close mark: at 0 none is drawn, and the paint has to empty
    // the area left by the toast before.
    roll.getServices().showToast ("Title", "No close mark", 0.0f);
    paintRoll();
    EXPECT_TRUE (roll.getToast().getCloseBounds().isEmpty());

    roll.getServices().showToast ("Title", "Hidden", 1.0f);
    paintRoll();
    roll.getToast().hide();
    // Plants a leftover close area by hand after the toast is hidden. The next paint must clear it
    // although it has no toast to draw, or an invisible spot would still count as the close mark.
    roll.getToast().setCloseBounds ({ 10.0f, 10.0f, 20.0f, 20.0f });
    paintRoll();
    EXPECT_TRUE (roll.getToast().getCloseBounds().isEmpty());
}

TEST_F (PianoRollPaintTest, PaintPassWalksItsRegisteredLayersInOrder)
{
    std::vector<std::string> names;
    for (const auto& layer : roll.getPaintPass().getLayers().getLayers())
        names.push_back (layer.name);

    // The names are compared exactly and in order, so adding, renaming or moving a layer means
    // changing this list too. Walked in this order, a later layer covers what an earlier one drew:
    // drawPianoKeys comes after drawNotes, so notes reaching left of the note area end up under
    // the keys. The spectrogram is listed twice, once on either side of the notes.
    const std::vector<std::string> expected { "drawGrid",
                                              "drawScrollApron",
                                              "image overlay",
                                              "drawBeatNumbers",
                                              "drawPlaybackBar",
                                              "drawToolIcons",
                                              "drawTimelineBar",
                                              "drawNavBar",
                                              "drawLoopMarker",
                                              "key strip shadow",
                                              "drawLinkedGhostNotes",
                                              "drawSpectrogramLayer (under notes)",
                                              "drawNotes",
                                              "drawSpectrogramLayer (over notes)",
                                              "drawExtractPreview",
                                              "delete pops",
                                              "link badges",
                                              "drawLFODepthHandles",
                                              "drawHighlightRect",
                                              "drawSelectionBoundingBox",
                                              "drawPointSelectionBoundingBox",
                                              "drawCameraPath",
                                              "drawRazorLine",
                                              "drawStretchBar",
                                              "drawFreeTransform",
                                              "drawTracePreview",
                                              "drawQuickDetune",
                                              "drawChordBuildPreview",
                                              "drawStampPreview",
                                              "drawCustomStampGhost",
                                              "drawStampPanel",
                                              "header shadow",
                                              "scan card",
                                              "drawScanPanel",
                                              "drawSegmentButtonBar",
                                              "drawQuickActionBar",
                                              "drawRepeatSpan",
                                              "drawPlaybackCursor",
                                              "drawNoteStrikes",
                                              "scrub trace",
                                              "drawPitchPointLabels",
                                              "drawBrushPreview",
                                              "drawPerformOverlay",
                                              "drawGamepadCursor",
                                              "drawRunner",
                                              "drawPianoKeys",
                                              "scrub trace keys",
                                              "key pitch ticks",
                                              "key strip pitch markers",
                                              "drawVelocityPanel",
                                              "drawLaneStrokePreview",
                                              "drawVoiceTrace",
                                              "drawModePills",
                                              "drawImageOverlayPanel",
                                              "drawNavPopup",
                                              "extension busy mark",
                                              "toast",
                                              "hold ring",
                                              "keyboard banner",
                                              "drawLinkPanel",
                                              "states panel",
                                              "quick start card",
                                              "drawDesignModal",
                                              "drawBrushPanel",
                                              "drawDesignRangeLines",
                                              "drawColorPicker",
                                              "drawExportModal",
                                              "shortcut card",
                                              "file drop overlay",
                                              "REC ARMED pill",
                                              "drawRecArmPanel",
                                              "drawPreferencesModal",
                                              "drawMpeRecordModal",
                                              "drawCustomChordCard",
                                              "synth swap card",
                                              "playback offset badge" };
    EXPECT_EQ (names, expected);
}

TEST_F (PianoRollPaintTest, PaintersReadASnapshotThatFollowsEveryChangeOfTheSettings)
{
    auto& settings = getAppSettings();
    // Pairs a settings key with the snapshot field that must mirror it, as a pointer to member, so
    // one loop can check them all.
    const struct
    {
        const char* key;
        bool RollPaintSettings::*field;
    } cases[] = { { "showPitchPoints", &RollPaintSettings::showPitchPoints },
                  { "hideAttachedNotes", &RollPaintSettings::hideAttachedNotes },
                  { "useSoftwareRenderer", &RollPaintSettings::useSoftwareRenderer } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        const bool kept = settings.getBool (c.key);

        // The opposite value comes first, so both passes are real changes, and the second one
        // leaves the setting as it was found.
        for (const bool on : { ! kept, kept })
        {
            // The change count has to differ after each change, which is how a reader can tell
            // that a snapshot is out of date. It is read anew in each pass.
            const auto before = settings.getChangeCount();
            settings.setBool (c.key, on, false);
            EXPECT_NE (settings.getChangeCount(), before);
            // No paint runs in between, so the snapshot has to be current as soon as it is asked
            // for.
            EXPECT_EQ (roll.getPaintPass().getNotePainter().getPaintSettings().*c.field, on);
        }
    }

    settings.setCameraShake (0.5f, false); // in-memory state counts too
    EXPECT_FLOAT_EQ (roll.getPaintPass().getNotePainter().getPaintSettings().cameraShake, 0.5f);
    settings.setCameraShake (0.0f, false);
    // The digit at the end of the key is the index into gridSubPct. The old value is kept and
    // written back below, since TearDown doesn't reset this setting.
    const auto subPct = settings.getFloat ("gridSubPct3");
    settings.setFloat ("gridSubPct3", 0.25f, false);
    EXPECT_FLOAT_EQ (roll.getPaintPass().getNotePainter().getPaintSettings().gridSubPct[3], 0.25f);
    settings.setFloat ("gridSubPct3", subPct, false);
}
